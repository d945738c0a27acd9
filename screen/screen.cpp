/*
 * Keeps a grid of character cells, ShadowScreen in gScreen, and the terminal display in step. A
 * writing call cuts its run to the shown lines, changes the grid, repairs wide characters it has
 * split, and sends the changed range to the backend. Reading back from the display goes the other
 * way, into the grid. Saving, restoring and repainting all work from the grid, so it must hold
 * what the display should show. The geometry in gScreen has to be set before drawing, because
 * cutting depends on its line count.
 */
#include "screen/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/text_cells.h"

ScreenState gScreen;

namespace {

// The size of the whole grid at its tallest, not of the part shown. Text lengths are capped to it
// while still size_t, so the conversion to int can't overflow.
constexpr int kGridCells = kMaxScreenLines * kScreenColumns;

// Everything derived from the line count is set here together. With 25 lines the bar rows are 22,
// 23 and 24, the last three counted from 0.
void SetGeometry(int lineCount) {
    gScreen.lineCount = lineCount;
    gScreen.columnCount = kScreenColumns;
    gScreen.screenByteCount = lineCount * kScreenColumns * 2;
    gScreen.barRow1 = lineCount - 3;
    gScreen.barRow2 = lineCount - 2;
    gScreen.barRow3 = lineCount - 1;
}

// The linear cell range [first, end) of a run from (row, col), cut at the end of the grid.
bool RunRange(int row, int col, int count, int& first, int& end) {
    // A row below the shown lines isn't refused here; its start lies past the cut end, so the last
    // test fails. A run longer than its row goes on at the start of the next one.
    if (row < 0 || col < 0 || col >= kScreenColumns || count <= 0) return false;
    first = row * kScreenColumns + col;
    end = std::min(first + count, gScreen.lineCount * kScreenColumns);
    return first < end;
}

Cell& LinearCell(int index) {
    return gScreen.ShadowScreen[index / kScreenColumns][index % kScreenColumns];
}

// After cells [first, end) were written: the half of a wide character whose other half was
// written over (or that never had one) becomes a blank, so the grid stays exact. Runs made
// from text are whole inside, so only the cells around them are looked at; a run of cells
// given as they are (`inside`) is looked at through. The range grows by the cells changed.
void SettleWideCells(int& first, int& end, bool inside = false) {
    const int gridEnd = gScreen.lineCount * kScreenColumns;
    // Blanks one cell if it is half of a wide character without its partner, keeping its colour. A
    // pair can't lie across two rows, so a tail in column 0 or a lead in the last column counts as
    // orphaned.
    auto settle = [&](int i) {
        if (i < 0 || i >= gridEnd) return;
        Cell& cell = LinearCell(i);
        const int col = i % kScreenColumns;
        bool orphan = false;
        if (cell.ch == kWideTail) {
            orphan = col == 0 || !IsWideLead(LinearCell(i - 1));
        } else if (IsWideLead(cell)) {
            orphan =
                col == kScreenColumns - 1 || i + 1 >= gridEnd || LinearCell(i + 1).ch != kWideTail;
        }
        if (!orphan) return;
        cell = Cell{U' ', cell.attr};
        first = std::min(first, i);
        end = std::max(end, i + 1);
    };
    // The bounds are copied because settle moves first and end. Say a wide character fills cells 9
    // and 10 and text is written to cells 10 to 12: cell 9 is now a lead without its tail, becomes
    // a blank, and first drops to 9 so that it is sent too.
    const int from = first;
    const int to = end;
    settle(from - 1);
    if (inside) {
        for (int i = from; i < to; ++i) settle(i);
    } else {
        settle(from);
        settle(to - 1);
    }
    settle(to);
}

// Sends the ShadowScreen cells [first, end) to the display, row by row.
void SendRange(int first, int end) {
    TerminalBackend& terminal = Terminal();
    while (first < end) {
        int row = first / kScreenColumns;
        int col = first % kScreenColumns;
        // Each backend call stays within one row, so a range that crosses a row end is sent in
        // pieces.
        int n = std::min(end - first, kScreenColumns - col);
        terminal.WriteCells(row, col, &gScreen.ShadowScreen[row][col], n);
        first += n;
    }
}

// The reverse of SendRange: what the display holds replaces the ShadowScreen cells of the range.
void ReadRange(int first, int end) {
    TerminalBackend& terminal = Terminal();
    while (first < end) {
        int row = first / kScreenColumns;
        int col = first % kScreenColumns;
        int n = std::min(end - first, kScreenColumns - col);
        terminal.ReadCells(row, col, &gScreen.ShadowScreen[row][col], n);
        first += n;
    }
}

}  // namespace

void ResetScreenState() {
    std::lock_guard<std::recursive_mutex> lock(TerminalOutputMutex());
    gScreen = ScreenState{};
}

void InitScreen(int lineCount) {
    ScreenOutputLock lock;
    gScreen.columnCount = kScreenColumns;
    Terminal();
    // SetScreenLines returns the count from before the switch; it is kept so that ResetScreen can
    // go back to it.
    gScreen.startLineCount = SetScreenLines(lineCount);
}

// The geometry follows the count the backend returns, not the one asked for, so the bar rows fit
// the real display even if the two differ.
int SetScreenLines(int lineCount) {
    ScreenOutputLock lock;
    int previous = gScreen.lineCount;
    // The backend switches only when the count differs; it also keeps bright backgrounds.
    SetGeometry(Terminal().SetLines(lineCount));
    return previous;
}

void ResetScreen() {
    ScreenOutputLock lock;
    // The line count goes first, since the clearing below takes its bottom row from it.
    SetScreenLines(gScreen.startLineCount);
    SetCursorShape(kCursorUnderline);
    ClearBox(0, 0, gScreen.lineCount - 1, kScreenColumns - 1, 0x07);
    SetCursorPos(0, 0);
}

void CloseScreen() {
    ScreenOutputLock lock;
    // Uses ActiveTerminal, which may give null, in which case there is nothing to close.
    if (TerminalBackend* terminal = ActiveTerminal()) terminal->Close();
}

void SuspendScreen() {
    ScreenOutputLock lock;
    Terminal().Suspend();
}

void ResumeScreen() {
    ScreenOutputLock lock;
    Terminal().Resume();
    // The grid is kept while suspended, so sending it whole brings back the picture and the cursor
    // position.
    RepaintScreen();
}

void PauseWhileHandedOver(std::string_view text) {
    Terminal().PauseHandedOver(text);
}

void RepaintScreen() {
    ScreenOutputLock lock;
    SendRange(0, gScreen.lineCount * kScreenColumns);
    Terminal().SetCursorPos(gScreen.cursorRow, gScreen.cursorCol);
}

void SetCursorPos(int row, int col) {
    ScreenOutputLock lock;
    gScreen.cursorRow = row;
    gScreen.cursorCol = col;
    Terminal().SetCursorPos(row, col);
}

void SetCursorShape(int shape) {
    ScreenOutputLock lock;
    // A shape out of range is ignored, and the stored shape stays as it was.
    if (shape < kCursorHidden || shape > kCursorBlock) return;
    gScreen.cursorShape = shape;
    Terminal().SetCursorShape(shape);
}

// Sets the colour WriteTextCurrent uses. The old one is returned so that a caller can put it back.
uint8_t SetTextAttr(uint8_t attr) {
    uint8_t previous = gScreen.textAttr;
    gScreen.textAttr = attr;
    return previous;
}

void WriteText(int row, int col, std::string_view cp437, uint8_t attr) {
    ScreenOutputLock lock;
    int first, end;
    if (!RunRange(row, col, int(std::min(cp437.size(), size_t(kGridCells))), first, end)) return;
    for (int i = first; i < end; ++i) {
        LinearCell(i) = Cell{Cp437ToUnicode(static_cast<uint8_t>(cp437[i - first])), attr};
    }
    SettleWideCells(first, end);
    SendRange(first, end);
}

void WriteTextUtf8(int row, int col, std::string_view utf8, uint8_t attr) {
    ScreenOutputLock lock;
    int first, end;
    // The width isn't known before decoding, so the run is sized by an upper limit: a character
    // takes at least one byte and at most two cells. Empty text gives a count of 0 and writes
    // nothing.
    if (!RunRange(row, col, int(std::min(utf8.size() * 2, size_t(kGridCells))), first, end)) {
        return;
    }
    std::vector<Cell> cells;
    AppendTextCells(cells, utf8, attr, end - first);
    int i = first;
    for (size_t k = 0; k < cells.size() && i < end; ++k) {
        // A wide character does not start in a row's last column: it goes on the next row.
        if (IsWideLead(cells[k]) && i % kScreenColumns == kScreenColumns - 1) {
            // The blank pushes the rest on by one cell, so at the end of the run the last cells
            // may be dropped.
            LinearCell(i++) = Cell{U' ', attr};
            if (i >= end) break;
        }
        LinearCell(i++) = cells[k];
    }
    // The range shrinks from the upper limit to the cells really written, so later cells aren't
    // sent needlessly.
    end = i;
    SettleWideCells(first, end);
    SendRange(first, end);
}

void WriteTextCurrent(int row, int col, std::string_view cp437) {
    WriteText(row, col, cp437, gScreen.textAttr);
}

void WriteCellRun(int row, int col, const Cell* cells, int count) {
    ScreenOutputLock lock;
    int first, end;
    if (!RunRange(row, col, count, first, end)) return;
    for (int i = first; i < end; ++i) LinearCell(i) = cells[i - first];
    // The caller's cells may contain half a wide character anywhere, so the whole run is checked,
    // not just its edges.
    SettleWideCells(first, end, true);
    SendRange(first, end);
}

void RecolourCells(int row, int col, uint8_t attr, int count) {
    ScreenOutputLock lock;
    int first, end;
    if (!RunRange(row, col, count, first, end)) return;
    // A wide character shows in the colour of its first half: both halves take it.
    if (end < gScreen.lineCount * kScreenColumns && LinearCell(end).ch == kWideTail) ++end;
    for (int i = first; i < end; ++i) LinearCell(i).attr = attr;
    SendRange(first, end);
}

void FillCells(int row, int col, int count, uint8_t cp437Char, uint8_t attr) {
    ScreenOutputLock lock;
    int first, end;
    if (!RunRange(row, col, count, first, end)) return;
    Cell cell{Cp437ToUnicode(cp437Char), attr};
    for (int i = first; i < end; ++i) LinearCell(i) = cell;
    SettleWideCells(first, end);
    SendRange(first, end);
}

// All four edges are inclusive and are cut to the shown screen. A box with its edges reversed
// clears nothing.
void ClearBox(int top, int left, int bottom, int right, uint8_t attr) {
    ScreenOutputLock lock;
    top = std::max(top, 0);
    left = std::max(left, 0);
    right = std::min(right, kScreenColumns - 1);
    bottom = std::min(bottom, gScreen.lineCount - 1);
    for (int row = top; row <= bottom && left <= right; ++row) {
        FillCells(row, left, right - left + 1, ' ', attr);
    }
}

// Sends cells as ShadowScreen already holds them, without changing or settling them, for callers
// that have altered the grid themselves.
void WriteCells(int row, int col, int count) {
    ScreenOutputLock lock;
    int first, end;
    if (RunRange(row, col, count, first, end)) SendRange(first, end);
}

void ReadCells(int row, int col, int count) {
    ScreenOutputLock lock;
    int first, end;
    if (RunRange(row, col, count, first, end)) ReadRange(first, end);
}

// dest needs room for count + 1 characters. The text may come out shorter than count, and the
// terminating zero follows its real end.
void ReadScreenText(int row, int col, char* dest, int count) {
    std::string text = ReadScreenText(row, col, count);
    std::memcpy(dest, text.data(), text.size());
    dest[text.size()] = '\0';
}

std::string ReadScreenText(int row, int col, int count) {
    std::string out;
    if (row < 0 || col < 0 || row >= kMaxScreenLines || col >= kScreenColumns) return out;
    int first = row * kScreenColumns + col;
    // The limit is the full grid, so rows below the shown lines can be read as well.
    int end = std::min(first + std::max(count, 0), kGridCells);
    for (int i = first; i < end; ++i) {
        char32_t ch = LinearCell(i).ch;
        // A wide character gives one character for its two cells: with "ab" after it, four cells
        // give three characters.
        if (ch == kWideTail) continue;
        out += char(ch == U' ' ? ' ' : UnicodeToCp437(ch, '?'));
    }
    return out;
}

std::string ReadScreenTextUtf8(int row, int col, int count) {
    std::string out;
    if (row < 0 || col < 0 || row >= kMaxScreenLines || col >= kScreenColumns) return out;
    int first = row * kScreenColumns + col;
    int end = std::min(first + std::max(count, 0), kGridCells);
    for (int i = first; i < end; ++i) out += CellsText(&LinearCell(i), 1);
    return out;
}

void PutCharAtCursor(uint8_t cp437Char, uint8_t attr) {
    ScreenOutputLock lock;
    int row = std::clamp(gScreen.cursorRow, 0, kMaxScreenLines - 1);
    int col = std::clamp(gScreen.cursorCol, 0, kScreenColumns - 1);
    gScreen.ShadowScreen[row][col] = Cell{Cp437ToUnicode(cp437Char), attr};
    // On a row that isn't shown the character is only stored in the grid. Settling and sending are
    // for shown rows.
    if (row < gScreen.lineCount) {
        int first = row * kScreenColumns + col;
        int end = first + 1;
        SettleWideCells(first, end);
        SendRange(first, end);
    }
    // The cursor moves on to the next row after the last column, and from the grid's last row back
    // to row 0. Nothing scrolls.
    if (++col >= kScreenColumns) {
        col = 0;
        if (++row >= kMaxScreenLines) row = 0;
    }
    SetCursorPos(row, col);
}

SavedScreen SaveRows(int firstRow, int rowCount) {
    ScreenOutputLock lock;
    firstRow = std::clamp(firstRow, 0, kMaxScreenLines);
    rowCount = std::clamp(rowCount, 0, kMaxScreenLines - firstRow);
    // Rows the display does not show are kept as ShadowScreen holds them.
    int shown = std::clamp(gScreen.lineCount - firstRow, 0, rowCount);
    if (shown > 0) ReadRange(firstRow * kScreenColumns, (firstRow + shown) * kScreenColumns);
    auto saved = std::make_unique<SavedCells>();
    saved->firstRow = firstRow;
    saved->rowCount = rowCount;
    saved->cells.assign(&gScreen.ShadowScreen[firstRow][0],
                        &gScreen.ShadowScreen[firstRow][0] + rowCount * kScreenColumns);
    return saved;
}

// Takes the buffer over; null does nothing. Rows are copied from the buffer's start to firstRow,
// which need not be the row they were saved from. Rows below the shown lines go back into the grid
// but aren't sent.
void RestoreRows(SavedScreen buffer, int firstRow, int rowCount) {
    if (!buffer) return;
    ScreenOutputLock lock;
    firstRow = std::clamp(firstRow, 0, kMaxScreenLines);
    rowCount = std::clamp(rowCount, 0, std::min(kMaxScreenLines - firstRow, buffer->rowCount));
    std::copy(buffer->cells.begin(), buffer->cells.begin() + rowCount * kScreenColumns,
              &gScreen.ShadowScreen[firstRow][0]);
    int end = std::min(firstRow + rowCount, gScreen.lineCount);
    if (end > firstRow) SendRange(firstRow * kScreenColumns, end * kScreenColumns);
}

// Saves the full grid height, so the copy also covers rows that a later, taller line count would
// show.
SavedScreen SaveScreen() {
    return SaveRows(0, kMaxScreenLines);
}

void RestoreScreen(SavedScreen buffer) {
    RestoreRows(std::move(buffer), 0, kMaxScreenLines);
}

void Beep() {
    Terminal().Beep();
}
