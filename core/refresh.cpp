// Keeping logged directories in step with the disk: an expanded directory's children after
// other programs changed them, and the stale directories file operations left behind.

#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/scan_internal.h"
#include "core/tree.h"
#include "platform/walk.h"

namespace {

SubdirInfo* ChildNamed(SubdirInfo* dir, std::string_view name) {
    for (SubdirInfo* c = dir->firstChild; c; c = c->nextSibling)
        if (c->name() == name) return c;
    return nullptr;
}

bool StillADirectory(const SubdirInfo* node) {
    FileStatus status;
    return QueryPathInfo(node->FullPath(), status) == kNoError &&
           (status.attributes & kAttrDirectory);
}

}  // namespace

int RefreshSubdirectories(SubdirInfo* dir) {
    if (!dir) return 0;
    BeginLogOperation();
    WalkDirectory source;
    std::vector<WalkEntry> entries;
    for (;;) {
        ErrorCode rc = source.Open(dir->FullPath());
        if (rc == kNoError) rc = source.ReadEntries(WalkDetail::kDirectoriesOnly, entries);
        if (rc == kNoError) break;
        if (rc == kErrFileNotFound || rc == kErrPathNotFound || rc == kErrNoMoreFiles) return 0;
        int answer = AnswerWalkError(dir->FullPath(), rc);
        gLogState.lastBoxAnswer = answer;
        if (answer == kLogAnswerRetry) continue;
        return answer == kLogAnswerSkip ? 0 : -1;
    }
    // New directories (only direct children are compared, so a new name that equals a deeper
    // directory's name is still added).
    for (const WalkEntry& entry : entries) {
        if (gLogSettings.hideSystemHidden &&
            (entry.status.attributes & (kAttrHidden | kAttrSystem)))
            continue;
        std::string_view name = source.NameOf(entry);
        if (ChildNamed(dir, name)) continue;
        std::string path = dir->FullPath();
        if (!dir->IsRoot()) path += '\\';
        path += name;
        SubdirInfo* node = AddChildDirectory(dir, path);
        node->expanded = false;
        node->filesRead = false;
        node->attributes = entry.status.attributes;
    }
    // Directories that are gone; a gone directory's subtree goes with it.
    std::vector<SubdirInfo*> gone;
    for (SubdirInfo* n = dir->firstChild; n && n->level > dir->level;) {
        if (!StillADirectory(n)) {
            gone.push_back(n);
            n = n->next;  // past its subtree
        } else {
            n = NextInTreeOrder(n);
        }
    }
    for (SubdirInfo* n : gone) RemoveDirectoryNode(n);
    return 1;
}

void RefreshDirtyDisks() {
    DiskInfo* disk = gTree.firstDisk;
    for (uint16_t i = 0; i < gTree.diskCount; ++i, disk = disk->next) {
        if (!disk->dirty || !disk->root) continue;
        int saved = gLogSettings.logMethod;
        gLogSettings.logMethod = kLogOneLevel;
        for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) {
            if (!n->stale) continue;
            if (!n->expanded && !n->IsRoot()) LogBelow(kLogOneLevel, n);
            RelogDir(n, true, false);
            n->stale = false;
        }
        gLogSettings.logMethod = saved;
        disk->dirty = false;
    }
}
