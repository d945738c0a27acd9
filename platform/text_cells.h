#pragma once
// How names and file text (UTF-8) fill the grid. A character takes the columns CharWidth
// gives it: a wide one two cells (the second holds kWideTail), zero-width characters join
// the character before them (a text that starts with one gives it a blank to sit on), and
// controls, unassigned code points and invalid UTF-8 take one column and show as U+FFFD.
// Fields are filled and names cut by these columns, never by bytes or code points.

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

constexpr char32_t kReplacementChar = 0xFFFD;

// One character of a text: its first byte, its length in bytes with the zero-width
// characters that join it, and its columns (1 or 2).
struct TextChar {
    size_t pos = 0;
    size_t length = 0;
    int width = 0;
};
// The character that starts at `pos` (pos < utf8.size()).
TextChar NextTextChar(std::string_view utf8, size_t pos);
// Characters (as NextTextChar counts them) and columns of a text.
int TextCharCount(std::string_view utf8);
int TextWidth(std::string_view utf8);

// The text cut or padded with blanks to exactly `count` characters, as the line editor counts
// its field's width.
std::string FitChars(std::string_view utf8, int count);

// The longest start / end of the text that takes at most `width` columns.
std::string_view CutText(std::string_view utf8, int width);
std::string_view TextTail(std::string_view utf8, int width);
// The text cut or padded with blanks to exactly `width` columns; a wide character that would
// straddle the last column is replaced by one blank.
std::string FitText(std::string_view utf8, int width);

// Appends the cells of the text to `out`, at most `columns` of them (a wide character that
// would pass the last one gives a blank); returns the number appended.
int AppendTextCells(std::vector<Cell>& out, std::string_view utf8, uint8_t attr, int columns);
// The cells of one code point with its marks, as AppendTextCells makes them: one cell, or a
// wide character's two.
int CharCells(char32_t cp, const char32_t* marks, int markCount, uint8_t attr, Cell* out);
// The same for the text character `tc` that NextTextChar found at `pos` of the text.
int TextCharCells(std::string_view utf8, size_t pos, const TextChar& tc, uint8_t attr, Cell* out);
// The text the cells show: a wide character's second cell adds nothing, marks follow their
// character.
std::string CellsText(const Cell* cells, int count);
// A cell holding the first half of a wide character.
inline bool IsWideLead(const Cell& cell) {
    constexpr char32_t kFirstWide = 0x1100;  // nothing below it is wide
    return cell.ch >= kFirstWide && cell.ch != kWideTail && CharWidth(cell.ch) == 2;
}
