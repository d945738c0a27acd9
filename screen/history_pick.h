#pragma once
// The history pick window: the entries of one class in a box above the command area, newest
// at the bottom, with keys to choose, lock and delete entries.

#include <optional>
#include <string>

#include "screen/key_codes.h"

// The attributes of the window (its frame and its entries).
constexpr uint8_t kPickFrameAttr = 0x31;
constexpr uint8_t kPickEntryAttr = 0x3E;

struct PickGeometry {
    int top;         // row of the top border
    int left;        // column of the left border
    int entryRows;   // H: rows of entries between the borders
    int entryWidth;  // W: cells of an entry row (lock marker and text)
};
PickGeometry PickWindowGeometry(int fieldColumn, int historyClass, int lineCount);

// F3: the newest entry's text. Up or Down: the pick window (its left edge two columns left of
// fieldColumn) and the chosen entry's text; an empty text for the empty slot. None when the
// list is empty (F3) or the window is left with Esc.
std::optional<std::string> PickHistory(int fieldColumn, int historyClass, KeyCode key);
