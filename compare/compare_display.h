#pragma once
// The interactive face of qdx: the aligned rows in two panels (side by side or one above the
// other) with line numbers, colours, differing-character highlighting, position indicators
// and the key bar, and the key loop that scrolls and toggles.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "screen/key_codes.h"

constexpr int kMaxHorizontalOffset = 8192;
constexpr int kHorizontalStep = 2;
constexpr int kTallScreenLines = 50;
constexpr int kNormalScreenLines = 25;
constexpr size_t kMaxTitleLength = 132;

struct DisplayState {
    size_t top = 0;  // first aligned row shown
    int offset = 0;  // horizontal offset in characters (text mode)
    int startLines = kNormalScreenLines;
    bool redrawRows = false;
    bool redrawFrame = false;
    bool recompare = false;
};
extern DisplayState gDisplay;
void ResetDisplayState();

// One panel's place on the screen.
struct PanelGeometry {
    int firstRow = 1;   // first text row
    int rows = 0;       // text rows
    int firstCol = 1;   // first text column (line numbers included)
    int width = 0;      // text columns (line numbers included)
    int titleRow = 0;   // border row that carries the file name
    int borderRow = 0;  // border row under the panel (its position indicator)
    int borderCol = 1;  // first column of that border
    int borderWidth = 0;
};
PanelGeometry PanelPlace(int panel);
// Rows both panels show (the smaller panel's height).
int VisibleRows();

// Screen life cycle around the display. False when there is no terminal to show it on.
bool OpenCompareScreen();
void ShowWaitMessage();
void CloseCompareScreen(bool clear);

// Drawing.
void DrawFrame();
void DrawRows();
void DrawPositionIndicators();
// The cells of one aligned row in one panel's text area (line numbers excluded), `width`
// cells from the horizontal offset on.
std::vector<Cell> RowTextCells(size_t row, int panel, int width);

// Handles one key; true when the user leaves.
bool HandleCompareKey(KeyCode key);
// The scroll jumps of Space/+ and -.
size_t NextDifference(size_t top);
size_t PreviousDifference(size_t top);

// The key loop, entered after the first comparison. Returns 0 when the user leaves, or the
// exit code of a failed recomparison with its message.
int RunCompareDisplay(std::string& message);
