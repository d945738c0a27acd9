// Code page 437 as the text screen shows it, UTF-8, and the US keyboard's scan codes.

#include <algorithm>
#include <array>
#include <utility>

#include "platform/terminal.h"

namespace {

// The glyphs of bytes 0x00-0x1F, 0x7F and 0x80-0xFF; 0x20-0x7E are ASCII.
constexpr char32_t kLowGlyphs[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Indexed by byte minus 0x80: byte 0xE1 is entry 0x61, U+00DF.
constexpr char32_t kHighGlyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

constexpr char32_t kDelGlyph = U'\u2302';

// Code points above 0x7E with their bytes, sorted by code point, for the way back.
using ReverseTable = std::array<std::pair<char32_t, uint8_t>, 31 + 1 + 128>;

// Fills all 160 places: bytes 0x01-0x1F, then 0x7F, then 0x80-0xFF. Byte 0 is left out because its
// glyph is the blank, which goes back to 0x20 as ASCII.
ReverseTable BuildReverseTable() {
    ReverseTable table{};
    size_t n = 0;
    for (int b = 1; b < 32; ++b) table[n++] = {kLowGlyphs[b], uint8_t(b)};
    table[n++] = {kDelGlyph, 0x7F};
    for (int b = 0; b < 128; ++b) table[n++] = {kHighGlyphs[b], uint8_t(0x80 + b)};
    // The binary search in UnicodeToCp437 depends on this order; pairs compare by code point
    // first, then by byte.
    std::sort(table.begin(), table.end());
    return table;
}

const ReverseTable kReverse = BuildReverseTable();

// Scan codes of the US keyboard: the unshifted and shifted characters of each key.
struct KeyChars {
    char plain;
    char shifted;
    uint8_t scan;
};
constexpr KeyChars kKeyChars[] = {
    {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04},  {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09},  {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C},  {'=', '+', 0x0D}, {'[', '{', 0x1A},  {']', '}', 0x1B}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
    {'/', '?', 0x35},  {' ', ' ', 0x39},
};
constexpr const char* kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
// Scan code of the first letter in each row; the codes run on without gaps along a row, so the
// position in the row is simply added.
constexpr uint8_t kLetterRowScan[] = {0x10, 0x1E, 0x2C};

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
    if (byte < 0x20) return kLowGlyphs[byte];
    if (byte < 0x7F) return byte;
    if (byte == 0x7F) return kDelGlyph;
    return kHighGlyphs[byte - 0x80];
}

// Printable ASCII maps to itself, the rest is looked up by glyph. So U+263A gives byte 0x01, while
// the control code points U+0001 and U+007F are no glyphs and give the fallback.
uint8_t UnicodeToCp437(char32_t cp, uint8_t fallback) {
    if (cp >= 0x20 && cp < 0x7F) return uint8_t(cp);
    // Byte 0 is the smallest second member, so the search cannot land beyond a pair that holds cp.
    auto it = std::lower_bound(kReverse.begin(), kReverse.end(), std::make_pair(cp, uint8_t(0)));
    if (it != kReverse.end() && it->first == cp) return it->second;
    return fallback;
}

// Needs pos < text.size(). Every path moves pos forward by at least one, so a loop that decodes
// until the end of the text finishes.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int length = 0;
    char32_t cp = 0;
    // The smallest code point that needs the sequence's length. It catches overlong forms: C0 80
    // decodes to 0, which is below 0x80, and is refused.
    char32_t minimum = 0;
    if ((c & 0xE0) == 0xC0) {
        length = 2, cp = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, cp = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, cp = c & 0x07, minimum = 0x10000;
    }
    // Length is still 0 for a stray continuation byte (0x80-0xBF) or a lead byte from 0xF8 up. The
    // second test refuses a sequence cut off by the end of the text before its missing bytes are
    // read.
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is passed over, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives U+FFFD, then 'A'.
            ++pos;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    // Surrogates and values above 0x10FFFF are well-formed bit patterns but not characters, so
    // they are refused like broken bytes.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return cp;
}

// Writes the shortest form and does not check cp: a surrogate goes out as three bytes, which
// DecodeUtf8 then reads as U+FFFD each.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        // U+1F600 gives F0 9F 98 80: the top three bits go into the lead byte, then three groups
        // of six follow.
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

uint8_t ScanCodeOfChar(char c) {
    // Only letters are folded, since both cases share a key. 'D' becomes 'd', third in the second
    // row: 0x1E + 2 = 0x20.
    char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; kLetterRows[row][i]; ++i) {
            if (kLetterRows[row][i] == lower) return uint8_t(kLetterRowScan[row] + i);
        }
    }
    for (const KeyChars& key : kKeyChars) {
        // Compares c itself, so '!' and '1' both give 0x02. Control characters such as tab match
        // no entry and end in 0.
        if (key.plain == c || key.shifted == c) return key.scan;
    }
    return 0;
}
