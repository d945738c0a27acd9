// The directory window's keys that change directories on the disk: what the loop does around
// each command before the refresh key shows the directory under the bar.

#include "core/logging.h"
#include "manager/dircmd/directory_commands.h"
#include "manager/dirloop/directory_loop_internal.h"
#include "manager/filewin/file_window.h"

namespace {

KeyCode AfterTreeChange() {
    BuildTreeLines();
    DrawTreeLines(gDirLoop.pos.top);
    RedrawCommandBar();
    return kKeyRefresh;
}

}  // namespace

KeyCode MakeFromTree(DirectoryLoopRun&, KeyCode) {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir || !MakeDirectory(dir)) {
        RedrawCommandBar();
        return 0;
    }
    QueryVolume(gTree.pdiCurrent);
    BuildTreeLines();
    ResyncTreePosition(gDirLoop.pos);
    return AfterTreeChange();
}

KeyCode RenameFromTree(DirectoryLoopRun&, KeyCode) {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir || !RenameDirectory(dir)) {
        RedrawCommandBar();
        return 0;
    }
    return AfterTreeChange();
}

KeyCode DeleteFromTree(DirectoryLoopRun&, KeyCode) {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir || !DeleteDirectory(dir)) {
        RedrawCommandBar();
        return 0;
    }
    QueryVolume(gTree.pdiCurrent);
    // The bar goes up one line, onto the directory above the one deleted.
    TreePosition& pos = gDirLoop.pos;
    if (pos.row > static_cast<int>(gTree.highlightBarRow)) {
        --pos.row;
    } else if (pos.top > 0) {
        --pos.top;
    }
    return AfterTreeChange();
}

KeyCode HideFromTree(DirectoryLoopRun&, KeyCode) {
    if (gTree.psiCurrent) HideDirectory(gTree.psiCurrent);
    RedrawCommandBar();
    DrawTreeLines(gDirLoop.pos.top);
    return kKeyRefresh;
}

KeyCode VolumeFromTree(DirectoryLoopRun&, KeyCode) {
    if (ChangeVolumeLabel()) ShowFileStats();
    RedrawCommandBar();
    return 0;
}

KeyCode GraftFromTree(DirectoryLoopRun&, KeyCode) {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir || !GraftDirectory(dir, gDirLoop.pos)) {
        RedrawCommandBar();
        return 0;
    }
    return AfterTreeChange();
}

KeyCode PruneFromTree(DirectoryLoopRun&, KeyCode) {
    const KeyCode next = PruneBranch(gDirLoop.pos);
    ShowTreeBar(gDirLoop.pos);
    ShowCurrentDirectory();
    RedrawCommandBar();
    return next;
}
