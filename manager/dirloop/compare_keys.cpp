// The directory window's compare keys: the list compare of the current directory's files and
// the branch compare.

#include "core/tree.h"
#include "manager/dirloop/directory_loop_internal.h"
#include "manager/dirwin/tree_window.h"
#include "manager/tools/compare_commands.h"

namespace {

// The compare path prompt may have made a directory: the tree is drawn again, and the refresh
// key shows the tags in the statistics and the small file window.
KeyCode AfterCompare() {
    BuildTreeLines();
    DrawTreeLines(gDirLoop.pos.top);
    RedrawCommandBar();
    return kKeyRefresh;
}

}  // namespace

KeyCode CompareFromTree(DirectoryLoopRun&, KeyCode) {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir || !dir->filesRead || dir->FileCount() == 0) return 0;
    CompareFileList(dir);
    return AfterCompare();
}

KeyCode CompareBranchFromTree(DirectoryLoopRun&, KeyCode) {
    if (!gTree.psiCurrent) return 0;
    CompareBranch(gTree.psiCurrent);
    return AfterCompare();
}
