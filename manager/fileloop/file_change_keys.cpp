/*
 * Runs the file window's delete, rename, attribute and date commands. Each key handler first
 * splits off its Ctrl form, which goes through RunTaggedCommand to a small wrapper holding the
 * work on the tagged files. The plain form needs an entry under the cursor, works on it by list
 * index and then redraws. Deleting differs: it shortens the list, so it sets run.resort and places
 * the cursor anew.
 */
#include "manager/fileloop/file_change_keys.h"

#include "manager/dirwin/tree_window.h"
#include "manager/fileloop/file_loop_internal.h"
#include "manager/fileops/attrib_commands.h"
#include "manager/fileops/delete_commands.h"
#include "manager/fileops/rename_commands.h"
#include "manager/fileops/stamp_commands.h"
#include "screen/screen.h"

namespace {

size_t Cursor() {
    return static_cast<size_t>(gPanes.pane[gPanes.current].cursor);
}

// After a command on the highlighted entry: the bar, the page and the entry's details.
KeyCode RedrawAfter(FileLoopRun& run) {
    RedrawFileBar();
    RedrawAtCursor(run, static_cast<int>(Cursor()));
    return 0;
}

KeyCode DeleteTaggedFiles(FileLoopRun& run) {
    DeleteTagged(run.r, run.c);
    // The deleted records stay behind in their directories' arrays until the loop re-sorts.
    run.resort = true;
    // Esc closes the window, since no entry is left for the cursor.
    return CurrentFileCount() == 0 ? kKeyEsc : 0;
}

KeyCode RenameTaggedFiles(FileLoopRun& run) {
    RenameTagged(run.r, run.c);
    return 0;
}

KeyCode AttributesTaggedFiles(FileLoopRun& run) {
    AttributesTagged(run.r, run.c);
    return 0;
}

KeyCode StampTaggedFiles(FileLoopRun& run) {
    StampTagged(run.r, run.c);
    return 0;
}

}  // namespace

KeyCode DeleteKey(FileLoopRun& run, KeyCode key) {
    // In the archive window the archiver deletes members.
    if (gTreeWindow.archiveWindowOpen) return ArchiveMember(run, key);
    if (key == kKeyCtrlD) return RunTaggedCommand(run, DeleteTaggedFiles);
    FileEntry* entry = CursorEntry();
    if (!entry) return 0;
    // The index is kept from before the deletion, because AfterHighlightedMoved needs the place
    // the entry had.
    const size_t cursor = Cursor();
    bool all = false;
    const int result = DeleteOne(cursor, false, all);
    RedrawFileBar();
    // Any result other than kDeleted leaves the entry in the list and the cursor where it was.
    if (result != kDeleted) return 0;
    TakeDeletedRecordOut(*entry);
    run.resort = true;
    return AfterHighlightedMoved(run, static_cast<int>(cursor));
}

KeyCode RenameKey(FileLoopRun& run, KeyCode key) {
    if (key == kKeyCtrlR) return RunTaggedCommand(run, RenameTaggedFiles);
    if (!CursorEntry()) return 0;
    RenameOne(Cursor());
    return RedrawAfter(run);
}

KeyCode AttributesKey(FileLoopRun& run, KeyCode key) {
    if (key == kKeyCtrlA) return RunTaggedCommand(run, AttributesTaggedFiles);
    if (!CursorEntry()) return 0;
    AttributesOne(Cursor());
    return RedrawAfter(run);
}

KeyCode NewDateKey(FileLoopRun& run, KeyCode key) {
    if (key == kKeyCtrlN) return RunTaggedCommand(run, StampTaggedFiles);
    if (!CursorEntry()) return 0;
    StampOne(Cursor());
    return RedrawAfter(run);
}
