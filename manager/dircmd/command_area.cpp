/*
 * Gives the directory commands their text, error and yes/no routines, and repairs what the panes
 * hold when a drive's tree changes. DropListsOfBranch has to run before records are removed, as it
 * reads their owners. Once the tree is changed, FollowMovedPaths or KeepPathsInTree corrects the
 * stored paths, and RedrawOtherPane comes last because it finds the other pane's directory by its
 * path.
 */
#include "manager/dircmd/command_area.h"

#include <algorithm>
#include <string>

#include "core/logging.h"
#include "core/tree.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kErrorEnterColumn = 73;
constexpr int kErrorOkColumn = 77;

}  // namespace

void WriteFramesText(int row, int column, std::string_view utf8) {
    WriteTextUtf8(row, column, utf8, gColours.framesColour);
}

void WriteHotText(int row, int column, std::string_view utf8) {
    WriteTextUtf8(row, column, utf8, gColours.hotColour);
}

void ShowErrorLine(std::string_view message) {
    const int row = gScreen.barRow3;
    ClearBox(row, 0, row, kScreenColumns - 1, gColours.framesColour);
    WriteFramesText(row, 0, message);
    WriteHotText(row, kErrorEnterColumn, kEnterPicture);
    WriteFramesText(row, kErrorOkColumn, "ok");
    Beep();
    ReadKey(false, false);
}

KeyCode ReadYesNo() {
    for (;;) {
        const KeyCode key = ReadKey(true, true);
        if (key == 'Y' || key == 'N' || key == kKeyEsc) return key;
    }
}

bool IsAtOrBelow(std::string_view path, std::string_view top) {
    if (path.size() < top.size() || !NamesEqualNoCase(path.substr(0, top.size()), top))
        return false;
    return path.size() == top.size() || top.back() == '\\' || path[top.size()] == '\\';
}

void FollowMovedPaths(DiskInfo* disk, std::string_view oldPath, std::string_view newPath) {
    auto follow = [&](std::string& path) {
        // Moving C:\A to C:\B\A turns C:\A\X into C:\B\A\X; the tail is copied from the old path.
        if (IsAtOrBelow(path, oldPath)) path = std::string(newPath) + path.substr(oldPath.size());
    };
    for (int p = 0; p < kPaneCount; ++p) {
        if (gPanes.pane[p].disk == disk) follow(gPanes.pane[p].path);
        follow(disk->savedPath[p]);
    }
}

void KeepPathsInTree(DiskInfo* disk) {
    auto keep = [disk](std::string& path) {
        if (path.size() < 3 || path[0] != disk->driveLetter) return;
        // With C:\A\B gone and C:\A in the tree, one cut is enough. If C:\A is gone too, the next
        // cut leaves C:, which gets its backslash back, and the length of 3 ends the loop without
        // a lookup.
        while (path.size() > 3 && !FindPathNode(path, nullptr, true)) {
            const size_t cut = path.find_last_of('\\');
            path.resize(std::max<size_t>(cut, 2));
            if (path.size() == 2) path += '\\';
        }
    };
    for (int p = 0; p < kPaneCount; ++p) {
        if (gPanes.pane[p].disk == disk) keep(gPanes.pane[p].path);
        keep(disk->savedPath[p]);
    }
}

bool DropListsOfBranch(const SubdirInfo* top) {
    auto inBranch = [top](const SubdirInfo* dir) {
        for (; dir; dir = dir->parent)
            if (dir == top) return true;
        return false;
    };
    bool closedOther = false;
    for (int p = 0; p < kPaneCount; ++p) {
        PaneState& ps = gPanes.pane[p];
        const bool holds = std::any_of(ps.fileList.entries.begin(), ps.fileList.entries.end(),
                                       [&](const FileEntry* e) { return inBranch(e->Owner()); });
        if (!holds) continue;
        ps.fileList = FileList();
        if (p != gPanes.current && ps.fileWindowOpen) {
            ps.fileWindowOpen = false;
            // The window is closed in either case, but a redraw is asked for only while the screen
            // is split.
            closedOther = gPanes.split;
        }
    }
    return closedOther;
}

void RedrawOtherPane(DiskInfo* disk) {
    if (!gPanes.split || !disk) return;
    const int other = 1 - gPanes.current;
    PaneState& ps = gPanes.pane[other];
    if (ps.disk != disk) return;
    BuildPaneTreeLines(other, disk);
    SubdirInfo* dir = ps.path.empty() ? disk->root : FindPathNode(ps.path, nullptr, true);
    if (!dir || dir->disk != disk) dir = disk->root;
    int line = -1;
    for (size_t i = 0; i < ps.treeLines.size() && line < 0; ++i)
        if (ps.treeLines[i].dir == dir) line = static_cast<int>(i);
    TreePosition pos{static_cast<int>(disk->treeTop[other]),
                     static_cast<int>(disk->treeRow[other])};
    const int lastRow = gTreeWindow.layout.lastHighlightRow;
    const int h = static_cast<int>(gTree.highlightBarRow);
    if (line >= 0) {
        if (h > 0) {
            pos.row = h;
            pos.top = line - h;
        } else if (line < pos.top) {
            pos.top = line;
            pos.row = 0;
        } else if (line > pos.top + lastRow) {
            pos.top = line - lastRow;
            pos.row = lastRow;
        } else {
            pos.row = line - pos.top;
        }
    }
    disk->treeTop[other] = static_cast<uint32_t>(std::max(0, pos.top));
    disk->treeRow[other] = static_cast<uint32_t>(std::max(0, pos.row));
    ps.treeTop = pos.top;
    if (ps.fileWindowOpen && !ps.smallWindow) return;
    DrawPaneTreeLines(other, pos.top);
    if (line >= 0) WriteOtherPaneMark(other, pos, dir);
}
