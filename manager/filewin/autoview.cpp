// Autoview: a narrow list at the left and the viewer of the highlighted file beside it.

#include <algorithm>
#include <string>

#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/filewin/file_window.h"
#include "screen/box_chars.h"
#include "screen/screen.h"
#include "screen/scroll_marks.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kDividerColumn = 15;
constexpr int kLastColumn = kScreenColumns - 1;

// Serves both directions, saving the pane's layout and putting it back. viewMode is handled by the
// caller, and the file list is left alone, so the pane keeps its entries through the switch.
void CopyGeometry(PaneState& to, const PaneState& from) {
    to.cursor = from.cursor;
    to.top = from.top;
    to.leftColumn = from.leftColumn;
    to.topRow = from.topRow;
    to.firstTextColumn = from.firstTextColumn;
    to.columns = from.columns;
    to.entriesPerPage = from.entriesPerPage;
    to.columnWidth = from.columnWidth;
    to.cellWidth = from.cellWidth;
}

void DrawAutoviewFrame() {
    const int bottom = gScreen.lineCount - 4;
    const uint8_t frames = gColours.framesColour;
    ScreenOutputLock lock;
    WriteText(1, 0, BoxLine(kBoxTopLeft, kLastColumn - 1, kBoxTopRight), frames);
    WriteText(bottom, 0, BoxLine(kBoxBottomLeft, kLastColumn - 1, kBoxBottomRight), frames);
    // The tees replace one character of the finished top and bottom lines, so they have to be
    // written after them.
    WriteText(1, kDividerColumn, Cp437Run(kBoxTeeDown), frames);
    WriteText(bottom, kDividerColumn, Cp437Run(kBoxTeeUp), frames);
    for (int row = 2; row < bottom; ++row) {
        WriteText(row, kDividerColumn, Cp437Run(kBoxVertical), frames);
        WriteText(row, kLastColumn, Cp437Run(kBoxVertical), frames);
    }
    const uint8_t normal = ViewNormalColour(ViewMode::kAutoview);
    ClearBox(2, 1, bottom - 1, kDividerColumn - 1, normal);
    ClearBox(2, kDividerColumn + 1, bottom - 1, kLastColumn - 1, normal);
    DrawScrollTrack(2, 0, bottom, frames);
}

}  // namespace

void ToggleAutoview(int& r, int& c) {
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    int& markRow = gScreen.scrollMarkRow[static_cast<int>(ScrollMarkVariant::kFile)][pane];
    if (!gFileWindow.autoviewOn) {
        AutoviewSaved& saved = gFileWindow.autoview;
        // All of this is saved before viewMode and the geometry change; saved later, it would be
        // Autoview's own layout.
        saved.viewMode = ps.viewMode;
        saved.format = CurrentFileFormat();
        CopyGeometry(saved.geometry, ps);
        saved.scrollMarkRow = markRow;
        const int cursor = ps.cursor;
        ps.viewMode = ViewMode::kAutoview;
        gFileWindow.autoviewOn = true;
        SetFileWindowGeometry(pane, kFormatAutoview);
        DrawAutoviewFrame();
        markRow = 0;
        const int page = ps.entriesPerPage;
        // Moves top only as far as the cursor needs: with 20 entries per page, cursor 50 and top
        // 20, the allowed range is 31 to 50 and top becomes 31.
        ps.top = std::clamp(ps.top, std::max(cursor - page + 1, 0), std::max(cursor, 0));
        r = std::max(cursor - ps.top, 0);
        // The narrow list is treated as one column, so the row is simply the distance from top.
        c = 0;
        DrawFilePage(r, c);
        BigNav(kKeyNone, r, c);  // details, scroll mark and the viewer for the entry
        return;
    }
    const AutoviewSaved& saved = gFileWindow.autoview;
    const int cursor = ps.cursor;
    gFileWindow.autoviewOn = false;
    ps.viewMode = saved.viewMode;
    CopyGeometry(ps, saved.geometry);
    markRow = saved.scrollMarkRow;
    // The saved geometry has just brought back the old cursor; the entry reached in Autoview
    // replaces it.
    ps.cursor = cursor;
    const int page = std::max(ps.entriesPerPage, 1);
    // The saved page stays if it shows that entry; otherwise the entry takes the last place of the
    // page.
    if (cursor < ps.top || cursor >= ps.top + page) ps.top = std::max(cursor - page + 1, 0);
    DrawMainFrame(false, !gPanes.split);
    DrawStatsTitles();
    OpenFileWindow(r, c);
}
