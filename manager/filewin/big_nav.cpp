// Moving the cursor over the file window's list.

#include <algorithm>
#include <cstdio>
#include <string>

#include "manager/filewin/file_window.h"
#include "manager/process/clock_thread.h"
#include "manager/process/fatal_stop.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/scroll_marks.h"
#include "settings/colour_scheme.h"

namespace {

// Entries run down each column before the next begins: with 10 rows, top 20, column 1 and row 3
// the index is 20 + 10 + 3 = 33.
int IndexOf(const FilePagePosition& pos, int rows) {
    return pos.top + pos.c * rows + pos.r;
}

// The reverse of IndexOf for an unchanged top. An index above the page lands on its first cell;
// one beyond the page gives a column outside the window, so callers choose top first.
void PlaceCursor(FilePagePosition& pos, int index, int rows) {
    const int k = std::max(index - pos.top, 0);
    pos.r = k % rows;
    pos.c = k / rows;
}

void ReportCursorFault(int line, int position, int count) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Exception in module: %.*s at line: %d\n(BigNav() pos = %d gFMax = %d)\n",
                  static_cast<int>(kModuleName.size()), kModuleName.data(), line, position, count);
    // With a hook set the call returns and BigNav repairs the position; without one the message is
    // shown, a key awaited and the program ended.
    if (gFileWindow.hooks.cursorFault) {
        gFileWindow.hooks.cursorFault(position, count);
        return;
    }
    const std::string message(text);
    const size_t split = message.find('\n');
    WriteText(gScreen.barRow1, 0, message.substr(0, split), gColours.hotColour);
    // The length leaves out the line break that ends the text.
    WriteText(gScreen.barRow2, 0, message.substr(split + 1, message.size() - split - 2),
              gColours.hotColour);
    ReadKey();
    ClockThreadControl(kClockThreadStop);
    ResetScreen();
    ShowSupportLineAndExit(text, kExitFatal);
}

void DrawFileScrollMark(const PaneState& ps, int index, int count) {
    ScrollMarkPlace place;
    place.column = ps.leftColumn;
    place.firstRow = ps.topRow;
    place.attr = gColours.framesColour;
    place.pane = gPanes.current;
    DrawScrollMark(ScrollMarkVariant::kFile, index, count - 1, FileWindowRows(ps), place);
}

// After a move: the cursor stored, details, scroll mark and the Autoview pane brought up to
// date.
void FinishMove(PaneState& ps, int index, int count) {
    ps.cursor = index;
    // An empty list has no entry to show, and entries[index] below would lie outside it.
    if (count == 0) return;
    ShowFileDetails(index);
    DrawFileScrollMark(ps, index, count);
    if (gFileWindow.autoviewOn && gFileWindow.hooks.showInAutoview)
        gFileWindow.hooks.showInAutoview(ps.fileList.entries[index]);
}

}  // namespace

// Changes only pos and draws nothing, so BigNav and MoveCursorTo can share it. rows and columns
// must be at least 1, which both callers ensure.
void StepFileCursor(KeyCode key, FilePagePosition& pos, int count, int rows, int columns) {
    const int n = count;
    const int page = rows * columns;
    const int index = IndexOf(pos, rows);
    switch (key) {
        case kKeyDown:
        case kKeySpace:
            if (index >= n - 1) break;
            if (pos.r < rows - 1) {
                ++pos.r;
            } else if (pos.c < columns - 1) {
                ++pos.c;
                pos.r = 0;
            } else {
                // In the last cell the list scrolls by one entry and the cursor keeps its place on
                // the screen.
                ++pos.top;
            }
            break;
        case kKeyUp:
            if (pos.r > 0) {
                --pos.r;
            } else if (pos.c > 0) {
                --pos.c;
                pos.r = rows - 1;
            } else if (pos.top > 0) {
                --pos.top;
            }
            break;
        case kKeyHome:
            pos = FilePagePosition();
            break;
        case kKeyEnd:
            // With 50 entries and a page of 20, top becomes 30 and the last cell holds entry 49.
            // If the end is already on the page, only the cursor moves.
            if (pos.top + page < n) {
                pos.top = n - page;
                pos.r = rows - 1;
                pos.c = columns - 1;
            } else {
                PlaceCursor(pos, std::max(n - 1, 0), rows);
            }
            break;
        case kKeyPgUp:
            if (index == 0 && pos.top == 0) break;
            // In a single column the entry under the cursor moves to the bottom row: with 20 rows,
            // top 40 and row 5, top becomes 26 and entry 45 is on row 19. From row 0 the old top
            // entry goes there instead. The cursor then takes the first cell.
            pos.top = std::max(pos.top - (pos.r == 0 ? page - 1 : rows - 1 - pos.r), 0);
            pos.r = pos.c = 0;
            break;
        case kKeyPgDn:
            if (index >= n - 1) break;
            // From the first cell the cursor only drops to the end of the page. From elsewhere its
            // entry becomes the new top, but never beyond the last full page: with 100 entries and
            // a page of 20, the cursor goes from 0 to 19 and then to 38.
            if ((pos.r != 0 || pos.c != 0) && n > page) pos.top = std::min(index, n - page);
            PlaceCursor(pos, std::min(pos.top + page - 1, n - 1), rows);
            break;
        case kKeyLeft:
            if (columns > 1) {
                if (pos.c > 0) {
                    --pos.c;
                } else {
                    pos.top = std::max(pos.top - rows, 0);
                }
            } else {
                pos.top = std::max(pos.top - page, 0);
            }
            break;
        case kKeyRight:
            if (columns == 1) {
                if (pos.top + page < n) {
                    pos.top += page;
                    // The new page may be short: with 25 entries, 20 rows and the cursor on row
                    // 10, top becomes 20 and the cursor goes to entry 24 on row 4.
                    if (IndexOf(pos, rows) > n - 1) PlaceCursor(pos, n - 1, rows);
                }
            } else if (pos.c < columns - 1) {
                // Moves only if the next column holds at least one entry; a column shorter than
                // the current row puts the cursor on the last entry.
                if (pos.top + (pos.c + 1) * rows < n) {
                    ++pos.c;
                    if (IndexOf(pos, rows) > n - 1) PlaceCursor(pos, n - 1, rows);
                }
            } else if (pos.top + page < n) {
                pos.top += rows;
                if (IndexOf(pos, rows) > n - 1) PlaceCursor(pos, n - 1, rows);
            }
            break;
        default:  // Enter and any other key: the position as it is
            break;
    }
}

int BigNav(KeyCode key, int& r, int& c) {
    PaneState& ps = gPanes.pane[gPanes.current];
    const int n = static_cast<int>(CurrentFileCount());
    const int rows = std::max(FileWindowRows(ps), 1);
    const int columns = std::max(ps.columns, 1);
    FilePagePosition pos{ps.top, r, c};
    const int oldTop = ps.top;
    const int oldIndex = IndexOf(pos, rows);
    StepFileCursor(key, pos, n, rows, columns);
    int index = IndexOf(pos, rows);
    ps.cursor = index;
    // One place past the end is what remains when the last entry has left the list, so it is
    // corrected with one step up. Anything further is treated as a fault.
    if (index == n && n != 0) {
        StepFileCursor(kKeyUp, pos, n, rows, columns);
        index = IndexOf(pos, rows);
    } else if (index > n) {
        ReportCursorFault(__LINE__, index, n);
        pos.top = std::max(n - ps.entriesPerPage, 0);
        PlaceCursor(pos, std::max(n - 1, 0), rows);
        index = IndexOf(pos, rows);
    }
    ps.top = pos.top;
    r = pos.r;
    c = pos.c;
    // If nothing has moved, no cell is drawn, yet FinishMove still runs; ToggleAutoview uses this
    // with kKeyNone after drawing the page itself.
    if (pos.top != oldTop || key == kKeyEnter || n == 0) {
        DrawFilePage(r, c);
    } else if (index != oldIndex) {
        // top is unchanged in this branch, so the old place can be counted from it. That cell is
        // rewritten in its own colours, or blanked if its entry is gone, and then the new one gets
        // the bar.
        const int oldK = oldIndex - pos.top;
        const int oldRow = ps.topRow + oldK % rows;
        const int oldColumn = ps.firstTextColumn + oldK / rows * ps.columnWidth;
        ScreenOutputLock lock;
        DrawFileCell(oldRow, oldColumn, 0, ps.cellWidth, false);
        DrawFileCell(ps.topRow + r, ps.firstTextColumn + c * ps.columnWidth, gColours.barColour,
                     ps.cellWidth, true);
    }
    FinishMove(ps, index, n);
    return index;
}

void MoveCursorTo(int& r, int& c, int target, int current) {
    PaneState& ps = gPanes.pane[gPanes.current];
    const int n = static_cast<int>(CurrentFileCount());
    const int rows = std::max(FileWindowRows(ps), 1);
    const int columns = std::max(ps.columns, 1);
    FilePagePosition pos{ps.top, r, c};
    target = std::min(target, n - 1);
    // r and c may be out of step with current, so the start is made consistent first: a cursor off
    // the page starts a new page, one on it gets its cell worked out again.
    if (current < ps.top || current >= ps.top + ps.entriesPerPage) {
        pos = FilePagePosition{std::max(current, 0), 0, 0};
    } else if (IndexOf(pos, rows) != current) {
        PlaceCursor(pos, current, rows);
    }
    // A target above the page becomes its first entry, and the stepping below has nothing left to
    // do.
    if (target < pos.top) {
        pos.top = std::max(target, 0);
        pos.r = pos.c = 0;
    }
    // Step by step as Down would go, so the page ends where Down would have left it.
    for (int i = IndexOf(pos, rows); i < target;) {
        StepFileCursor(kKeyDown, pos, n, rows, columns);
        const int next = IndexOf(pos, rows);
        // Ends the loop if a step no longer moves the cursor.
        if (next == i) break;
        i = next;
    }
    ps.top = pos.top;
    r = pos.r;
    c = pos.c;
    DrawFilePage(r, c);
    FinishMove(ps, std::max(IndexOf(pos, rows), 0), n);
}
