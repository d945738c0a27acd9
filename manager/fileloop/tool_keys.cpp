// The file window's keys that run other programs: the editor, Open handlers, the eXecute
// screen, the Batch commands and the application menu; printing and the desktop shadow.

#include "core/model.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileloop/file_loop_internal.h"
#include "manager/filewin/file_window.h"
#include "manager/menu/menu_window.h"
#include "manager/tools/batch_commands.h"
#include "manager/tools/desktop_shadow.h"
#include "manager/tools/execute_screen.h"
#include "manager/tools/print_commands.h"
#include "manager/tools/program_run.h"
#include "screen/screen.h"

namespace {

// Returned to have the file window read its directory again; the tagged copy and move return the
// same '$'.
constexpr KeyCode kKeyRelogEntry = '$';

int CursorIndex() {
    return gPanes.pane[gPanes.current].cursor;
}

bool InDirectoryView() {
    return UnderlyingView() == ViewMode::kDirectory;
}

KeyCode BatchTagged(FileLoopRun& run) {
    BatchFile(run.r, run.c);
    ShowFileStats();
    return 0;
}

KeyCode PrintTagged(FileLoopRun& run) {
    PrintTaggedFiles(run.r, run.c);
    return 0;
}

}  // namespace

KeyCode EditKey(FileLoopRun& run, KeyCode key) {
    // In the archive window e, Ctrl+E and Alt+E extract members.
    if (gTreeWindow.archiveWindowOpen) return ArchiveMember(run, key);
    FileEntry* e = CursorEntry();
    // Outside the archive window Ctrl+E does nothing, and the other edit keys need a highlighted
    // entry.
    if (key == kKeyCtrlE || !e) return 0;
    EditEntry(*e, key == kKeyAltE);
    // After Alt+E the list is read again only when the underlying view is a directory; other views
    // stay as they are.
    if (key == kKeyAltE) return InDirectoryView() ? kKeyRelogEntry : 0;
    if (!gPanes.pane[gPanes.current].taggedOnly) return kKeyRelogEntry;
    // A tagged-only list is not read again here. The owning directory is marked stale and its disk
    // dirty instead, so the edit is still recorded.
    e->Owner()->stale = true;
    e->Owner()->disk->dirty = true;
    return 0;
}

KeyCode OpenKey(FileLoopRun&, KeyCode key) {
    const FileEntry* e = CursorEntry();
    if (!e) return 0;
    const bool separately = key == kKeyAltO;
    // OpenFile stands first in the condition so that it runs for both keys. Only a successful open
    // that is not separate asks for the directory to be read again.
    return OpenFile(*e, separately) && !separately ? kKeyRelogEntry : 0;
}

KeyCode ExecuteKey(FileLoopRun&, KeyCode key) {
    if (!CursorEntry()) return 0;
    const bool separately = key == kKeyAltX;
    ExecuteCommand(CursorIndex(), separately);
    // A separate run (Alt+X) leaves the list alone, and so does a run from a view that is not a
    // directory.
    return !separately && InDirectoryView() ? kKeyRelogEntry : 0;
}

KeyCode BatchFileKey(FileLoopRun& run, KeyCode) {
    return RunTaggedCommand(run, BatchTagged);
}

KeyCode BatchLineKey(FileLoopRun&, KeyCode) {
    if (!CursorEntry()) return 0;
    const int ran = BatchLine(CursorIndex());
    RedrawFileBar();
    return ran ? kKeyRelogEntry : 0;
}

KeyCode MenuKey(FileLoopRun&, KeyCode) {
    // The menu also opens with no file highlighted; -1 then takes the place of the index.
    ApplicationMenu(CursorEntry() ? CursorIndex() : -1);
    return 0;
}

KeyCode PrintKey(FileLoopRun& run, KeyCode key) {
    if (key == kKeyCtrlP) return RunTaggedCommand(run, PrintTagged);
    if (!CursorEntry()) return 0;
    PrintOneFile(static_cast<size_t>(CursorIndex()));
    RedrawFileBar();
    return 0;
}

KeyCode ShadowKey(FileLoopRun&, KeyCode) {
    if (!CursorEntry()) return 0;
    // The key that ended the prompt is not a command of the window.
    CreateDesktopShadow(static_cast<size_t>(CursorIndex()));
    RedrawFileBar();
    return 0;
}
