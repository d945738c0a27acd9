// Display widths of characters and the cells of UTF-8 text.

#include "platform/text_cells.h"

#include <algorithm>

namespace {

// Measures UTF-8 text in screen columns and turns it into grid cells. CharWidth classifies one
// code point, and NextTextChar uses it to group a base character with the zero-width ones after
// it. The counting, cutting and padding functions step through text by those groups, so a cut
// never separates a mark from its character. AppendTextCells walks the same groups and builds each
// one's cells through TextCharCells and CharCells; CellsText goes the other way, from cells to
// text.
struct WidthRun {
    char32_t first;
    char32_t last;
    int width;
};

constexpr WidthRun kWidthRuns[] = {
#include "platform/terminal/char_width_table.inc"
};

}  // namespace

int CharWidth(char32_t cp) {
    // The ranges the screen draws most, without a search: ASCII, Latin, the box and block
    // characters of the frames.
    if (cp >= 0x20 && cp < 0x7F) return 1;
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return -1;
    if (cp < 0x300 || (cp >= 0x2460 && cp < 0x25FD)) return 1;
    const WidthRun* end = std::end(kWidthRuns);
    // Finds the first run starting after cp, so the run before it is the only one that can contain
    // cp. This needs the table sorted by first, without overlaps.
    const WidthRun* run = std::upper_bound(
        std::begin(kWidthRuns), end, cp, [](char32_t c, const WidthRun& r) { return c < r.first; });
    if (run == std::begin(kWidthRuns)) return 1;
    --run;
    if (cp <= run->last) return run->width;
    // A code point in a gap between runs counts as one column; only values past the Unicode range
    // are unprintable here.
    return cp > 0x10FFFF ? -1 : 1;
}

TextChar NextTextChar(std::string_view utf8, size_t pos) {
    // ASCII followed by ASCII (or nothing): one column, nothing joins it.
    if (static_cast<unsigned char>(utf8[pos]) < 0x80 &&
        (pos + 1 == utf8.size() || static_cast<unsigned char>(utf8[pos + 1]) < 0x80)) {
        return TextChar{pos, 1, 1};
    }
    TextChar tc;
    tc.pos = pos;
    size_t p = pos;
    const int width = CharWidth(DecodeUtf8(utf8, p));
    tc.width = width == 2 ? 2 : 1;  // unprintable: a replacement; a lone mark: on a blank
    while (p < utf8.size()) {
        // Decodes ahead on a copy, so p moves only past characters that join. A one-byte letter
        // with a two-byte zero-width mark ends with length 3 and width 1.
        size_t q = p;
        if (CharWidth(DecodeUtf8(utf8, q)) != 0) break;
        p = q;
    }
    tc.length = p - pos;
    return tc;
}

int TextCharCount(std::string_view utf8) {
    int count = 0;
    for (size_t pos = 0; pos < utf8.size(); pos += NextTextChar(utf8, pos).length) ++count;
    return count;
}

int TextWidth(std::string_view utf8) {
    int width = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        const TextChar tc = NextTextChar(utf8, pos);
        width += tc.width;
        pos += tc.length;
    }
    return width;
}

std::string FitChars(std::string_view utf8, int count) {
    size_t pos = 0;
    int n = 0;
    for (; pos < utf8.size() && n < count; ++n) pos += NextTextChar(utf8, pos).length;
    std::string out(utf8.substr(0, pos));
    out.append(static_cast<size_t>(std::max(0, count - n)), ' ');
    return out;
}

std::string_view CutText(std::string_view utf8, int width) {
    int used = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const TextChar tc = NextTextChar(utf8, pos);
        // Stops at the first character that does not fit, so the result can be narrower than
        // asked: two wide characters cut to 3 columns leave one, using 2.
        if (used + tc.width > width) break;
        used += tc.width;
        pos += tc.length;
    }
    return utf8.substr(0, pos);
}

std::string_view TextTail(std::string_view utf8, int width) {
    std::vector<TextChar> chars;
    for (size_t pos = 0; pos < utf8.size(); pos += chars.back().length) {
        chars.push_back(NextTextChar(utf8, pos));
    }
    int used = 0;
    size_t start = utf8.size();
    // Groups can only be found reading forwards, since marks follow their base, so they are
    // collected first and then taken from the end.
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
        if (used + it->width > width) break;
        used += it->width;
        start = it->pos;
    }
    return utf8.substr(start);
}

std::string FitText(std::string_view utf8, int width) {
    const std::string_view cut = CutText(utf8, width);
    std::string out(cut);
    out.append(static_cast<size_t>(std::max(0, width - TextWidth(cut))), ' ');
    return out;
}

int TextCharCells(std::string_view utf8, size_t pos, const TextChar& tc, uint8_t attr, Cell* out) {
    size_t p = pos;
    const char32_t cp = DecodeUtf8(utf8, p);
    char32_t marks[kCellMarks];
    int markCount = 0;
    // Decoding runs to the end of the group, but marks beyond kCellMarks are dropped because a
    // cell has no room for them.
    while (p < pos + tc.length) {
        const char32_t mark = DecodeUtf8(utf8, p);
        if (markCount < kCellMarks) marks[markCount++] = mark;
    }
    return CharCells(cp, marks, markCount, attr, out);
}

int CharCells(char32_t cp, const char32_t* marks, int markCount, uint8_t attr, Cell* out) {
    Cell cell{cp, attr};
    int kept = 0;
    const int width = CharWidth(cp);
    if (width < 0) {
        cell.ch = kReplacementChar;
    } else if (width == 0) {
        cell.ch = U' ';
        // A lone mark sits on a blank and uses the first mark slot, leaving one fewer for those
        // passed in.
        cell.marks[kept++] = cp;
    }
    for (int i = 0; i < markCount && kept < kCellMarks; ++i) cell.marks[kept++] = marks[i];
    out[0] = cell;
    if (width != 2) return 1;
    out[1] = Cell{kWideTail, attr};
    return 2;
}

int AppendTextCells(std::vector<Cell>& out, std::string_view utf8, uint8_t attr, int columns) {
    int used = 0;
    size_t pos = 0;
    while (pos < utf8.size() && used < columns) {
        const TextChar tc = NextTextChar(utf8, pos);
        if (used + tc.width > columns) {
            // With 3 columns and two wide characters, the first fills two cells and this blank the
            // third, so the field has no half character at its edge.
            out.push_back(Cell{U' ', attr});
            ++used;
            break;
        }
        Cell cells[2];
        const int n = TextCharCells(utf8, pos, tc, attr, cells);
        out.insert(out.end(), cells, cells + n);
        used += n;
        pos += tc.length;
    }
    return used;
}

std::string CellsText(const Cell* cells, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const Cell& cell = cells[i];
        if (cell.ch == kWideTail) continue;
        // A cell whose character is 0 reads as a blank, which keeps the text after it in its
        // column.
        AppendUtf8(out, cell.ch == 0 ? U' ' : cell.ch);
        for (char32_t mark : cell.marks) {
            if (mark != 0) AppendUtf8(out, mark);
        }
    }
    return out;
}
