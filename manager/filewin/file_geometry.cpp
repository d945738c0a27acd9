// The geometry of the file window for each format, line count and pane, and opening it.

#include <algorithm>

#include "manager/dirwin/layout.h"
#include "manager/dirwin/tree_window.h"
#include "manager/filewin/file_window.h"
#include "screen/screen.h"
#include "screen/scroll_marks.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

// Turns a display format, the split flag and the screen's line count into the numbers a pane is
// drawn with, then paints the window from them. The format yields cell widths and a column count,
// which go into the pane's PaneState together with its origin and page size. Opening a window
// follows a fixed order: the colour first, because the statistics and the cleared box use it, then
// the geometry, then the painting, and the cursor last.
FileWindowState gFileWindow;

// The hooks are cleared too, so showInAutoview has to be wired again after a reset.
void ResetFileWindow() {
    gFileWindow = FileWindowState();
}

namespace {

constexpr int kWideCell = 57;
constexpr int kSplitCell = 38;
constexpr int kOneColumnName = 18;
constexpr int kSplitOneColumnName = 14;
constexpr int kTwentyFourHourWidening = 3;
constexpr int kLabelColumn = 61;
constexpr int kFirstLabelRow = 21;

}  // namespace

FileFormat FileFormatFor(int format, bool split) {
    FileFormat f;
    switch (format) {
        case kFormatLongNames:
            f.cellWidth = split ? kSplitCell : kWideCell;
            f.nameWidth = f.cellWidth - 1;
            break;
        case kFormatOneColumn:
            f.cellWidth = split ? kSplitCell : kWideCell;
            f.nameWidth = (split ? kSplitOneColumnName : kOneColumnName) - gSettings.yearWidening;
            // With yearWidening 2 and the 24-hour clock the unsplit name gets 18 - 2 + 3 = 19
            // columns; split, it gets 14 - 2 = 12 with either clock.
            if (!gSettings.twelveHourClock && !split) f.nameWidth += kTwentyFourHourWidening;
            break;
        case kFormatTwoColumns:
            f.columns = split ? 1 : 2;
            f.cellWidth = split ? 38 : 28;
            // The step is one more than the cell when columns stand side by side: cells of 28
            // start 29 apart, leaving one column between them for the line.
            f.columnStep = split ? 38 : 29;
            f.nameWidth = split ? 19 : 12;
            break;
        case kFormatThreeColumns:
            f.columns = split ? 2 : 3;
            f.cellWidth = 18;
            f.columnStep = 19;
            f.nameWidth = 16;
            break;
        default:  // the Autoview list
            f.cellWidth = 14;
            f.nameWidth = 13;
            break;
    }
    return f;
}

int CurrentFileFormat() {
    if (gFileWindow.autoviewOn) return kFormatAutoview;
    // A stored setting above 3 is capped, so the Autoview format is reached only through
    // autoviewOn.
    return std::min<int>(gSettings.fileDisplay, kFormatThreeColumns);
}

int FileWindowRows(const PaneState& ps) {
    // The division is exact because entriesPerPage was stored as rows * columns; a pane with no
    // geometry yet gives 0.
    return ps.columns > 0 ? ps.entriesPerPage / ps.columns : 0;
}

void SetFileWindowGeometry(int pane, int format) {
    PaneState& ps = gPanes.pane[pane];
    const ScreenLayout layout = LayoutForLines(gScreen.lineCount);
    const bool autoview = format == kFormatAutoview;
    const bool split = gPanes.split && !autoview;
    const bool small = ps.smallWindow && !autoview;
    const FileFormat f = FileFormatFor(format, split);
    // With 25 lines a large window has 19 rows, so three columns make a page of 57 entries.
    // Autoview always takes the large size and ignores the split.
    const int rows = small ? layout.smallWindowRows : layout.lines - kLargeWindowRowsLess;
    ps.leftColumn = (split && pane == 1) ? kSplitPaneLeftColumn : 0;
    ps.topRow = small ? layout.smallWindowTop : kLargeWindowTopRow;
    ps.firstTextColumn = ps.leftColumn + 1;
    ps.columns = std::max(f.columns, 1);
    ps.entriesPerPage = rows * ps.columns;
    ps.columnWidth = f.columnStep;
    ps.cellWidth = f.cellWidth;
}

void OpenFileWindow(int& r, int& c) {
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    const int format = CurrentFileFormat();
    // The working colour of the window: the directory colour or the global colour.
    gColours.hotColour = ViewNormalColour(ps.viewMode);
    ShowFileStats();
    SetFileWindowGeometry(pane, format);
    const int rows = FileWindowRows(ps);
    const int width = gPanes.split ? kSplitTreeTextWidth : kTreeTextWidth;
    {
        ScreenOutputLock lock;
        if (gPanes.split) {
            DrawPaneTitle(pane);
        } else if (gScreen.lineCount > 25) {
            const uint8_t frames = gColours.framesColour;
            WriteText(kFirstLabelRow, kLabelColumn, "Attributes", frames);
            WriteText(kFirstLabelRow + 1, kLabelColumn, "Date", frames);
            WriteText(kFirstLabelRow + 2, kLabelColumn, "Time", frames);
        }
        ClearBox(ps.topRow, ps.firstTextColumn, ps.topRow + rows - 1, ps.leftColumn + width,
                 gColours.hotColour);
        DrawColumnLines(format, !ps.smallWindow);
        DrawScrollTrack(ps.topRow, ps.leftColumn, ps.topRow + rows, gColours.framesColour);
    }
    const int count = static_cast<int>(CurrentFileCount());
    r = c = 0;
    if (ps.cursor != 0) {
        // The list may have shrunk since the cursor was stored. It then goes to the last entry, or
        // to 0 when the list is empty.
        if (ps.cursor >= count) {
            ps.cursor = std::max(count - 1, 0);
            ps.top = 0;
        }
        // MoveCursorTo walks forward from top, so top must not lie beyond the cursor.
        ps.top = std::clamp(ps.top, 0, ps.cursor);
        const int target = ps.cursor;
        MoveCursorTo(r, c, target, ps.top);
        return;
    }
    gScreen.scrollMarkRow[static_cast<int>(ScrollMarkVariant::kFile)][pane] = 0;
    ps.top = 0;
    DrawFilePage(r, c);
    BigNav(kKeyHome, r, c);
}
