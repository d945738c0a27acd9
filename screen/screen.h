#pragma once
// The screen half of the screen and keyboard layer: the 80-column grid of 25-60 lines, its
// shadow copy and every text operation. Each operation changes ShadowScreen first and then
// sends the changed run of cells to the terminal, so ShadowScreen always equals what was last
// written.
//
// Characters: WriteText, FillCells and PutCharAtCursor take the system's own bytes (code
// page 437: box lines 0xB3, 0xC4, 0xDA..., shades 0xB0-0xB2, arrows 0x18/0x19); the *Utf8
// entry points take names and file text (UTF-8), each character in the cells a terminal
// gives it (two for a wide character; see platform/text_cells.h for FitText, CutText and
// the other helpers that fit names into fields by columns). A cell keeps the Unicode
// character, so ReadScreenText gives back the bytes that were written and ReadScreenTextUtf8
// the names.
//
// Every write keeps wide characters whole: a wide character's half that is written over
// leaves a blank in its other half.
//
// Rows and columns count from 0. A run that passes column 79 continues on the next row, as
// in the text-mode video buffer; nothing is written past the last row of the grid.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"
#include "platform/text_cells.h"

struct ScreenState {
    int lineCount = 25;
    int columnCount = kScreenColumns;
    int screenByteCount = 25 * kScreenColumns * 2;
    int barRow1 = 22;
    int barRow2 = 23;
    int barRow3 = 24;
    int startLineCount = 25;  // restored by ResetScreen

    Cell ShadowScreen[kMaxScreenLines][kScreenColumns];

    uint8_t textAttr = 0x07;  // WriteTextCurrent
    int cursorRow = 0;
    int cursorCol = 0;
    int cursorShape = kCursorUnderline;

    // Values the settings give the layer (see the setters in date_text.h, scroll_marks.h).
    int dateFormat = 0;  // 0-5
    bool twelveHourClock = false;
    uint8_t scrollTrack = 0xB3;  // scroll-bar characters, code page 437
    uint8_t scrollTop = 0x12;
    uint8_t scrollMiddle = 0x19;
    uint8_t scrollBottom = 0x18;
    int scrollMarkRow[2][2] = {};  // [ScrollMarkVariant][pane]: row of the last mark, 0 none
};

extern ScreenState gScreen;
// Back to the initial state (ShadowScreen blank in 0x07). The backend is left as it is.
void ResetScreenState();

// Holds the one output lock (shared with the clock thread) for a scope. Every operation below
// takes it itself and its cells are sent when it ends; hold it around a whole redraw to keep
// the operations together and send the redraw in one piece when the scope ends.
using ScreenOutputLock = TerminalOutputLock;

// ---- Geometry and life cycle ------------------------------------------------------------

// Column count 80, the line count (the real terminal may choose a smaller one that fits, see
// ChooseLineCount), the start line count remembered. Opens the real terminal when no backend
// is installed.
void InitScreen(int lineCount);
// Switches to `lineCount` lines when that differs, updates the geometry and bar rows, and
// returns the line count the screen had before.
int SetScreenLines(int lineCount);
// Start line count, underline cursor, the whole grid cleared in 0x07, cursor to 0,0.
void ResetScreen();
// Gives the terminal back (ends the terminal session); idempotent. Called at exit after
// ResetScreen.
void CloseScreen();
// Around a child program: hand the terminal over; take it back and show ShadowScreen again.
void SuspendScreen();
void ResumeScreen();
// While handed over: a line of text on the terminal's own screen and one key waited for.
void PauseWhileHandedOver(std::string_view text);
// Sends the whole grid of ShadowScreen again.
void RepaintScreen();

// ---- Cursor and attribute ---------------------------------------------------------------

void SetCursorPos(int row, int col);
void SetCursorShape(int shape);     // kCursorHidden, kCursorUnderline, kCursorBlock
uint8_t SetTextAttr(uint8_t attr);  // returns the previous one

// ---- Text ------------------------------------------------------------------------------

void WriteText(int row, int col, std::string_view cp437, uint8_t attr);
void WriteTextUtf8(int row, int col, std::string_view utf8, uint8_t attr);
void WriteTextCurrent(int row, int col, std::string_view cp437);
// Cells already in Unicode form, written as they are.
void WriteCellRun(int row, int col, const Cell* cells, int count);
void RecolourCells(int row, int col, uint8_t attr, int count);
void FillCells(int row, int col, int count, uint8_t cp437Char, uint8_t attr);
// Blanks from (top, left) to (bottom, right), both corners included, row by row.
void ClearBox(int top, int left, int bottom, int right, uint8_t attr);
// Copies `count` ShadowScreen cells to the display / the display's cells into ShadowScreen.
void WriteCells(int row, int col, int count);
void ReadCells(int row, int col, int count);
// The characters of `count` ShadowScreen cells: as code page 437 bytes ('?' for a character
// it cannot hold) into `dest` with a terminating zero (dest holds count + 1 bytes) ...
void ReadScreenText(int row, int col, char* dest, int count);
std::string ReadScreenText(int row, int col, int count);
// ... or as UTF-8.
std::string ReadScreenTextUtf8(int row, int col, int count);
// One cell at the remembered cursor position, then the cursor moves on one column; after
// column 79 to column 0 of the next row, after row 59 to row 0.
void PutCharAtCursor(uint8_t cp437Char, uint8_t attr);

// ---- Whole-screen copies ------------------------------------------------------------------

struct SavedCells {
    int firstRow = 0;
    int rowCount = 0;
    std::vector<Cell> cells;  // rowCount * 80
};
using SavedScreen = std::unique_ptr<SavedCells>;

// The whole grid (all 60 rows) / a band of rows, read from the display into ShadowScreen and
// copied. Restoring copies the buffer back into ShadowScreen, releases it and writes it.
SavedScreen SaveScreen();
void RestoreScreen(SavedScreen buffer);
SavedScreen SaveRows(int firstRow, int rowCount);
void RestoreRows(SavedScreen buffer, int firstRow, int rowCount);

// Two tones of 37 Hz, 2 ms each (the terminal bell).
void Beep();
