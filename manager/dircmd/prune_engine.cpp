/*
 * Empties a branch of the disk and keeps the tree in step with it. PruneNodes opens the eraser on
 * the top directory, lists the branch in tree order and walks that list backwards, so that a
 * directory comes up after the ones below it. The eraser has to enter a directory before
 * DeleteDirectoryFiles runs, because files are deleted there by bare name. A directory's node
 * leaves the tree only once the directory is off the disk.
 */
#include "manager/dircmd/prune_engine.h"

#include <string>
#include <vector>

#include "core/tree.h"
#include "manager/dircmd/directory_commands.h"
#include "platform/fs.h"

namespace {

// How many files go between two looks at the keyboard.
constexpr size_t kFilesPerCancelCheck = 32;

// What is already missing counts as deleted, so its record or node still leaves the tree.
bool Gone(ErrorCode rc) {
    return rc == kErrFileNotFound || rc == kErrPathNotFound;
}

bool CoversReadOnly(int force) {
    return force == kPruneForceReadOnly || force == kPruneForceAll;
}

// Collected before anything is deleted, because the walk in PruneNodes frees nodes and could not
// follow their links afterwards. The level test ends the branch: with top at level 2, the first
// node at level 2 or less stops it.
std::vector<SubdirInfo*> BranchNodes(SubdirInfo* top) {
    std::vector<SubdirInfo*> nodes{top};
    for (SubdirInfo* n = top->firstChild; n && n->level > top->level; n = NextInTreeOrder(n))
        nodes.push_back(n);
    return nodes;
}

void Report(const PruneHooks& hooks, const SubdirInfo* dir, ErrorCode rc) {
    if (hooks.report) hooks.report(dir, rc);
}

void Failed(PruneOutcome& out, ErrorCode rc) {
    out.lastResult = rc;
    ++out.failures;
}

}  // namespace

ErrorCode DeleteDirectoryFiles(BranchEraser& eraser, SubdirInfo* dir, const PruneHooks& hooks,
                               bool& stopped, size_t& deleted) {
    stopped = false;
    if (dir->files.empty()) return kNoError;
    size_t sinceCheck = 0;
    for (FileEntry& e : dir->files) {
        if (e.IsDeleted()) continue;
        // Asked before the 32nd, 64th and so on; a directory with fewer files relies on the check
        // in PruneNodes.
        if (++sinceCheck == kFilesPerCancelCheck) {
            sinceCheck = 0;
            if (hooks.cancelled && hooks.cancelled()) {
                stopped = true;
                return kNoError;
            }
        }
        ErrorCode rc = eraser.DeleteFile(e.Name());
        if (rc != kNoError && !Gone(rc)) return rc;
        MarkRecordDeleted(e);
        ++deleted;
    }
    // Reached only when no file failed and nobody cancelled; the early returns keep the array, so
    // the remaining files stay listed.
    dir->files.Release();  // records and counters
    return kNoError;
}

PruneOutcome PruneNodes(SubdirInfo* top, int force, const PruneHooks& hooks) {
    PruneOutcome out;
    BranchEraser eraser;
    const std::string topPath = top->FullPath();
    if (ErrorCode rc = eraser.Open(topPath)) {
        Report(hooks, top, rc);
        Failed(out, rc);
        return out;
    }
    const std::vector<SubdirInfo*> nodes = BranchNodes(top);
    // A read-only directory keeps its entries: with read-only covered, every one of the
    // branch is made writable before anything below it goes.
    if (CoversReadOnly(force)) {
        for (SubdirInfo* n : nodes) {
            if (!(n->attributes & kAttrReadOnly)) continue;
            // A failure here is not counted: the attribute stays set and the deletion pass below
            // meets the directory again.
            if (eraser.Enter(n->FullPath()) == kNoError && eraser.MakeWritable() == kNoError)
                n->attributes &= static_cast<uint16_t>(~kAttrReadOnly);
        }
    }
    // The test comes before the decrement, so the unsigned index cannot wrap: three nodes are
    // visited as 2, 1, 0, and 0 is top.
    for (size_t i = nodes.size(); i-- > 0;) {
        SubdirInfo* node = nodes[i];
        if (hooks.cancelled && hooks.cancelled()) {
            out.cancelled = true;
            break;
        }
        if (hooks.showDirectory) hooks.showDirectory(node);
        const std::string path = node->FullPath();
        ErrorCode rc = eraser.Enter(path);
        if (rc == kErrNotSameDevice) {
            // Another file system: left as it is. Its mount point is reported (as a directory
            // in use, which it is); what lies below it goes unmentioned.
            const bool mountPoint =
                node->parent == top ||
                (node->parent && eraser.Reach(node->parent->FullPath()) == kNoError);
            rc = kErrCurrentDirectory;
            if (mountPoint) Report(hooks, node, rc);
            Failed(out, rc);
            continue;
        }
        if (rc != kNoError) {
            Report(hooks, node, rc);
            Failed(out, rc);
            continue;
        }
        bool stopped = false;
        rc = DeleteDirectoryFiles(eraser, node, hooks, stopped, out.filesDeleted);
        if (stopped) {
            out.cancelled = true;
            break;
        }
        // A success overwrites an earlier failure's code; only the failures count remembers it.
        out.lastResult = rc;
        if (rc != kNoError) {
            Report(hooks, node, rc);
            Failed(out, rc);
            continue;
        }
        if (node == top) break;
        rc = eraser.RemoveDirectory(path);
        if (rc != kNoError && !Gone(rc)) {
            Report(hooks, node, rc);
            Failed(out, rc);
            break;
        }
        // The node is gone after this call; the entries still to visit come earlier in the list
        // and are not below it.
        DeleteDirectoryNode(node);
        ++out.directoriesRemoved;
    }
    return out;
}
