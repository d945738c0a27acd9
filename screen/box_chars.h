#pragma once
// The box-drawing characters of code page 437 that frames, windows and the tree are drawn
// with. A tee is named after the side its stem points to: kBoxTeeRight is "├".

#include <cstdint>
#include <string>

constexpr uint8_t kBoxHorizontal = 0xC4;   // ─
constexpr uint8_t kBoxVertical = 0xB3;     // │
constexpr uint8_t kBoxTopLeft = 0xDA;      // ┌
constexpr uint8_t kBoxTopRight = 0xBF;     // ┐
constexpr uint8_t kBoxBottomLeft = 0xC0;   // └
constexpr uint8_t kBoxBottomRight = 0xD9;  // ┘
constexpr uint8_t kBoxTeeRight = 0xC3;     // ├
constexpr uint8_t kBoxTeeLeft = 0xB4;      // ┤
constexpr uint8_t kBoxTeeDown = 0xC2;      // ┬
constexpr uint8_t kBoxTeeUp = 0xC1;        // ┴
constexpr uint8_t kBoxCross = 0xC5;        // ┼

constexpr uint8_t kBoxDoubleHorizontal = 0xCD;   // ═
constexpr uint8_t kBoxDoubleVertical = 0xBA;     // ║
constexpr uint8_t kBoxDoubleTopLeft = 0xC9;      // ╔
constexpr uint8_t kBoxDoubleTopRight = 0xBB;     // ╗
constexpr uint8_t kBoxDoubleBottomLeft = 0xC8;   // ╚
constexpr uint8_t kBoxDoubleBottomRight = 0xBC;  // ╝

// `count` copies of a code page 437 character, as text for WriteText.
inline std::string Cp437Run(uint8_t c, int count = 1) {
    return std::string(static_cast<size_t>(count), static_cast<char>(c));
}

// A frame line: `left`, `inner` horizontal lines, `right`.
inline std::string BoxLine(uint8_t left, int inner, uint8_t right) {
    return Cp437Run(left) + Cp437Run(kBoxHorizontal, inner) + Cp437Run(right);
}
