// The page in each presentation: rows, scrolling, drawing, and the rules above and below it.

#include "manager/viewer/view_page.h"

#include <algorithm>
#include <cstdio>

#include "manager/viewer/text_rows.h"
#include "screen/screen.h"

namespace {

// Turns stretches of a file into rows of cells and finds where rows start, so that a page can be
// scrolled and drawn from one number, the offset of its first byte. DrawPage goes down the page
// through BuildRow, which gives each cell the offset of the byte it shows and hands on the next
// row's start; colours are then chosen from those offsets. Scrolling steps by arithmetic in Dump
// and Hex and through the text layout in ASCII. Nothing is kept between calls, so a row start only
// has meaning with the layout it was found under.
constexpr int kGapAfterOffset = 2;
constexpr int kHexCharsFromGap = 52;  // the characters start 52 columns after the gap
constexpr uint64_t kPositionRuleDivisorFrom = 13421773;
constexpr uint64_t kPositionRuleDivisor = 20;
constexpr uint8_t kRuleUnseen = 0xC4;
constexpr uint8_t kRuleSeen = 0xCD;
constexpr uint8_t kRulerMark = 0xC2;
constexpr uint8_t kRulerFifth = 0xB3;

int RowBytes(Presentation p) {
    return p == Presentation::kDump ? kDumpRowBytes : kHexRowBytes;
}

// The width pads with zeros but never cuts a longer number, so the text can be wider than
// `digits`; BuildDumpRow therefore takes the gap from its real length.
std::string HexOffset(uint64_t offset, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(offset));
    return text;
}

// A Dump or Hex row in its full width (cells and sources), before the horizontal offset.
struct FullRow {
    // Twice the screen's columns, because a row can be wider than the window: a Dump row with 16
    // offset digits takes 16 + 2 + 64 = 82.
    Cell cells[2 * kScreenColumns];
    uint64_t source[2 * kScreenColumns];
    int count = 0;
    void Put(int column, char32_t ch, uint64_t from) {
        if (column < 0 || column >= 2 * kScreenColumns) return;
        cells[column].ch = ch;
        source[column] = from;
        // Hex rows are not filled from left to right (byte 0's character at 62 comes before byte
        // 1's digits at 13), so the furthest column is kept.
        count = std::max(count, column + 1);
    }
};

void BuildDumpRow(ViewContent& content, const PageLayout& layout, uint64_t start, FullRow& row) {
    const std::string offset = HexOffset(start, layout.offsetDigits);
    for (size_t i = 0; i < offset.size(); ++i)
        row.Put(static_cast<int>(i), char32_t(offset[i]), kNoSource);
    const int gap = static_cast<int>(offset.size());
    // Putting the second gap column is enough to make `count` cover the whole gap, even when no
    // byte follows.
    row.Put(gap + 1, U' ', kNoSource);
    const uint64_t size = content.Size();
    const int bytes = RowBytes(layout.presentation);
    for (int c = 0; c < bytes && start + c < size; ++c) {
        const uint64_t at = start + c;
        const uint8_t b = content.At(at);
        const char32_t glyph = Cp437ToUnicode(DumpByte(b, layout.mask));
        if (layout.presentation == Presentation::kDump) {
            row.Put(gap + kGapAfterOffset + c, glyph, at);
            continue;
        }
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const int digit = HexDigitColumn(c, layout.offsetDigits);
        // Both digits and the character carry the same source offset, so a match lights all three.
        row.Put(digit, char32_t(kDigits[b >> 4]), at);
        row.Put(digit + 1, char32_t(kDigits[b & 0x0F]), at);
        row.Put(HexCharColumn(c, layout.offsetDigits), glyph, at);
    }
}

}  // namespace

// The mask keeps 127 itself; without it only NUL is replaced.
uint8_t DumpByte(uint8_t b, bool mask) {
    if (b == 0 || (mask && (b < 32 || b > 127))) return kMaskedByte;
    return b;
}

// Tests the last offset, not the size: 4 GiB exactly ends at FFFFFFFF and keeps 8 digits, one byte
// more needs 9. Stopping at 16 also keeps the shift below 64 bits.
int OffsetDigitsFor(uint64_t size) {
    int digits = 8;
    while (digits < 16 && size > 0 && ((size - 1) >> (4 * digits)) != 0) ++digits;
    return digits;
}

// Three columns a byte and one more blank after every fourth: with 8 digits, byte 3 is at 19, byte
// 4 at 23 and byte 15 at 58.
int HexDigitColumn(int byteColumn, int offsetDigits) {
    return offsetDigits + kGapAfterOffset + 3 * byteColumn + byteColumn / 4;
}

int HexCharColumn(int byteColumn, int offsetDigits) {
    return offsetDigits + kGapAfterOffset + kHexCharsFromGap + byteColumn;
}

void BuildRow(ViewContent& content, const PageLayout& layout, uint64_t start, ViewRow& row) {
    const int width = std::clamp(layout.width, 0, kScreenColumns);
    // Every cell is reset, beyond `width` too, since the paths below stop early and rely on blanks
    // without a source being there.
    for (int i = 0; i < kScreenColumns; ++i) {
        row.cells[i] = Cell{};
        row.source[i] = kNoSource;
    }
    row.next = NextRowStart(content, layout, start);
    if (layout.presentation == Presentation::kAscii) {
        TextRow text;
        LayOutTextRow(content, layout, start, text);
        const bool breaks = layout.wrap || layout.junk;
        // Rows broken by wrap, and junk rows, ignore the horizontal offset; DrawViewScreen starts
        // its ruler by the same rule.
        const int first = breaks ? 0 : layout.horizontalOffset;
        for (const RowChar& c : text.chars) {
            const int cell = c.column - first;
            Cell cells[2] = {Cell{U' ', 0}, Cell{U' ', 0}};
            int count = c.width;  // a tab's columns stay blank
            const bool tab = content.At(c.pos) == '\t';
            if (!tab) count = CharCells(c.cp, c.marks, c.markCount, 0, cells);
            // A wide character cut by the window's edge shows as blanks.
            const bool cut = !tab && (cell < 0 || cell + count > width);
            // Blanked columns keep their source, so a tab or a cut character inside a match is
            // still lit. With a width of 80, a wide character at cell 79 would end at 81: cell 79
            // turns blank and the other half is dropped.
            for (int k = 0; k < count; ++k) {
                const int at = cell + k;
                if (at < 0 || at >= width) continue;
                row.cells[at] = tab || cut ? Cell{U' ', 0} : cells[k];
                row.source[at] = c.pos;
            }
        }
        return;
    }
    if (start >= content.Size()) return;
    FullRow full;
    // FullRow does not initialise its sources and BuildDumpRow never puts the first gap column, so
    // without this loop that column would have an undefined offset.
    for (int i = 0; i < 2 * kScreenColumns; ++i) full.source[i] = kNoSource;
    BuildDumpRow(content, layout, start, full);
    for (int cell = 0; cell < width; ++cell) {
        const int from = cell + layout.horizontalOffset;
        if (from >= full.count) break;
        row.cells[cell].ch = full.cells[from].ch;
        row.source[cell] = full.source[from];
    }
}

std::string DumpRowText(ViewContent& content, const PageLayout& layout, uint64_t start,
                        int offsetDigits) {
    // The copy gets more digits when `start` needs them, so that the byte columns move along with
    // the longer offset. Width and horizontal offset play no part: the full row is returned.
    PageLayout wide = layout;
    wide.offsetDigits = offsetDigits;
    while (wide.offsetDigits < 16 && (start >> (4 * wide.offsetDigits)) != 0) ++wide.offsetDigits;
    FullRow full;
    for (int i = 0; i < 2 * kScreenColumns; ++i) full.source[i] = kNoSource;
    BuildDumpRow(content, wide, start, full);
    std::string text;
    for (int i = 0; i < full.count; ++i)
        text += static_cast<char>(UnicodeToCp437(full.cells[i].ch));
    return text;
}

// ---- Rows and scrolling ------------------------------------------------------------------

uint64_t NextRowStart(ViewContent& content, const PageLayout& layout, uint64_t start) {
    const uint64_t size = content.Size();
    if (start >= size) return size;
    if (layout.presentation == Presentation::kAscii) {
        TextRow text;
        LayOutTextRow(content, layout, start, text);
        return text.next;
    }
    // The last row may be short: in Dump with 100 bytes, the row at 64 is followed by 100, not
    // 128.
    return std::min<uint64_t>(start + RowBytes(layout.presentation), size);
}

uint64_t PreviousRowStart(ViewContent& content, const PageLayout& layout, uint64_t start) {
    if (start == 0) return 0;
    if (layout.presentation == Presentation::kAscii)
        return TextRowStartBefore(content, layout, std::min(start, content.Size()));
    // Going back one byte first makes this work from a row start and from an uneven size alike: in
    // Dump, 100 gives 99 and then 64, and 64 gives 63 and then 0.
    const uint64_t last = start - 1;
    return last - last % RowBytes(layout.presentation);
}

uint64_t RowStartOf(ViewContent& content, const PageLayout& layout, uint64_t offset) {
    if (layout.presentation == Presentation::kAscii) return TextRowStartOf(content, layout, offset);
    const uint64_t size = content.Size();
    if (size == 0) return 0;
    // An offset at or past the end counts as the last byte; the empty file has returned already,
    // as size - 1 would wrap round.
    offset = std::min(offset, size - 1);
    return offset - offset % RowBytes(layout.presentation);
}

uint64_t PageEnd(ViewContent& content, const PageLayout& layout, uint64_t start, int rows) {
    uint64_t at = start;
    for (int i = 0; i < rows && at < content.Size(); ++i) at = NextRowStart(content, layout, at);
    return std::min(at, content.Size());
}

uint64_t LastPageStart(ViewContent& content, const PageLayout& layout, int rows) {
    const uint64_t size = content.Size();
    if (layout.presentation != Presentation::kAscii) {
        const uint64_t bytes = RowBytes(layout.presentation);
        // Rounding up counts a short last row as a whole one: 1000 bytes in Hex end at 1008, and
        // 19 rows (304 bytes) put the last page at 704.
        const uint64_t end = (size + bytes - 1) / bytes * bytes;
        const uint64_t page = bytes * static_cast<uint64_t>(rows);
        return end > page ? end - page : 0;
    }
    // Text rows vary in length, so the start is found by stepping back from the end, at most to 0.
    uint64_t at = size;
    for (int i = 0; i < rows && at > 0; ++i) at = PreviousRowStart(content, layout, at);
    return at;
}

int TextColumnOf(ViewContent& content, const PageLayout& layout, uint64_t rowStart,
                 uint64_t offset) {
    PageLayout all = layout;
    // Without wrap a row is laid out only up to the window's right edge; the largest offset moves
    // that edge out, so characters right of the present window are found too.
    all.horizontalOffset = kMaxTextOffset;
    TextRow text;
    LayOutTextRow(content, all, rowStart, text);
    for (const RowChar& c : text.chars) {
        if (offset >= c.pos && offset < c.pos + c.length) return c.column;
    }
    // No character holds the offset: it may belong to a line end or lie beyond the columns laid
    // out.
    return -1;
}

uint64_t ScrollPage(ViewContent& content, const PageLayout& layout, uint64_t start, int rows,
                    ScrollMove move) {
    const uint64_t size = content.Size();
    switch (move) {
        case ScrollMove::kUp:
            return PreviousRowStart(content, layout, start);
        case ScrollMove::kDown:
            if (PageEnd(content, layout, start, rows) >= size) return start;
            return NextRowStart(content, layout, start);
        case ScrollMove::kPageUp:
            for (int i = 0; i < rows && start > 0; ++i)
                start = PreviousRowStart(content, layout, start);
            return start;
        case ScrollMove::kPageDown: {
            const uint64_t end = PageEnd(content, layout, start, rows);
            if (end >= size) return start;
            // Held back to the last page: in Hex with 1000 bytes and 19 rows, a page at 608 ends
            // at 912 but the move stops at 704. The outer max keeps PgDn from ever going
            // backwards.
            return std::max(start, std::min(end, LastPageStart(content, layout, rows)));
        }
        case ScrollMove::kHome:
            return 0;
        case ScrollMove::kEnd:
            return LastPageStart(content, layout, rows);
    }
    return start;
}

// ---- Drawing -----------------------------------------------------------------------------

uint64_t DrawPage(ViewContent& content, const PageLayout& layout, const ViewPort& port,
                  uint64_t start, const RowMarks& marks) {
    const int width = std::clamp(layout.width, 0, kScreenColumns);
    const uint64_t size = content.Size();
    ScreenOutputLock lock;
    ViewRow row;
    uint64_t at = start;
    for (int i = 0; i < port.rows; ++i) {
        if (at >= size) {
            // `row` still holds the row drawn before, so its cells are overwritten to blank the
            // lines below the file's end.
            for (int k = 0; k < width; ++k) row.cells[k] = Cell{U' ', port.textColour};
            WriteCellRun(port.top + i, port.left, row.cells, width);
            continue;
        }
        BuildRow(content, layout, at, row);
        // Both ends are included. The defaults in RowMarks, from kNoSource to 0, mark nothing.
        const bool marked = at >= marks.rowsFrom && at <= marks.rowsTo;
        for (int k = 0; k < width; ++k) {
            const uint64_t from = row.source[k];
            const bool match =
                from != kNoSource && from >= marks.matchStart && from < marks.matchEnd;
            row.cells[k].attr = marked || match ? port.markColour : port.textColour;
        }
        WriteCellRun(port.top + i, port.left, row.cells, width);
        at = row.next;
    }
    return std::min(at, size);
}

// Large sizes are scaled down, all three values alike, so the proportions stay nearly the same.
// For 1000 bytes showing 500 to 700 in 80 columns, the bar starts at 40 and is 16 long.
std::string PositionRuleText(uint64_t start, uint64_t end, uint64_t size, int width) {
    uint64_t whole = size, at = start, shown = end > start ? end - start : 0;
    if (whole >= kPositionRuleDivisorFrom) {
        whole /= kPositionRuleDivisor;
        at /= kPositionRuleDivisor;
        shown /= kPositionRuleDivisor;
    }
    const uint64_t w = static_cast<uint64_t>(std::max(width, 0));
    // An empty file takes this way out too, before the divisions by `whole`. Exactly four fifths
    // is not enough: 800 of 1000 is still drawn in proportion.
    if (whole == 0 || shown * 5 > whole * 4) return std::string(w, static_cast<char>(kRuleSeen));
    std::string text(w, static_cast<char>(kRuleUnseen));
    // A start at the very end is held to the last column, and the bar is at least one column long,
    // so a tiny share of a huge file still shows.
    const uint64_t column = std::min<uint64_t>(at * w / whole, w ? w - 1 : 0);
    const uint64_t length =
        std::min<uint64_t>(std::max<uint64_t>(shown * w / whole, 1), w - column);
    text.replace(column, length, length, static_cast<char>(kRuleSeen));
    return text;
}

std::string RulerText(int firstColumn, int width) {
    std::string text(static_cast<size_t>(std::max(width, 0)), static_cast<char>(kRulerMark));
    for (int x = 0; x < width; ++x) {
        const int number = firstColumn + x + 1;
        if (number % 10 == 0) {
            const std::string tens = std::to_string(number / 10);
            for (int k = 0; k < static_cast<int>(tens.size()); ++k) {
                // The tens end on their own column and spread left over marks already set: 100
                // puts "10" at its column and the one before. A digit left of the first cell is
                // dropped.
                const int cell = x - static_cast<int>(tens.size()) + 1 + k;
                if (cell >= 0) text[cell] = tens[k];
            }
        } else if (number % 5 == 0) {
            text[x] = static_cast<char>(kRulerFifth);
        }
    }
    return text;
}
