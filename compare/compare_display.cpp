// The compare display and its key loop.

#include "compare/compare_display.h"

#include <algorithm>
#include <cstdio>

#include "compare/colour_setup.h"
#include "compare/compare_session.h"
#include "compare/help_pages.h"
#include "compare/marked_text.h"
#include "screen/box_chars.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

// Shows the aligned rows of gCompare in two panels and turns keys into scrolling and option
// changes. Key actions draw no panels themselves: they change gCompare.options or gDisplay and set
// a flag, and RunCompareDisplay acts on the flags before it reads the next key. The flags cascade,
// as a recomparison leads to a new frame and a new frame to new rows. PanelPlace works out the
// layout afresh from the options and the screen height, so a toggle has no stored geometry to
// update. OpenCompareScreen has to run first, because it records the line count that
// CloseCompareScreen restores.
DisplayState gDisplay;

void ResetDisplayState() {
    gDisplay = DisplayState();
}

namespace {

constexpr uint8_t kThumb = kBoxDoubleHorizontal;
constexpr int kMiddleColumn = kScreenColumns / 2;

const char kKeyBar[] =
    "%1 TOGGLES  %2S%1plitting  %2L%1ine numbers  %2D%1iff chars  %2T%1all display  %21..9%1 "
    "tab width     %1          %2C%1ase sensitivity  %2W%1hite space compression  %2E%1mpty "
    "lines  %2H%1ex mode      %1  %2SPACE%1 next difference   %2+/-%1 next/prev difference    "
    "%2F1%1 help    %2ESC/ENTER%1 quit ";

const char kWaitMessage[] = " Wait, comparing... ";

// The three rows below this border hold the key bar. With 25 lines the border is row 21 and the
// key bar starts at row 22.
int BottomBorderRow() {
    return gScreen.lineCount - 4;
}

uint8_t Slot(ColourSlot slot) {
    return gQdxColours.slot[slot];
}

// The longer file sets the width for both panels, so their text starts at the same distance from
// the panel edge. Zero means hidden numbers, and DrawRows tests it as a flag.
int NumberWidth() {
    if (gCompare.options.lineNumbersHidden) return 0;
    return LineNumberColumnWidth(std::max(gCompare.spans[0].count, gCompare.spans[1].count));
}

size_t RowCount() {
    return gCompare.rows.count;
}

// The index must be below RowCount(). The terminating row behind the last one has equal 0 and
// would pass for a difference.
bool IsDifferingRow(size_t r) {
    return !gCompare.rows.rows[r].equal;
}

size_t LastPosition() {
    return LastScrollPosition(RowCount());
}

// The number column of `width`: the number right-aligned and a blank ("%4i " for the
// narrowest), or "   - " for a row without a line in this file.
std::string LineNumberText(uint32_t line, int width) {
    // Line numbers start at 1, so 0 is free to mean that this file has no line here.
    if (line == 0) return std::string(static_cast<size_t>(width - 2), ' ') + "- ";
    std::string number = std::to_string(line);
    return std::string(static_cast<size_t>(std::max(0, width - 1 - int(number.size()))), ' ') +
           number + " ";
}

// A byte of file text as a cell character: UTF-8 sequences as their characters, other bytes
// as their code page 437 glyphs (compared files are often of that code page).
char32_t NextFileChar(const char* text, size_t length, size_t& pos) {
    unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        ++pos;
        return Cp437ToUnicode(byte);
    }
    size_t start = pos;
    char32_t cp = DecodeUtf8(std::string_view(text, length), pos);
    // A replacement character after a step of one byte means that the byte begins no valid
    // sequence. One really stored in the file takes three bytes, so it passes through as itself.
    if (cp == 0xFFFD && pos == start + 1) return Cp437ToUnicode(byte);
    return cp;
}

// Folds by the table that LinesEqual uses, so the highlighting agrees with the row comparison on
// letter case. A character without a code page 437 byte stays as it is.
char32_t FoldForCompare(char32_t c) {
    if (!gCompare.options.caseInsensitive) return c;
    uint8_t byte = UnicodeToCp437(c, 0);
    if (byte == 0) return c;
    return Cp437ToUnicode(CaseFoldTable()[byte]);
}

// Combining marks count as part of the character, so an accented letter differs from the plain
// one. Colours are not compared.
bool SameShownChar(const Cell& a, const Cell& b) {
    return FoldForCompare(a.ch) == FoldForCompare(b.ch) &&
           std::equal(std::begin(a.marks), std::end(a.marks), std::begin(b.marks));
}

// A zero-width character joins the cell before it (a wide character's first half).
void JoinMark(std::vector<Cell>& cells, long at, char32_t mark) {
    if (at < 0) return;
    // The second half of a wide character only holds a filler, so the mark moves to the half that
    // carries the character.
    if (cells[at].ch == kWideTail && at > 0) --at;
    // The mark takes the first free place; when all places are taken it is dropped.
    for (char32_t& m : cells[at].marks) {
        if (m == 0) {
            m = mark;
            return;
        }
    }
}

void FillRun(std::vector<Cell>& cells, int from, uint8_t attr) {
    for (size_t c = static_cast<size_t>(from); c < cells.size(); ++c) cells[c].attr = attr;
}

const char kHexDigits[] = "0123456789ABCDEF";

// A long name keeps its end, which tells the files apart; cut by columns.
std::string PanelTitle(const std::string& name, int width) {
    const int room = std::min(width, static_cast<int>(kMaxTitleLength));
    if (TextWidth(name) <= room) return name;
    // The dots use three of the columns: with room for 39, the last 36 columns of the name remain.
    return "..." + std::string(TextTail(name, room - 3));
}

}  // namespace

// With 25 lines the bottom border is row 21. Side by side, both panels have rows 1 to 20. One
// above the other, 19 text rows are left: the first panel takes rows 1 to 10, the divider row 11
// and the second panel rows 12 to 20.
PanelGeometry PanelPlace(int panel) {
    PanelGeometry g;
    int bottom = BottomBorderRow();
    g.borderRow = bottom;
    if (!gCompare.options.horizontalSplit) {
        g.firstRow = 1;
        g.rows = bottom - 1;
        g.titleRow = 0;
        g.firstCol = panel == 0 ? 1 : kMiddleColumn + 1;
        // The middle line and the right border both come off the second half. On 80 columns the
        // first panel is 39 wide and the second 38, a difference that DrawRows has to allow for.
        g.width = panel == 0 ? kMiddleColumn - 1 : kScreenColumns - kMiddleColumn - 2;
    } else {
        // Six rows are not text: the top and bottom borders, the divider and the three rows of the
        // key bar.
        int textRows = gScreen.lineCount - 6;
        // Rounding up gives an odd row to the first panel.
        int rows0 = (textRows + 1) / 2;
        int divider = 1 + rows0;
        g.firstRow = panel == 0 ? 1 : divider + 1;
        g.rows = panel == 0 ? rows0 : textRows - rows0;
        g.titleRow = panel == 0 ? 0 : divider;
        g.firstCol = 1;
        g.width = kScreenColumns - 2;
        // The first panel's bottom border is the divider, which also carries the second
        // panel's name.
        if (panel == 0) g.borderRow = divider;
    }
    g.borderCol = g.firstCol;
    g.borderWidth = g.width;
    return g;
}

// Paging and the thumb size go by the smaller panel, so a page step does not skip rows that the
// shorter panel has yet to show.
int VisibleRows() {
    return std::min(PanelPlace(0).rows, PanelPlace(1).rows);
}

bool OpenCompareScreen() {
    // A terminal that is already installed is used as it is; a real one is opened only when there
    // is none.
    if (!ActiveTerminal()) {
        std::unique_ptr<TerminalBackend> real = OpenRealTerminal();
        if (!real) return false;
        InstallTerminal(std::move(real));
    }
    InitScreen(kMaxScreenLines);
    // Read after InitScreen and before ToggleTall can change the height. ToggleTall and
    // CloseCompareScreen both return to this value.
    gDisplay.startLines = gScreen.lineCount;
    OpenKeyboard();
    SetKeyboardMode(KeyboardMode::kPrompt);
    gKeyboard.barContext = BarContext::kNoBar;
    SetCursorShape(kCursorHidden);
    return true;
}

void ShowWaitMessage() {
    int row = (gScreen.lineCount - 3) / 2;
    // sizeof counts the terminating zero, which is not shown, hence the - 1.
    int col = (kScreenColumns - static_cast<int>(sizeof kWaitMessage - 1)) / 2;
    WriteText(row, col, kWaitMessage, Slot(kSlotFrame));
}

void CloseCompareScreen(bool clear) {
    // The height goes back first, so that the clearing below covers the screen at its restored
    // size.
    if (gScreen.lineCount != gDisplay.startLines) SetScreenLines(gDisplay.startLines);
    if (clear) ClearBox(0, 0, gScreen.lineCount - 1, kScreenColumns - 1, 0x07);
    SetCursorShape(kCursorUnderline);
    CloseKeyboard();
    CloseScreen();
}

// Wipes the text area along with the borders, so the rows have to be drawn again afterwards;
// RunCompareDisplay sees to that.
void DrawFrame() {
    uint8_t frame = Slot(kSlotFrame);
    int bottom = BottomBorderRow();
    int last = kScreenColumns - 1;
    ClearBox(0, 0, bottom, last, frame);
    FillCells(0, 1, kScreenColumns - 2, kBoxHorizontal, frame);
    FillCells(bottom, 1, kScreenColumns - 2, kBoxHorizontal, frame);
    FillCells(0, 0, 1, kBoxTopLeft, frame);
    FillCells(0, last, 1, kBoxTopRight, frame);
    FillCells(bottom, 0, 1, kBoxBottomLeft, frame);
    FillCells(bottom, last, 1, kBoxBottomRight, frame);
    for (int row = 1; row < bottom; ++row) {
        FillCells(row, 0, 1, kBoxVertical, frame);
        FillCells(row, last, 1, kBoxVertical, frame);
    }
    // The tee pieces replace single cells of the borders drawn above, so they have to come after
    // them.
    if (!gCompare.options.horizontalSplit) {
        FillCells(0, kMiddleColumn, 1, kBoxTeeDown, frame);
        FillCells(bottom, kMiddleColumn, 1, kBoxTeeUp, frame);
        for (int row = 1; row < bottom; ++row)
            FillCells(row, kMiddleColumn, 1, kBoxVertical, frame);
    } else {
        int divider = PanelPlace(1).titleRow;
        FillCells(divider, 0, 1, kBoxTeeRight, frame);
        FillCells(divider, 1, kScreenColumns - 2, kBoxHorizontal, frame);
        FillCells(divider, last, 1, kBoxTeeLeft, frame);
    }
    const std::string* names[2] = {&gCompare.file1, &gCompare.file2};
    for (int panel = 0; panel < 2; ++panel) {
        PanelGeometry g = PanelPlace(panel);
        // Names are written over the finished border lines; drawn earlier, they would be
        // overwritten by the horizontal lines.
        WriteTextUtf8(g.titleRow, g.firstCol, PanelTitle(*names[panel], g.width), frame);
    }
    WriteMarkedText(gScreen.lineCount - 3, 0, kKeyBar);
}

// The result has `width` cells whatever the length of the text, and cells that the text doesn't
// reach keep their initial value. DrawRows relies on this when it compares two panels cell by
// cell.
std::vector<Cell> RowTextCells(size_t r, int panel, int width) {
    std::vector<Cell> cells(static_cast<size_t>(std::max(width, 0)));
    if (r >= RowCount() || width <= 0) return cells;
    const AlignedRow& row = gCompare.rows.rows[r];
    const char* text = panel == 0 ? row.text1 : row.text2;
    size_t length = panel == 0 ? row.length1 : row.length2;
    if (gCompare.options.hexMode) {
        // A byte takes three columns for its digits and a blank, plus one in the character part,
        // and one more column separates the parts. At width 34, 33 / 4 gives 8 bytes: digits in
        // columns 0 to 23, characters in 25 to 32. The horizontal offset plays no part here.
        size_t perRow = static_cast<size_t>((width - 1) / 4);
        size_t shown = std::min(length, perRow);
        for (size_t b = 0; b < shown; ++b) {
            auto byte = static_cast<unsigned char>(text[b]);
            cells[3 * b].ch = static_cast<char32_t>(kHexDigits[byte >> 4]);
            cells[3 * b + 1].ch = static_cast<char32_t>(kHexDigits[byte & 0x0F]);
            cells[3 * perRow + 1 + b].ch = Cp437ToUnicode(byte);
        }
        return cells;
    }
    // Columns as the terminal gives them: a wide character takes two, and one that would be
    // cut by either edge of the panel shows as a blank.
    int tab = gCompare.options.tabWidth;
    // Counts columns from the start of the line, not from the panel edge. Text left of the offset
    // has to be walked through too, because tabs and wide characters there decide where the
    // visible part begins.
    long column = 0;
    long from = gDisplay.offset;
    long to = from + width;
    size_t pos = 0;
    while (pos < length && column < to) {
        if (text[pos] == '\t') {
            ++pos;
            // The next tab stop after the current column: with tab width 4, column 5 goes to 8,
            // and column 8 goes to 12.
            long next = (column / tab + 1) * tab;
            for (; column < next && column < to; ++column)
                if (column >= from) cells[column - from].ch = U' ';
            continue;
        }
        char32_t ch = NextFileChar(text, length, pos);
        int w = CharWidth(ch);
        if (w == 0) {
            // The last character drawn ends at column - 1. If that lies left of the panel, the
            // mark has no visible cell to join and is left out.
            if (column > from) JoinMark(cells, column - 1 - from, ch);
            continue;
        }
        // A character without a usable width shows as the replacement character and goes on below
        // as one column wide.
        if (w < 0) ch = kReplacementChar;
        if (w == 2) {
            if (column >= from && column + 1 < to) {
                cells[column - from].ch = ch;
                // Marks the second half, so that JoinMark and the colouring in DrawRows can tell
                // it from a character of its own.
                cells[column + 1 - from].ch = kWideTail;
            } else if (column >= from) {
                cells[column - from].ch = U' ';
            }
            column += 2;
            continue;
        }
        if (column >= from) cells[column - from].ch = ch;
        ++column;
    }
    return cells;
}

void DrawRows() {
    PanelGeometry places[2] = {PanelPlace(0), PanelPlace(1)};
    int numbers = NumberWidth();
    int textWidth[2] = {places[0].width - numbers, places[1].width - numbers};
    // Both texts are cut to the wider panel, so that they can be compared over equal lengths. Only
    // textWidth cells of each are written, so a difference in the last column may show in the
    // wider panel alone.
    int compareWidth = std::max(textWidth[0], textWidth[1]);
    // With an uneven split the taller panel shows a row more than the other, so the loop follows
    // the taller one.
    int tallest = std::max(places[0].rows, places[1].rows);
    for (int k = 0; k < tallest; ++k) {
        size_t r = gDisplay.top + static_cast<size_t>(k);
        // Positions past the last row are drawn as blanks, which removes what stood there before.
        bool present = r < RowCount();
        std::vector<Cell> cells[2] = {RowTextCells(r, 0, compareWidth),
                                      RowTextCells(r, 1, compareWidth)};
        uint8_t rowAttr =
            !present || !IsDifferingRow(r) ? Slot(kSlotIdentical) : Slot(kSlotMatching);
        for (int panel = 0; panel < 2; ++panel) FillRun(cells[panel], 0, rowAttr);
        if (present && IsDifferingRow(r) && gCompare.options.highlightDiffs) {
            for (int c = 0; c < compareWidth; ++c) {
                // The comparison goes by screen column, not by similarity of the text: one
                // inserted character shifts the rest of the line, and all that no longer lines up
                // is coloured.
                if (SameShownChar(cells[0][c], cells[1][c])) continue;
                cells[0][c].attr = cells[1][c].attr = Slot(kSlotDiffering);
            }
            // A wide character shows in one colour: that of its first half.
            for (std::vector<Cell>& panelCells : cells) {
                // Two different wide characters in one place have equal second halves, which would
                // otherwise keep the row colour. Going left to right, the first half has its final
                // colour by then.
                for (int c = 1; c < compareWidth; ++c) {
                    if (panelCells[c].ch == kWideTail) panelCells[c].attr = panelCells[c - 1].attr;
                }
            }
        }
        for (int panel = 0; panel < 2; ++panel) {
            const PanelGeometry& g = places[panel];
            if (k >= g.rows) continue;
            int screenRow = g.firstRow + k;
            if (numbers) {
                if (present) {
                    const AlignedRow& row = gCompare.rows.rows[r];
                    WriteText(screenRow, g.firstCol,
                              LineNumberText(panel == 0 ? row.line1 : row.line2, numbers),
                              Slot(kSlotLineNumbers));
                } else {
                    FillCells(screenRow, g.firstCol, numbers, ' ', rowAttr);
                }
            }
            if (textWidth[panel] > 0)
                WriteCellRun(screenRow, g.firstCol + numbers, cells[panel].data(),
                             textWidth[panel]);
        }
    }
}

// The thumb's length stands for the visible share of the rows and its place for the top row. With
// 100 rows, 20 visible, top 50 and a border of 39, it starts at 39 * 50 / 100 = 19 and is 39 * 20
// / 100 = 7 long.
void DrawPositionIndicators() {
    // At least 1, because the total is a divisor below and two empty files give no rows.
    long total = std::max<long>(1, static_cast<long>(RowCount()));
    // The visible part counts as four fifths of the rows at most, so the thumb can still move when
    // all rows fit: with 10 rows it counts as 8.
    long visible = std::clamp<long>(VisibleRows(), 1, std::max<long>(1, total * 4 / 5));
    long top = static_cast<long>(gDisplay.top);
    for (int panel = 0; panel < 2; ++panel) {
        PanelGeometry g = PanelPlace(panel);
        long w = g.borderWidth;
        // The top row can go beyond total - visible, since scrolling stops only five rows before
        // the end. The limit keeps the thumb from running out of the border.
        long before = w * std::min(total - visible, top) / total;
        long thumb = std::max<long>(1, w * visible / total);
        before = std::min(before, w - thumb);
        uint8_t frame = Slot(kSlotFrame);
        // Drawing the plain line first removes the thumb from its former place.
        FillCells(g.borderRow, g.borderCol, static_cast<int>(w), kBoxHorizontal, frame);
        FillCells(g.borderRow, g.borderCol + static_cast<int>(before), static_cast<int>(thumb),
                  kThumb, frame);
    }
    if (gCompare.options.horizontalSplit) {
        // The name on the divider stays readable over the first panel's indicator.
        const PanelGeometry g = PanelPlace(1);
        WriteTextUtf8(g.titleRow, g.firstCol, PanelTitle(gCompare.file2, g.width),
                      Slot(kSlotFrame));
    }
}

// Leaves the block of differing rows at `top`, if there is one, then looks for the next. With rows
// 3, 4 and 9 differing, row 0 leads to 3 and row 3 to 9. With only 12 rows the last position is 7,
// so the jump ends there and row 9 is in view below.
size_t NextDifference(size_t top) {
    size_t n = RowCount();
    size_t t = top;
    while (t < n && IsDifferingRow(t)) ++t;
    while (t < n && !IsDifferingRow(t)) ++t;
    // Without a further difference the jump goes to the end.
    return t < n ? std::min(t, LastPosition()) : LastPosition();
}

// Goes to the start of the block before the one at `top`. With rows 3, 4 and 9 differing, row 9
// leads to 3: the equal rows 8 to 5 are skipped, row 4 is found and its block is followed up to
// row 3. From row 4 the jump goes to 0, as no block lies above.
size_t PreviousDifference(size_t top) {
    size_t n = RowCount();
    // Must come before n - 1, which would wrap around for an empty list.
    if (n == 0) return 0;
    size_t t = std::min(top, n - 1);
    while (t > 0 && IsDifferingRow(t) && IsDifferingRow(t - 1)) --t;
    while (t > 0 && !IsDifferingRow(t - 1)) --t;
    if (t == 0) return 0;
    size_t start = t - 1;
    while (start > 0 && IsDifferingRow(start - 1)) --start;
    return start;
}

namespace {

// ---- Key actions ----------------------------------------------------------------------

void ScrollTo(size_t top) {
    // Callers may pass a target beyond the end. The rows are redrawn only when the position really
    // changes, so a key pressed at either end costs nothing.
    top = std::min(top, LastPosition());
    if (top != gDisplay.top) gDisplay.redrawRows = true;
    gDisplay.top = top;
}

void ScrollUp() {
    // The position is unsigned, so it is tested before the subtraction; 0 - 1 would wrap and end
    // up at the last position.
    ScrollTo(gDisplay.top > 0 ? gDisplay.top - 1 : 0);
}
void ScrollDown() {
    ScrollTo(gDisplay.top + 1);
}

size_t PageStep() {
    // Three rows stay in view from one page to the next: 20 visible rows give a step of 17. On a
    // very low screen the step is still 1.
    return static_cast<size_t>(std::max(1, VisibleRows() - 3));
}
void PageUp() {
    ScrollTo(gDisplay.top > PageStep() ? gDisplay.top - PageStep() : 0);
}
void PageDown() {
    ScrollTo(gDisplay.top + PageStep());
}

void Home() {
    // Works in two stages: the first press returns to the left edge, and only a press made there
    // goes to the first row.
    if (gDisplay.offset != 0) {
        gDisplay.offset = 0;
        gDisplay.redrawRows = true;
    } else {
        ScrollTo(0);
    }
}

void End() {
    ScrollTo(LastPosition());
}

void Left() {
    int step = gCompare.options.hexMode ? 1 : kHorizontalStep;
    int offset = std::max(0, gDisplay.offset - step);
    if (offset != gDisplay.offset) gDisplay.redrawRows = true;
    gDisplay.offset = offset;
}

void Right() {
    // Hex records are cut to fit the panel, so nothing lies to the right.
    if (gCompare.options.hexMode) return;
    int offset = std::min(kMaxHorizontalOffset, gDisplay.offset + kHorizontalStep);
    if (offset != gDisplay.offset) gDisplay.redrawRows = true;
    gDisplay.offset = offset;
}

void NextDiff() {
    ScrollTo(NextDifference(gDisplay.top));
}
void PreviousDiff() {
    ScrollTo(PreviousDifference(gDisplay.top));
}

void ToggleCase() {
    gCompare.options.caseInsensitive = !gCompare.options.caseInsensitive;
    // Case decides which lines count as equal and so the alignment itself; redrawing would not be
    // enough.
    gDisplay.recompare = true;
}

void ToggleHighlight() {
    gCompare.options.highlightDiffs = !gCompare.options.highlightDiffs;
    // Affects only the colours within differing rows, so the alignment and the frame stay.
    gDisplay.redrawRows = true;
}

void ToggleEmptyLines() {
    gCompare.options.suppressEmpty = !gCompare.options.suppressEmpty;
    // Leaving out empty lines changes the line list and with it the line numbers, so the files
    // have to be aligned again.
    gDisplay.recompare = true;
}

void ToggleHex() {
    gCompare.options.hexMode = !gCompare.options.hexMode;
    gDisplay.recompare = true;
}

// Line numbers and the split change the record length of hex mode.
void RecompareInHexElseRedraw() {
    if (gCompare.options.hexMode)
        gDisplay.recompare = true;
    else
        gDisplay.redrawFrame = true;
}

void ToggleLineNumbers() {
    gCompare.options.lineNumbersHidden = !gCompare.options.lineNumbersHidden;
    RecompareInHexElseRedraw();
}

void ToggleSplit() {
    gCompare.options.horizontalSplit = !gCompare.options.horizontalSplit;
    RecompareInHexElseRedraw();
}

void ToggleWhiteSpace() {
    gCompare.options.compressWhite = !gCompare.options.compressWhite;
    gDisplay.recompare = true;
}

void ToggleTall() {
    // Switches between 25 lines and one other height: the starting height, or 50 if the start was
    // 25. A start with 43 lines gives 43, 25, 43; a start with 25 gives 25, 50, 25.
    int target = kNormalScreenLines;
    if (gScreen.lineCount == kNormalScreenLines)
        target = gDisplay.startLines != kNormalScreenLines ? gDisplay.startLines : kTallScreenLines;
    SetScreenLines(target);
    ScrollTo(gDisplay.top);
    gDisplay.redrawFrame = true;
}

void Help() {
    ShowHelpPages();
    // The help pages used the screen, so frame and rows both have to come back.
    gDisplay.redrawFrame = true;
}

void Colours() {
    ColourSetup(gScreen.lineCount);
    gDisplay.redrawFrame = true;
}

struct KeyBinding {
    KeyCode key;
    void (*action)();
};

// Keys are matched exactly, so a letter needs an entry for each case. Digits and the leaving keys
// are handled before this table is searched.
const KeyBinding kKeyBindings[] = {
    {kKeyUp, ScrollUp},       {kKeyDown, ScrollDown},   {kKeyPgUp, PageUp},
    {kKeyPgDn, PageDown},     {kKeyHome, Home},         {kKeyEnd, End},
    {kKeyLeft, Left},         {kKeyRight, Right},       {' ', NextDiff},
    {'+', NextDiff},          {'-', PreviousDiff},      {'C', ToggleCase},
    {'c', ToggleCase},        {'D', ToggleHighlight},   {'d', ToggleHighlight},
    {'E', ToggleEmptyLines},  {'e', ToggleEmptyLines},  {'H', ToggleHex},
    {'h', ToggleHex},         {'L', ToggleLineNumbers}, {'l', ToggleLineNumbers},
    {'N', ToggleLineNumbers}, {'n', ToggleLineNumbers}, {'S', ToggleSplit},
    {'s', ToggleSplit},       {'T', ToggleTall},        {'t', ToggleTall},
    {'W', ToggleWhiteSpace},  {'w', ToggleWhiteSpace},  {kKeyF1, Help},
    {kKeyAltF10, Colours},
};

bool IsLeaveKey(KeyCode key) {
    return key == kKeyEsc || key == kKeyEnter || key == 'Q' || key == 'q';
}

}  // namespace

bool HandleCompareKey(KeyCode key) {
    if (IsLeaveKey(key)) return true;
    if (key >= '1' && key <= '9') {
        // Gives 1 to 9 and never 0, by which RowTextCells would divide. Tabs are expanded only
        // while drawing, so new rows are enough.
        gCompare.options.tabWidth = key - '0';
        gDisplay.redrawRows = true;
        return false;
    }
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.key == key) {
            binding.action();
            return false;
        }
    }
    Beep();
    return false;
}

int RunCompareDisplay(std::string& message) {
    gDisplay.redrawFrame = true;
    for (;;) {
        // The three steps run in this order because each one sets the flag of the next.
        if (gDisplay.recompare) {
            ShowWaitMessage();
            int rc = RunComparison(message);
            // A failed recomparison ends the display at once, before the rows are used again.
            if (rc != 0) return rc;
            // The new alignment may have fewer rows than before, which would leave the old
            // position past the end.
            gDisplay.top = std::min(gDisplay.top, LastPosition());
            gDisplay.redrawFrame = true;
        }
        if (gDisplay.redrawFrame) {
            DrawFrame();
            gDisplay.redrawRows = true;
        }
        if (gDisplay.redrawRows) {
            DrawRows();
            DrawPositionIndicators();
        }
        // Cleared before the key is read, so that the flags set by its action last into the next
        // pass. After a key that changes nothing, that pass draws nothing.
        gDisplay.recompare = gDisplay.redrawFrame = gDisplay.redrawRows = false;
        if (HandleCompareKey(ReadKey())) return 0;
    }
}
