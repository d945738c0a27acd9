#pragma once
// The tree window: the current drive's directories one per line, listed once in the pane's
// line buffer after every change of the tree, each line made into cells when it is drawn; the
// highlight bar on the current directory; the navigation keys; the frame of the main screen
// and the split screen with two independent trees.
//
// Positions: a pane's view has a scroll offset `top` (buffer line on the first tree row) and
// a highlight row `row`; the current directory is buffer line top + row. The root stands at
// buffer line H (gTree.highlightBarRow: 0 SCROLLING, 3 FIXED, where the first three lines
// stay empty) and the last line is H + the drive's treeLineCount.

#include <cstdint>
#include <string>

#include "core/model.h"
#include "manager/dirwin/layout.h"
#include "screen/key_codes.h"

// Internal keys the tree hands to the directory command loop.
constexpr KeyCode kKeyRefresh = '!';      // show the directory under the bar
constexpr KeyCode kKeyPaneSwitch = '@';   // split screen: switch panes
constexpr KeyCode kKeySpeedSearch = '%';  // a typed letter or digit (with the typed character)
constexpr KeyCode kKeyReleaseBranch = '-';

// Tree marks (code page 437). In Kavro keyboard mode the not-read and collapsed marks swap.
constexpr uint8_t kMarkNotRead = '+';
constexpr uint8_t kMarkCollapsed = 0xFA;
constexpr uint8_t kMarkChildrenHidden = '?';
constexpr uint8_t kMarkTruncated = 0x10;
constexpr uint8_t kMarkOtherPane = 0x1B;  // left arrow after the other pane's directory

// Line-lookup modes of FindPathFromPos.
constexpr int kLookupPlain = 0;
constexpr int kLookupTreeScrollBar = 1;
constexpr int kLookupFileScrollBar = 2;

struct TreePosition {
    int top = 0;
    int row = 0;
    int line() const { return top + row; }
};

// What a fatal line lookup reports (a line without a directory in a mode other than plain).
struct TreeLookupFault {
    int line = 0;
    int callerLine = 0;
    int mode = 0;
};

struct TreeWindowHooks {
    // The file window above draws the small file window of psiCurrent (its files are read);
    // set by WireFileManager.
    void (*drawSmallFileWindow)() = nullptr;
    // Where tests catch the fatal branch of FindPathFromPos. Unset, as in the program:
    // StopOnTreeLookupFault. When it returns, the lookup gives none.
    void (*lookupFault)(const TreeLookupFault& fault) = nullptr;
};

struct TreeWindowState {
    ScreenLayout layout;   // set by DrawMainFrame
    int treeSizeMode = 0;  // gTreeSizeMode: 0 off, 1 directory sizes, 2 branch sizes
    bool archiveWindowOpen = false;
    // While set the tree window is not drawn: the point window moves the position through the
    // line buffer with the tree window's own keys and draws the lines itself.
    bool drawingSuspended = false;
    TreeWindowHooks hooks;
};
extern TreeWindowState gTreeWindow;
void ResetTreeWindow();

// The tree text width and drawable depth of the present screen (split or not).
int TreeTextWidth();
int TreeDrawableDepth();
// First screen column of a pane's tree text: 1, or 41 for pane 1.
int PaneTextColumn(int pane);
// Index of the last line of the current pane's buffer that shows a directory.
int LastTreeLine();

// ---- The frame ------------------------------------------------------------------------

void DrawMainFrame(bool withLogo, bool withDivider);
// The title of a pane on row 1 (split screen).
void DrawPaneTitle(int pane);
// Separators between file-window columns (format 0 erases them).
void DrawColumnLines(int format, bool largeWindow);

// ---- Building and drawing ---------------------------------------------------------------

// Rebuilds the current pane's line buffer from pdiCurrent.
void BuildTreeLines();
void BuildPaneTreeLines(int pane, DiskInfo* disk);
// The cells of a line of a pane's buffer (blank where no directory is), made from its
// directory as the last build laid the lines out and kept until the next build. The reference
// holds until the pane's next line is asked for.
const TreeLineCells& PaneTreeLine(int pane, int64_t index);
// The text of that line's cells (UTF-8; the tests, the tree print and the fault log use it).
std::string TreeLineText(int pane, int64_t index);
void DrawTreeLines(int top);
void DrawPaneTreeLines(int pane, int top);
// The cell of a line where a node's name part starts (with the "..." of a node deeper than the
// drawn depth) and how many cells it takes.
int TreeNameStart(const SubdirInfo* node);
int TreeNameCells(const SubdirInfo* node);
// The directory-name colour of the attribute rule (hidden, else system, else read-only).
uint8_t DirectoryColour(const SubdirInfo* dir);
// Recolours the name part of a tree row (row 0 = first tree row) at a pane's text column;
// colour 0 repaints it with the attribute colour.
void HighlightTreeLine(int row, int column, uint8_t colour, const SubdirInfo* node);
void ShowTreeBar(const TreePosition& pos);
void RemoveTreeBar(const TreePosition& pos);

// ---- Position ---------------------------------------------------------------------------

SubdirInfo* FindPathFromPos(int line, int mode, int callerLine);
// The fatal branch of FindPathFromPos: history and exit batch (without a directory) saved,
// the screen given back, the diagnostic printed, VPK.LOG written in the configuration
// directory (TreeLookupLog), a key awaited, and the process ended with -1.
[[noreturn]] void StopOnTreeLookupFault(const TreeLookupFault& fault);
std::string TreeLookupLog(const TreeLookupFault& fault);
void ResyncTreePosition(int& top, int& row);
void ResyncTreePosition(TreePosition& pos);
// The refresh key's work: psiCurrent := the directory under the bar, the position kept in
// the drive record, the bar drawn, the directory shown.
void TakeDirectoryUnderBar(const TreePosition& pos);
void ShowCurrentDirectory();

// A navigation key (typedChar for kKeySpeedSearch; a letter or digit key also searches):
// kKeyRefresh after a move, kKeyPaneSwitch for Tab in split mode, kKeyEnter to open the
// directory, 0 when nothing moved.
KeyCode NavigateTree(KeyCode key, TreePosition& pos, char typedChar = 0);
// F6 (all) and F5 on the current directory; rebuilds and redraws.
void ToggleBranch(bool all, TreePosition& pos);

// ---- Split screen -----------------------------------------------------------------------

void SplitScreenOn(TreePosition& pos);
// Tab: returns true when the new pane's file window was open (the loop re-enters it).
bool SwitchPanes(TreePosition& pos);
// The left-arrow mark after a pane's directory on its row (the pane that is not current).
void WriteOtherPaneMark(int pane, const TreePosition& pos, const SubdirInfo* dir);
void SplitScreenOff(TreePosition& pos);
