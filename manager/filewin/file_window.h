#pragma once
// The file window: the current pane's FileList drawn in cells, the cursor moved over it, the
// file values of the statistics panel and the small file window under the tree. The same
// drawing serves the large and the small window, both panes of the split screen, the narrow
// list of Autoview and the archive window.
//
// Geometry (kept in the pane's PaneState): a window has `rows` rows from topRow and
// `columns` columns from firstTextColumn, columnWidth apart; page position k (from 0) is in
// column k / rows and row k % rows, so entries run down the first column, then the next. The
// cursor is the entry top + c * rows + r for its row r and column c on the page.

#include <cstdint>
#include <string>

#include "core/model.h"
#include "screen/key_codes.h"

// File display formats (the "File Display" setting, cycled by Alt+F; 4 only in Autoview).
constexpr int kFormatLongNames = 0;
constexpr int kFormatOneColumn = 1;
constexpr int kFormatTwoColumns = 2;
constexpr int kFormatThreeColumns = 3;
constexpr int kFormatAutoview = 4;

constexpr uint8_t kTagMarkChar = 0x04;  // before a tagged entry
constexpr uint8_t kCutMarkChar = 0x10;  // where a name was cut

constexpr int kLargeWindowTopRow = 2;
constexpr int kLargeWindowRowsLess = 6;  // the large window has screen lines - 6 rows
constexpr int kSplitPaneLeftColumn = 40;

// One format's cells for a screen that is split or not.
struct FileFormat {
    int columns = 1;
    int cellWidth = 57;
    int columnStep = 0;  // 0: one column
    int nameWidth = 56;
};
// The table of formats; format 1's name field follows the date and time settings (two
// narrower with four-digit years, three wider with the 24-hour clock when not split).
FileFormat FileFormatFor(int format, bool split);

// The rows of a pane's window (its page size divided by its columns).
int FileWindowRows(const PaneState& ps);

struct FileWindowHooks {
    // Autoview: the viewer above shows the entry in the pane right of the list (set by
    // WireFileManager once the viewer is built; unset, the pane stays as it is).
    void (*showInAutoview)(const FileEntry* entry) = nullptr;
    // Where tests catch a cursor index beyond the list (a program fault). Unset, as in the
    // program: the message is shown, a key is waited for and the process ends with -1. When
    // a hook returns, the cursor goes to the last entry.
    void (*cursorFault)(int position, int count) = nullptr;
};

// What Autoview puts aside while it is on.
struct AutoviewSaved {
    ViewMode viewMode = ViewMode::kDirectory;
    int format = 0;
    PaneState geometry;  // the geometry fields, cursor and top only
    int scrollMarkRow = 0;
};

struct FileWindowState {
    bool autoviewOn = false;
    AutoviewSaved autoview;
    FileWindowHooks hooks;
};
extern FileWindowState gFileWindow;
void ResetFileWindow();

// The display format in use (the settings' "File Display", or 4 in Autoview).
int CurrentFileFormat();

// ---- Geometry --------------------------------------------------------------------------

// Sets a pane's geometry fields for the format, the split flag and its smallWindow flag.
void SetFileWindowGeometry(int pane, int format);
// The start of the file loop: colours, geometry, labels, the cleared window with its column
// lines and scroll bar, then the remembered cursor restored or the cursor on the first entry.
// r and c receive the cursor's row and column on the page.
void OpenFileWindow(int& r, int& c);

// ---- Cells -----------------------------------------------------------------------------

// The text of an entry's cell (UTF-8, cellWidth columns) for a format: tag mark, name field,
// size and attributes, date and time, then blanks (the separator between columns among them).
std::string FileCellText(const FileEntry& entry, int pane, int format, bool split);
// The name field alone (UTF-8, nameWidth columns), cut as the format cuts names.
std::string FileNameField(const FileEntry& entry, int format, int nameWidth);
// "rash" with "." for each attribute that is absent.
std::string AttributeLetters(uint16_t attributes);
// " %2d-%02d-%02d" in the order of the date format (two-digit or four-digit year).
std::string FileDateText(uint16_t recordDate, int dateFormat);
// " %2d:%02d pm" in 12-hour mode, " %2d:%02d" in 24-hour mode.
std::string FileClockText(uint16_t packedTime, bool twelveHour);

// The colour the rules give a file (the window's normal colour when none fits, the rules are
// switched off or none are loaded).
uint8_t FileColour(const FileEntry& entry, uint8_t normalColour);
// Whether a rule's word list fits the file.
bool ColourRuleFits(const std::string& words, const FileEntry& entry);
// The tag colour of the pane's view.
uint8_t TagColour(ViewMode mode);
// The normal colour of a view: directory colour or global colour.
uint8_t ViewNormalColour(ViewMode mode);

// ---- Drawing ---------------------------------------------------------------------------

// Every cell of the page, or only the cell of `index`; cells past the end blanked; then the
// cursor cell (r, c) highlighted. An empty list shows "No files!".
void DrawFilePage(int r, int c, int index = -1);
// A pane's whole window (cleared, column lines, scroll track, page) without a cursor: the
// other pane of the split screen.
void DrawFilePane(int pane);
// highlight: the cell at (row, column) painted in `colour` for `width` cells; otherwise the
// entry shown there repainted in its own colour.
void DrawFileCell(int row, int column, uint8_t colour, int width, bool highlight);
// The small file window of psiCurrent while the tree window is active.
void DrawDirFiles();

// ---- Navigation ------------------------------------------------------------------------

// The cursor moved by one key without drawing: top, r and c in and out.
struct FilePagePosition {
    int top = 0;
    int r = 0;
    int c = 0;
};
void StepFileCursor(KeyCode key, FilePagePosition& pos, int count, int rows, int columns);

// Moves the cursor for a key, redraws what changed, stores the cursor in the pane and shows
// the entry's details; returns the cursor index.
int BigNav(KeyCode key, int& r, int& c);
// Moves the cursor forward to `target` (from the entry `current`), scrolling as needed.
void MoveCursorTo(int& r, int& c, int target, int current);

// ---- Statistics and details --------------------------------------------------------------

// The highlighted entry's name, size (and on tall screens attributes, date and time) in the
// statistics panel; its directory's path on the title row for lists of several directories.
void ShowFileDetails(int index);
// The file values of the statistics panel for the pane's view.
void ShowFileStats();
// A drive's slack space once a full-disk log has been counted (1 means "to be computed").
void ComputeSlackSpace(DiskInfo* disk);

// ---- Split screen ----------------------------------------------------------------------

// F8: splits the screen with pane 1 a copy of pane 0 (view, list, bits and counters), or
// joins it keeping what the current pane shows; the window is opened again.
void ToggleFileSplit(int& r, int& c);

// ---- Autoview --------------------------------------------------------------------------

// F7: enters or leaves Autoview, keeping the cursor on its entry.
void ToggleAutoview(int& r, int& c);
