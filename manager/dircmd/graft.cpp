// Alt+G of the directory window: a branch moved under another directory of its drive.

#include <algorithm>
#include <cctype>
#include <string>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/dircmd/command_area.h"
#include "manager/dircmd/directory_commands.h"
#include "manager/fileops/dest_path.h"
#include "manager/fileops/path_fit.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/prompt.h"
#include "screen/screen.h"

namespace {

constexpr int kBranchColumn = 14;
constexpr int kToColumn = 10;
constexpr int kFieldColumn = 14;
constexpr int kPointKeyColumn = 31;
constexpr std::string_view kCannotGraftHere = "Error: Cannot graft to this directory";

// The deepest directory of the tree on the way to `path` (at least the drive's root).
SubdirInfo* DeepestLoggedAncestor(DiskInfo* disk, std::string path) {
    while (path.size() > 3) {
        path.resize(std::max<size_t>(path.find_last_of('\\'), 2));
        if (path.size() == 2) path += '\\';
        if (SubdirInfo* node = FindPathNode(path, nullptr, true)) return node;
    }
    return disk->root;
}

}  // namespace

int GraftDirectory(SubdirInfo* dir, TreePosition& pos) {
    DiskInfo* disk = dir->disk;
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "GRAFT branch:");
    WriteHotText(gScreen.barRow1, kBranchColumn,
                 ShortenPath(dir->FullPath(), kScreenColumns - kBranchColumn));
    WritePromptText(gScreen.barRow2, kToColumn, "to:");
    WritePromptText(gScreen.barRow3, 0, "Enter destination path         F2 point");
    WriteHotText(gScreen.barRow3, kPointKeyColumn, "F2");
    DrawHintLine(kHintHistory);
    SetCursorPos(gScreen.barRow2, kFieldColumn);
    if (dir->IsRoot()) {
        ShowErrorLine("Error: Cannot graft the root directory");
        return 0;
    }
    std::string dest;
    const int found = AskDestPath(dest, kDestGraft);
    if (found == kDestCancelled) return 0;
    const char letter = disk->driveLetter;
    // The destination's directory: without the trailing "\", except on a root.
    std::string destDir = dest;
    if (destDir.size() > 3 && destDir.back() == '\\') destDir.pop_back();
    const std::string oldPath = dir->FullPath();
    if (found != kDestExists || dest.empty() ||
        std::toupper(static_cast<unsigned char>(dest[0])) != letter ||
        IsAtOrBelow(destDir, oldPath)) {
        ShowErrorLine(kCannotGraftHere);
        return 0;
    }

    SortAndThreadTree(disk->root);
    BuildTreeLines();
    DrawTreeLines(pos.top);
    SubdirInfo* target = FindPathNode(destDir, nullptr, true);
    // A destination the tree lists without its subdirectories gets them first, so that the
    // branch joins them rather than standing for them.
    if (target && !target->expanded && !target->firstChild) LogBelow(kLogOneLevel, target);
    const std::string newPath = dest + std::string(dir->name());
    if (ErrorCode rc = MovePath(oldPath, newPath)) {
        ReportError(letter, rc);
        return 0;
    }
    if (target) {
        GraftSubtree(dir, target);
        FollowMovedPaths(disk, oldPath, dir->FullPath());
    } else {
        // Moved into a part of the drive that is not logged: the branch leaves the tree, and
        // the directory it went into is listed where its drive's tree knows its parent's
        // subdirectories.
        DeleteDirectoryNode(dir);
        SubdirInfo* known = DeepestLoggedAncestor(disk, destDir);
        if (known->expanded) RefreshSubdirectories(known);
        KeepPathsInTree(disk);
    }
    RedrawOtherPane(disk);
    return 1;
}
