// The frame of the main screen, the column lines of the file windows, showing the current
// directory, and the split screen.

#include <algorithm>
#include <string>

#include "core/filespec.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirwin/clock_drawing.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/process/process_globals.h"
#include "platform/fs.h"
#include "screen/box_chars.h"
#include "screen/command_bar.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

constexpr int kLastColumn = kScreenColumns - 1;
constexpr int kMiddleColumn = 39;
constexpr int kPaneTitleWidth = 38;
constexpr int kNameFieldRow = 19;
constexpr int kNameFieldColumn = 61;
constexpr int kNameFieldWidth = 17;
constexpr int kDirBytesRow = 20;
constexpr int kDirBytesColumn = 67;
constexpr char kNoBytesText[] = "          0";
constexpr char kNotLoggedText[] = "Dir Not Logged";

struct ValueCells {
    int row, column, count;
};
// Cells of the statistics panel that hold values and take the highlight colour. Each field ends at
// column 77, for example 65 + 13 - 1 or 67 + 11 - 1. The last entry is the directory name field
// and has to match the kNameField constants above.
constexpr ValueCells kValueCells[] = {
    {2, 65, 13},  {4, 65, 13},  {6, 67, 11},  {8, 59, 19},  {10, 67, 11}, {11, 67, 11},
    {13, 67, 11}, {14, 67, 11}, {16, 67, 11}, {17, 67, 11}, {20, 67, 11}, {19, 61, 17},
};

// Supplies the word in a pane title. The default covers the plain directory view and any mode
// without a word of its own.
std::string ViewName(ViewMode mode) {
    switch (mode) {
        case ViewMode::kArchive:
            return "archive";
        case ViewMode::kBranch:
            return "branch";
        case ViewMode::kShowall:
            return "showall";
        case ViewMode::kGlobal:
            return "global";
        default:
            return "directory";
    }
}

// Sets both copies of the flag in one step, so that the command bar and the panes agree. Call it
// before drawing, since the drawing code chooses its columns by this flag.
void SetSplitFlag(bool split) {
    ScreenOutputLock lock;  // the clock reads the flag under the same lock
    gPanes.split = split;
    gCommandBar.split = split;
}

// Walks the whole tree in order until a path matches. Null means no disk, no tree or no such
// directory, and SwitchPanes then falls back to the root.
SubdirInfo* FindNodeByPath(DiskInfo* disk, const std::string& path) {
    if (!disk || !disk->root) return nullptr;
    for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) {
        if (NodePathIs(n, path, false)) return n;
    }
    return nullptr;
}

// Stores the position in the disk's record, separately for each pane, which is where SwitchPanes
// reads it back. The path saved is that of gTree.psiCurrent, so set that first; without a current
// directory the old path stays.
void RememberPosition(int pane, const TreePosition& pos) {
    DiskInfo* disk = gTree.pdiCurrent;
    if (!disk) return;
    disk->treeTop[pane] = static_cast<uint32_t>(pos.top);
    disk->treeRow[pane] = static_cast<uint32_t>(pos.row);
    if (gTree.psiCurrent) disk->savedPath[pane] = gTree.psiCurrent->FullPath();
}

// The order matters: the position can be matched to the tree lines only after they are rebuilt,
// and the drawing uses the corrected top row.
void ShowTreeOfCurrentPane(TreePosition& pos) {
    BuildTreeLines();
    ResyncTreePosition(pos);
    DrawTreeLines(pos.top);
    ShowTreeBar(pos);
}

}  // namespace

// The left-arrow mark after the directory's name in a pane that is not current.
void WriteOtherPaneMark(int pane, const TreePosition& pos, const SubdirInfo* dir) {
    if (!dir) return;
    const int depth = TreeDrawableDepth();
    // The root's name starts at offset 1 and each level adds 3, so level 2 starts at 7. Levels
    // deeper than the drawable depth are drawn at the deepest indent: with a depth of 6, level 9
    // gives 1 + 3 * 6 = 19.
    const int nameStart =
        dir->IsRoot() ? 1 : 1 + 3 * static_cast<int>(std::min<uint32_t>(dir->level, depth));
    const int at = nameStart + TextWidth(dir->name());
    // A name that fills the pane's width leaves no cell for the mark, which is then left out so
    // that it does not land on the frame.
    if (at >= TreeTextWidth()) return;
    WriteText(kFirstTreeRow + pos.row, PaneTextColumn(pane) + at, Cp437Run(kMarkOtherPane),
              gColours.hotColour);
}

// Redraws the frame from an empty area, later parts writing over earlier ones. The rows come from
// the layout stored first, which the other window functions read too. The time on row 0 is wiped
// and not written again here, so a caller that wants it at once calls WriteTimeNow.
void DrawMainFrame(bool withLogo, bool withDivider) {
    ScreenOutputLock lock;
    gTreeWindow.layout = LayoutForLines(gScreen.lineCount);
    const ScreenLayout& layout = gTreeWindow.layout;
    const int lines = layout.lines;
    const int bottom = layout.bottomFrameRow();
    const uint8_t frames = gColours.framesColour;
    const bool split = gPanes.split;
    const std::string track = Cp437Run(gScreen.scrollTrack);
    const std::string vertical = Cp437Run(kBoxVertical);

    ClearBox(0, 0, bottom, kLastColumn, frames);
    SetTextAttr(frames);
    WriteText(1, 0, BoxLine(kBoxTopLeft, kScreenColumns - 2, kBoxTopRight), frames);
    for (int row = kFirstTreeRow; row <= lines - 5; ++row) {
        WriteText(row, 0, track, frames);
        if (split) {
            WriteText(row, kMiddleColumn, vertical, frames);
            WriteText(row, kSplitPaneColumn, track, frames);
            // Without a split the rows of the statistics panel bring the right edge with them. In
            // a split this loop draws it down to row 20, and DrawStatsPanel continues it on taller
            // screens.
            if (row <= kStatsPanelLastRow) WriteText(row, kLastColumn, vertical, frames);
        }
    }
    if (split) {
        WriteText(1, kMiddleColumn, Cp437Run(kBoxTeeDown), frames);
        DrawPaneTitle(0);
        DrawPaneTitle(1);
    }
    WriteText(bottom, 0, BoxLine(kBoxBottomLeft, kScreenColumns - 2, kBoxBottomRight), frames);
    // The panes' bottom corners meet in the middle, under trees and file windows alike.
    if (split) {
        WriteText(bottom, kMiddleColumn, Cp437Run(kBoxBottomRight) + Cp437Run(kBoxBottomLeft),
                  frames);
    }
    // Drawn before the divider because the panel's left edge crosses the divider row; the
    // divider's end piece then replaces that cell with a junction.
    DrawStatsPanel();
    if (withDivider) {
        const int divider = layout.dividerRow();
        if (split) {
            // One piece is 38 cells and two ends, 40 in all, so the two copies fill columns 0 to
            // 39 and 40 to 79.
            const std::string piece = BoxLine(kBoxTeeRight, kPaneTitleWidth, kBoxTeeLeft);
            WriteText(divider, 0, piece, frames);
            WriteText(divider, kSplitPaneColumn, piece, frames);
        } else {
            WriteText(divider, 0, BoxLine(kBoxTeeRight, kTreeTextWidth, kBoxTeeLeft), frames);
        }
    }
    if (!split) {
        // DrawStatsPanel has just written these rows in the frame colour, so the recolouring has
        // to follow it.
        for (const ValueCells& cells : kValueCells) {
            RecolourCells(cells.row, cells.column, gColours.hotColour, cells.count);
        }
        const bool logoMethod =
            gLogSettings.logMethod == kLogTreeOnly || gLogSettings.logMethod == kLogFullDisk;
        // The logo comes after the divider because it clears the tree area and replaces the
        // divider's ends.
        if (withLogo && logoMethod) DrawLogo();
    }
    SetTextAttr(gColours.hotColour);
    if (withLogo) DrawCommandBar(KeyModifier::kNone, true);
}

// Writes a title such as "<directory: *.*>" on row 1 and fills the rest of the pane's 38 cells
// with the frame line. That title has 16 cells, so in pane 0 it takes columns 1 to 16 and the line
// columns 17 to 38. A longer title is cut at 38 cells and loses its closing bracket.
void DrawPaneTitle(int pane) {
    const PaneState& ps = gPanes.pane[pane];
    // A colour of 0 means that the pane has none of its own yet.
    const uint8_t frames = ps.colour ? ps.colour : gColours.framesColour;
    const int column = pane * kSplitPaneColumn + 1;
    std::string head;
    if (ps.fileWindowOpen) {
        head = ps.taggedOnly ? "<*" : "<";
        head += ViewName(ps.viewMode);
        head += ": ";
    } else {
        head = "<tree: ";
    }
    const std::string spec = ps.fileSpecDisplay;
    std::string title = head + spec + ">";
    const int length = TextWidth(title);
    ScreenOutputLock lock;
    if (length < kPaneTitleWidth) {
        WriteText(1, column + length, Cp437Run(kBoxHorizontal, kPaneTitleWidth - length), frames);
    }
    WriteTextUtf8(1, column, FitText(title, std::min(length, kPaneTitleWidth)), frames);
    if (pane == gPanes.current) {
        const int specColumn = column + static_cast<int>(head.size());
        // Only the part of the file specification that is still visible is recoloured. The head is
        // plain ASCII, so its byte count is also its width: "<*directory: " takes 13 cells and
        // leaves at most 25.
        const int specCells = std::min<int>(
            TextWidth(spec), std::max(0, kPaneTitleWidth - static_cast<int>(head.size())));
        if (specCells > 0) RecolourCells(1, specColumn, gColours.hotColour, specCells);
    }
}

// Draws or removes the lines between the name columns. Format 3 has lines at 19 and 38, format 2
// one at 29; a split pane is narrower and keeps only the line at 19 for format 3.
void DrawColumnLines(int format, bool largeWindow) {
    if (!gSettings.linesBetweenNames) return;
    const ScreenLayout& layout = gTreeWindow.layout;
    const bool split = gPanes.split;
    const int offset = (split && gPanes.current == 1) ? kSplitPaneColumn : 0;
    const int firstRow = largeWindow ? kFirstTreeRow : layout.smallWindowTop;
    const int topLine = firstRow - 1;
    const int bottomLine = layout.bottomFrameRow();
    const uint8_t frames = gColours.framesColour;
    const std::string line = Cp437Run(kBoxHorizontal);
    ScreenOutputLock lock;
    // Without a junction the plain frame line is written, which removes what an earlier format
    // left in that column.
    auto ends = [&](int column, bool junction) {
        WriteText(topLine, offset + column, junction ? Cp437Run(kBoxTeeDown) : line, frames);
        WriteText(bottomLine, offset + column, junction ? Cp437Run(kBoxTeeUp) : line, frames);
    };
    ends(19, format == 3);
    if (!split) ends(38, format == 3);
    ends(29, format == 2 && !split);
    // In a split, format 3 becomes 2 and still passes the test for lines further down, while
    // format 2 becomes 1 and draws none.
    const int f = split ? format - 1 : format;
    // A large window has its junctions on row 1, but the top line of a small window is the
    // divider, so the calls above do not reach row 1 and it is cleaned here.
    if (f == 0 && !largeWindow) {
        for (int column : {19, 38, 29}) WriteText(1, offset + column, line, frames);
    }
    if (f == 2 || f == 3) {
        for (int row = firstRow; row <= layout.lines - 5; ++row) {
            if (format == 3) {
                WriteText(row, offset + 19, Cp437Run(kBoxVertical), frames);
                if (!split) WriteText(row, offset + 38, Cp437Run(kBoxVertical), frames);
            } else {
                WriteText(row, offset + 29, Cp437Run(kBoxVertical), frames);
            }
        }
    }
}

// Shows the name, path and files of gTree.psiCurrent. A directory whose files have not been read
// gets a zero byte count and a note in an emptied file window; one that has been read is left to
// the hook, if one is set.
void ShowCurrentDirectory() {
    const SubdirInfo* dir = gTree.psiCurrent;
    if (!dir) return;
    const bool split = gPanes.split;
    const uint8_t hot = gColours.hotColour;
    if (!split) {
        WriteTextUtf8(kNameFieldRow, kNameFieldColumn, FitText(dir->name(), kNameFieldWidth), hot);
    }
    ShowPathLine();
    if (dir->filesRead) {
        if (gTreeWindow.hooks.drawSmallFileWindow) gTreeWindow.hooks.drawSmallFileWindow();
        return;
    }
    if (!split) WriteText(kDirBytesRow, kDirBytesColumn, kNoBytesText, hot);
    const ScreenLayout& layout = gTreeWindow.layout;
    const int column = PaneTextColumn(gPanes.current);
    ScreenOutputLock lock;
    ClearBox(layout.smallWindowTop, column, layout.smallWindowLast, column + TreeTextWidth() - 1,
             gColours.normalColour);
    WriteText(layout.smallWindowTop, column, kNotLoggedText, gColours.normalColour);
}

// Makes the directory on the highlighted tree line the current one. When the lookup finds nothing,
// the old directory and the screen stay as they are. The assignment comes before RememberPosition
// and ShowCurrentDirectory because both read gTree.psiCurrent.
void TakeDirectoryUnderBar(const TreePosition& pos) {
    SubdirInfo* dir = FindPathFromPos(pos.line(), kLookupTreeScrollBar, __LINE__);
    if (!dir) return;
    gTree.psiCurrent = dir;
    RememberPosition(gPanes.current, pos);
    ShowTreeBar(pos);
    ShowCurrentDirectory();
}

// Both panes start on the same disk, directory and file specification, with pane 0 current and
// pane 1 showing its tree. Without a disk or a current directory nothing changes.
void SplitScreenOn(TreePosition& pos) {
    DiskInfo* disk = gTree.pdiCurrent;
    SubdirInfo* dir = gTree.psiCurrent;
    if (!disk || !dir) return;
    SetSplitFlag(true);
    PaneState& first = gPanes.pane[0];
    PaneState& second = gPanes.pane[1];
    first.disk = second.disk = disk;
    first.path = second.path = dir->FullPath();
    second.fileSpec = first.fileSpec;
    second.fileSpecDisplay = first.fileSpecDisplay;
    second.treeTop = first.treeTop = pos.top;
    second.fileWindowOpen = false;
    RememberPosition(0, pos);
    // Pane 1 needs a stored position too, since the first SwitchPanes loads it from the disk
    // record.
    RememberPosition(1, pos);

    DrawMainFrame(false, true);
    DrawCommandBar(gKeyboard.ModifierLatch, true);
    // Pane 1 is made current for a moment so that its tree is built and drawn on the right-hand
    // side.
    gPanes.current = 1;
    BuildTreeLines();
    ResyncTreePosition(pos);
    DrawTreeLines(pos.top);
    gPanes.current = 0;
    // The mark must be written while pos still holds pane 1's position; the next call adjusts pos
    // for pane 0.
    WriteOtherPaneMark(1, pos, dir);
    ShowTreeOfCurrentPane(pos);
    ShowCurrentDirectory();
}

// Stores the state of the pane being left, loads that of the other one and draws its tree. Returns
// true when the entered pane has its file window open; its tree is then not drawn, and showing the
// window is left to the caller.
bool SwitchPanes(TreePosition& pos) {
    const int from = gPanes.current;
    const int to = 1 - from;
    // This is the pane being left, which can be the one on either side of the screen.
    PaneState& left = gPanes.pane[from];
    DiskInfo* disk = gTree.pdiCurrent;
    left.disk = disk;
    left.path = gTree.psiCurrent ? gTree.psiCurrent->FullPath() : std::string();
    left.treeTop = pos.top;
    left.colour = gColours.hotColour;
    left.treeLineCount = disk ? static_cast<int32_t>(disk->treeLineCount) : 0;
    RememberPosition(from, pos);
    // A pane that shows its tree exchanges the highlight bar for the arrow mark while it is still
    // the current pane.
    if (!left.fileWindowOpen) {
        RemoveTreeBar(pos);
        WriteOtherPaneMark(from, pos, gTree.psiCurrent);
    }

    gPanes.current = static_cast<uint16_t>(to);
    PaneState& entered = gPanes.pane[to];
    if (entered.disk && entered.disk != disk) {
        gTree.pdiCurrent = entered.disk;
        // A pseudo drive or an unmapped letter keeps the old default drive.
        if (entered.disk->driveLetter != '$') SetDefaultDisk(entered.disk->driveLetter);
    }
    disk = gTree.pdiCurrent;
    if (entered.colour) gColours.hotColour = entered.colour;
    pos.top = disk ? static_cast<int>(disk->treeTop[to]) : 0;
    pos.row = disk ? static_cast<int>(disk->treeRow[to]) : static_cast<int>(gTree.highlightBarRow);
    // The remembered directory may no longer be in the tree. The pane then goes to the root and
    // its file window counts as closed, so the function returns false.
    SubdirInfo* dir = FindNodeByPath(disk, entered.path);
    if (!dir) {
        dir = disk ? disk->root : nullptr;
        entered.fileWindowOpen = false;
    }
    gTree.psiCurrent = dir;
    BuildTreeLines();
    ResyncTreePosition(pos);
    // Both titles are redrawn because the highlighted file specification moves from one to the
    // other.
    DrawPaneTitle(0);
    DrawPaneTitle(1);
    if (entered.fileWindowOpen) return true;
    DrawTreeLines(pos.top);
    ShowTreeBar(pos);
    return false;
}

// Goes back to one pane and keeps the current one, whichever side it is on. What was pane 1
// becomes pane 0, since the single screen uses pane 0.
void SplitScreenOff(TreePosition& pos) {
    for (PaneState& ps : gPanes.pane) {
        ps.cursor = 0;
        ps.top = 0;
    }
    if (gPanes.current == 1) {
        // A pane moves with its parsed file specification, not only its text.
        std::swap(gPanes.pane[0], gPanes.pane[1]);
        SwapPaneFilespecs();
        gPanes.current = 0;
        // The match bits follow the file specifications, which changed places.
        for (DiskInfo* d = gTree.firstDisk; d; d = d->next == gTree.firstDisk ? nullptr : d->next) {
            RecountMatches(d);
        }
    }
    gPanes.pane[1].fileWindowOpen = false;
    SetSplitFlag(false);
    // The positions in the disk record did not change places with the panes, so the kept position
    // is written for pane 0.
    RememberPosition(0, pos);
    DrawCommandBar(gKeyboard.ModifierLatch, true);
    DrawMainFrame(false, true);
    DrawStatsTitles();
    ShowTreeOfCurrentPane(pos);
    ShowCurrentDirectory();
    WriteDateNow();
    // DrawMainFrame wiped row 0, and DrawClock would leave the time blank until its text changes.
    WriteTimeNow();
}
