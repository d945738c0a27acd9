#pragma once
// The work of Prune without its screen: the files and directories of a branch deleted from
// the disk, deepest directories first, and each deletion brought into the tree at once, so
// that the tree matches what is left on the disk wherever the work stops (a failure, Esc). It
// never follows a link and never enters another file system mounted inside the branch.

#include <cstddef>
#include <functional>

#include "core/model.h"
#include "platform/branch_eraser.h"
#include "platform/errors.h"

struct PruneHooks {
    // Before each directory's files.
    std::function<void(const SubdirInfo* dir)> showDirectory;
    // A failure on a directory (its files, or its removal) to report.
    std::function<void(const SubdirInfo* dir, ErrorCode code)> report;
    // Asked between entries: true stops the work (Esc).
    std::function<bool()> cancelled;
};

struct PruneOutcome {
    // The result of the last directory worked on: 0, or the failure that left it in place.
    ErrorCode lastResult = kNoError;
    bool cancelled = false;
    size_t failures = 0;  // directories left in place by a failure (the last one included)
    size_t filesDeleted = 0;
    size_t directoriesRemoved = 0;
};

// Deletes the branch under `top` (top's own files too, not top itself). force: the Prune
// force choice; with read-only covered, read-only directories of the branch are made
// writable first. A directory whose files cannot all be deleted, or that is a mount point
// (reported as "in use") or below one, stays with what is left in it; the work goes on with
// the next directory up, and stops at the first directory that cannot be removed.
PruneOutcome PruneNodes(SubdirInfo* top, int force, const PruneHooks& hooks);

// The files of one directory, the eraser having entered it: each deleted file's record marked
// deleted at once (its directory's and drive's counters follow), the array freed when all are
// gone. 0, or the code of the file that could not be deleted; `stopped` when cancelled.
ErrorCode DeleteDirectoryFiles(BranchEraser& eraser, SubdirInfo* dir, const PruneHooks& hooks,
                               bool& stopped, size_t& deleted);
