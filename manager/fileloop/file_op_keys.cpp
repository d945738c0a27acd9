// The file window's keys of the file operations: copy and move, of the highlighted file and
// of the tagged files.

#include "core/tree.h"
#include "manager/fileloop/file_loop_internal.h"
#include "manager/fileops/copy_commands.h"

namespace {

PaneState& CurrentPane() {
    return gPanes.pane[gPanes.current];
}

KeyCode CopyTaggedAs(FileLoopRun& run, bool keepPaths) {
    bool resorted = false;
    return CopyTagged(keepPaths, resorted, run.r, run.c);
}

KeyCode MoveTaggedAs(FileLoopRun& run, bool keepPaths) {
    bool resorted = false;
    const KeyCode next = MoveTagged(keepPaths, resorted, run.r, run.c);
    // The moved records stay behind in their directories' arrays until the loop re-sorts them.
    run.resort = true;
    if (CurrentFileCount() == 0) return kKeyEsc;
    return next;
}

KeyCode CopyTaggedFiles(FileLoopRun& run) {
    return CopyTaggedAs(run, false);
}
KeyCode CopyTaggedPaths(FileLoopRun& run) {
    return CopyTaggedAs(run, true);
}
KeyCode MoveTaggedFiles(FileLoopRun& run) {
    return MoveTaggedAs(run, false);
}
KeyCode MoveTaggedPaths(FileLoopRun& run) {
    return MoveTaggedAs(run, true);
}

}  // namespace

KeyCode CopyKey(FileLoopRun& run, KeyCode key) {
    if (key == kKeyCtrlC) return RunTaggedCommand(run, CopyTaggedFiles);
    if (key == kKeyAltC) return RunTaggedCommand(run, CopyTaggedPaths);
    if (!CursorEntry()) return 0;
    const int done = CopyOne(static_cast<size_t>(CurrentPane().cursor));
    RedrawFileBar();
    return done ? '$' : 0;
}

KeyCode MoveKey(FileLoopRun& run, KeyCode key) {
    if (key == kKeyCtrlM) return RunTaggedCommand(run, MoveTaggedFiles);
    if (key == kKeyAltM) return RunTaggedCommand(run, MoveTaggedPaths);
    if (!CursorEntry()) return 0;
    const int cursor = CurrentPane().cursor;
    const bool removed = MoveOne(static_cast<size_t>(cursor));
    RedrawFileBar();
    if (!removed) return 0;
    run.resort = true;
    return AfterHighlightedMoved(run, cursor);
}
