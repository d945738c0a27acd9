// Logging a whole drive, one level or a branch below a directory.

#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/scan_internal.h"
#include "core/tree.h"
#include "core/tree_internal.h"
#include "platform/walk.h"

// Builds a drive's directory tree in memory: LogDisk replaces the whole tree of gTree.pdiCurrent,
// while LogBelowWith drops and rescans what lies below one node and hands a root over to LogDisk.
// The method travels in gLogSettings.logMethod, so LogBelowWith and LogBranchFull set it for one
// operation and put it back afterwards. A finished scan must be followed by SortAndThreadTree; an
// abandoned one is cleared away and reported as 0.
void MakeRootCurrent(DiskInfo* disk) {
    if (!disk || !disk->root) return;
    SetDefaultDisk(disk->driveLetter);
    SetCurrentDir(disk->root->FullPath());
}

namespace {

// Drops a node's children (and their files) before it is logged again below.
void DropChildren(SubdirInfo* dir) {
    if (!dir->firstChild) return;
    DeleteSubtreeNodes(dir, true);
    ThreadSubtree(dir);
}

int LogBelowWith(int method, SubdirInfo* dir, bool readOwnFiles) {
    // LogDisk works on gTree.pdiCurrent with the method already in gLogSettings; `method` and
    // `readOwnFiles` are not passed on.
    if (dir->IsRoot()) return LogDisk(false);
    BeginLogOperation();
    int saved = gLogSettings.logMethod;
    gLogSettings.logMethod = method;
    DropChildren(dir);
    int rc = ScanFrom(dir->FullPath(), dir, dir->disk, readOwnFiles);
    // Restored before the result is looked at, so the abandoned return below also leaves the old
    // method in place.
    gLogSettings.logMethod = saved;
    ClearSpinner();
    if (rc == kWalkAbandoned) {
        // Children linked before the walk stopped go too, so no half-read subtree stays below the
        // node.
        DropChildren(dir);
        ReleaseDirectory(dir);
        return 0;
    }
    // Children were linked in the order found; one sort and threading for the whole walk.
    SortAndThreadTree(dir);
    dir->expanded = true;
    MakeRootCurrent(dir->disk);
    return 1;
}

void ZeroEverything(DiskInfo* disk) {
    ZeroDiskCounters(disk);
    disk->treeLineCount = 0;
    disk->slackSpace = 0;
}

}  // namespace

int LogDisk(bool show) {
    DiskInfo* disk = gTree.pdiCurrent;
    if (!disk) return 0;
    BeginLogOperation();
    const int method = gLogSettings.logMethod;
    const bool display = show && !gPanes.split;
    if (display && (method == kLogTreeOnly || method == kLogFullDisk) && gLogUi.drawLogo)
        gLogUi.drawLogo();
    FreeDiskTree(disk);
    SubdirInfo* root = MakeRootNode(disk);
    // psiCurrent may have pointed into the tree just freed, so it moves to the new root before the
    // scan starts.
    gTree.psiCurrent = root;
    disk->treeLineCount = 0;
    disk->dirty = false;
    disk->slackSpace = method == kLogFullDisk ? 1 : 0;
    disk->allocatedBytes = 0;
    if (display && gLogUi.zeroStatistics) gLogUi.zeroStatistics();
    const bool rootFiles =
        method == kLogFullDisk || (method == kLogRootOnly && gLogSettings.logFilesInRoot);
    root->expanded = true;
    root->shown = true;
    int rc = ScanFrom(root->FullPath(), root, disk, rootFiles);
    ClearSpinner();
    if (rc == kWalkAbandoned) {
        ReleaseDirectory(root);
        ZeroEverything(disk);
        ReleaseFreeHeap();
        return 0;
    }
    MakeRootCurrent(disk);
    SortAndThreadTree(root);
    if (show && gLogUi.treeChanged) gLogUi.treeChanged();
    ReleaseFreeHeap();
    return 1;
}

int LogBelow(int method, SubdirInfo* dir) {
    return LogBelowWith(method, dir, false);
}

// Turns the 1 and 0 of the logging routines into 0 and -1; -1 also covers having no current
// directory or drive.
int LogBranchFull() {
    SubdirInfo* dir = gTree.psiCurrent;
    DiskInfo* disk = gTree.pdiCurrent;
    if (!dir || !disk) return -1;
    int savedMethod = gLogSettings.logMethod;
    gLogSettings.logMethod = kLogFullDisk;
    int result = 0;
    if (!dir->IsRoot()) {
        ReleaseDirectory(dir);
        // The directory's own files come from the same read as its subdirectories.
        if (LogBelowWith(kLogFullDisk, dir, true) == 0) result = -1;
    } else {
        ZeroDiskCounters(disk);
        bool savedRootFiles = gLogSettings.logFilesInRoot;
        gLogSettings.logFilesInRoot = true;
        int rc = LogDisk(true);
        gLogSettings.logFilesInRoot = savedRootFiles;
        if (rc == 0) {
            if (disk->root) ReleaseDirectory(disk->root);
            ZeroEverything(disk);
            result = -1;
        }
    }
    gLogSettings.logMethod = savedMethod;
    return result;
}
