// The file window's compare keys: Jux on the highlighted file, and Alt+F4, the list compare in
// the Directory view and the duplicate filter in the others.

#include "core/tree.h"
#include "manager/fileloop/file_loop_internal.h"
#include "manager/filewin/file_window.h"
#include "manager/tools/compare_commands.h"

KeyCode JuxKey(FileLoopRun&, KeyCode key) {
    if (!CursorEntry()) return 0;
    const int mode = key == kKeyCtrlJ ? kJuxBackup : key == kKeyAltJ ? kJuxBackupAlt : kJuxPrompt;
    CompareWithFile(mode, gPanes.pane[gPanes.current].cursor);
    RedrawFileBar();
    return 0;
}

KeyCode CompareKey(FileLoopRun& run, KeyCode) {
    if (UnderlyingView() == ViewMode::kDirectory) {
        CompareFileList(gTree.psiCurrent);
        DrawFilePage(run.r, run.c);
        ShowFileStats();
        RedrawFileBar();
        return 0;
    }
    // Home shows the reduced list from its top; Esc (nothing left, or the prompt left with
    // Esc) closes the window.
    const KeyCode next = FilterDuplicates();
    RedrawFileBar();
    if (next == kKeyHome) {
        ShowFileStats();
        RedrawAtCursor(run, 0);
    }
    return next;
}
