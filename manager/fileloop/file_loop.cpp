// The file command loop: its passes, translations and exit, and opening it from the tree.

#include "manager/fileloop/file_loop.h"

#include <algorithm>
#include <string>

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/tree.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileloop/file_loop_internal.h"
#include "manager/filewin/file_window.h"
#include "manager/filewin/tagging.h"
#include "manager/process/process_globals.h"
#include "manager/viewer/viewer.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

// Runs a modal key loop over the current pane's file list. A pass takes the pending key or reads a
// new one, translates it for the mode and settings, and dispatches it through the binding table;
// what the handler returns becomes the next pending key, until kKeyFileExit ends the run. The two
// opening functions build the list first, because the loop draws from it, repeat the loop while it
// returns kFileResultReopen, then free the list and put frame and bar back. Handlers and passes
// share the FileLoopRun, the current pane's state and the tree's current directory.
FileLoopState gFileLoop;

// The hooks are part of the state, so they are cleared along with the run pointer and have to be
// set again before the loop can use them.
void ResetFileLoop() {
    gFileLoop = FileLoopState();
}

namespace {

constexpr int kFileLabelRow = 18;
constexpr int kFileLabelColumn = 68;
constexpr int kDetailsFirstRow = 21, kDetailsLastRow = 23;
constexpr int kDetailsFirstColumn = 61, kDetailsLastColumn = 77;

PaneState& CurrentPane() {
    return gPanes.pane[gPanes.current];
}

bool IsListView(ViewMode view) {
    return view == ViewMode::kBranch || view == ViewMode::kShowall || view == ViewMode::kGlobal;
}

// The columns of a key's row (0 for a key without one).
uint8_t KeyFlags(KeyCode key) {
    // A key without a row gets 0, so archive mode drops it for lack of kPassesInArchive, while
    // elsewhere it goes on to DispatchFileKey, which ignores it.
    const FileKeyBinding* binding = FindFileKeyBinding(key);
    return binding ? binding->flags : 0;
}

void SetUpBarState() {
    const PaneState& ps = CurrentPane();
    // The archive window wins over Autoview when both are on.
    gKeyboard.barContext = gTreeWindow.archiveWindowOpen ? BarContext::kArcFile
                           : gFileWindow.autoviewOn      ? BarContext::kAutoview
                                                         : BarContext::kFile;
    gCommandBar.split = gPanes.split;
    gCommandBar.loggedDiskCount = gTree.diskCount;
    gCommandBar.kavroKeys = gProcess.kavroKeys;
    gCommandBar.smallFileWindow = ps.smallWindow;
    // The view behind Autoview counts here: a Branch list shown in Autoview is still a global list
    // to the bar.
    gCommandBar.globalList = IsListView(UnderlyingView());
}

// Autoview left behind by a result that ended the loop inside it.
void LeaveAutoviewQuietly() {
    if (!gFileWindow.autoviewOn) return;
    gFileWindow.autoviewOn = false;
    // Only the state is put back and nothing is drawn, so a re-opened loop starts in the view that
    // Autoview had replaced.
    CurrentPane().viewMode = gFileWindow.autoview.viewMode;
}

void FinishLoop(FileLoopRun& run) {
    PaneState& ps = CurrentPane();
    LeaveAutoviewQuietly();
    // The current directory goes back to the one the loop started with; these two results keep
    // whatever directory is current when the loop ends.
    if (run.result != kFileResultShowTreeAt && run.result != kKeyCtrlBackslash)
        gTree.psiCurrent = run.savedDirectory;
    // Sorting was put off until now. The pane's list is rebuilt only for a re-opened loop, since
    // the opening functions free it after any other result.
    if (run.resort && !gTreeWindow.archiveWindowOpen) {
        SortAllDirFiles();
        if (run.result == kFileResultReopen) RebuildFileList(false);
    }
    gColours.hotColour = run.savedColour;
    // A re-opened window keeps its tagged-only list; every other result but Tab closes it.
    if (run.result != kKeyTab && run.result != kFileResultReopen) {
        ps.taggedOnly = false;
        ps.fileWindowOpen = false;
    }
}

// While the small window has the cursor, the tree line of its directory loses the bar and
// gets the left-arrow mark after the name.
void MarkTreeLineOfSmallWindow(int pane, int treeRow, const SubdirInfo* dir) {
    const int column = PaneTextColumn(pane);
    HighlightTreeLine(treeRow, column, 0, dir);
    const int depth = TreeDrawableDepth();
    // The name starts 3 cells further right per level, up to the deepest level that can be drawn.
    // At level 2, with depth allowing it, nameStart is 1 + 3 * 2 = 7, and a four-letter name puts
    // the mark at 7 + 4 = 11.
    const int nameStart =
        dir->IsRoot() ? 1 : 1 + 3 * static_cast<int>(std::min<uint32_t>(dir->level, depth));
    int cells = 0;
    // UTF-8 continuation bytes (10xxxxxx) take no cell of their own, so a two-byte letter counts
    // once and the mark stays next to the name.
    for (unsigned char ch : dir->name())
        if ((ch & 0xC0) != 0x80) ++cells;
    const int at = nameStart + cells;
    if (at < TreeTextWidth())
        WriteText(kFirstTreeRow + treeRow, column + at,
                  std::string(1, static_cast<char>(kMarkOtherPane)), gColours.hotColour);
}

}  // namespace

// ---- Shared with the handlers -------------------------------------------------------------

KeyCode EndFileLoop(FileLoopRun& run, int result) {
    // Setting the result does not stop the loop by itself: the handler has to return this code so
    // that it becomes the pending key.
    run.result = result;
    return kKeyFileExit;
}

FileEntry* CursorEntry() {
    const PaneState& ps = CurrentPane();
    const auto& entries = ps.fileList.entries;
    if (entries.empty()) return nullptr;
    // The stored cursor can lie beyond a list that has shrunk, so it is clamped here without being
    // changed.
    const int i = std::clamp(ps.cursor, 0, static_cast<int>(entries.size()) - 1);
    return entries[i];
}

void RedrawAtCursor(FileLoopRun& run, int index) {
    PaneState& ps = CurrentPane();
    const int n = static_cast<int>(CurrentFileCount());
    // A page of 0 would put the lower bound of the clamp below above its upper one, and 0 rows
    // would divide by zero.
    const int page = std::max(ps.entriesPerPage, 1);
    const int rows = std::max(FileWindowRows(ps), 1);
    index = std::clamp(index, 0, std::max(n - 1, 0));
    // Scrolls no further than needed. With 50 entries, a page of 20, top 0 and index 35, the lower
    // bound is 35 - 20 + 1 = 16, so top becomes 16.
    ps.top = std::clamp(ps.top, std::max(index - page + 1, 0), index);
    // Pulls the page back when it would run past the end: with 25 entries, a page of 20 and top
    // 16, top becomes 5. A list shorter than a page starts at 0.
    if (ps.top + page > n) ps.top = std::max(std::min(ps.top, n - page), 0);
    ps.top = std::min(ps.top, index);
    // Entries run down a column before the next one starts: with 10 rows, offset 19 is row 9 of
    // column 1.
    const int k = index - ps.top;
    run.r = k % rows;
    run.c = k / rows;
    ps.cursor = index;
    DrawFilePage(run.r, run.c);
    BigNav(kKeyNone, run.r, run.c);
}

ViewMode UnderlyingView() {
    const PaneState& ps = CurrentPane();
    // Both conditions are needed, because the saved view is used only while Autoview is on.
    if (ps.viewMode == ViewMode::kAutoview && gFileWindow.autoviewOn)
        return gFileWindow.autoview.viewMode;
    return ps.viewMode;
}

// Swaps the pane's view for the duration of the build and restores it afterwards, so a rebuild
// does not take the pane out of Autoview. sortForced has no effect on Branch, Showall and Global
// lists, which are not sorted here.
size_t RebuildFileList(bool sortForced) {
    PaneState& ps = CurrentPane();
    const ViewMode shown = ps.viewMode;
    const ViewMode view = UnderlyingView();
    size_t n = 0;
    ps.viewMode = view;  // the builders follow the pane's view
    if (view == ViewMode::kDirectory || view == ViewMode::kArchive) {
        n = BuildDirFileList(ps.taggedOnly);
        if (n) SortFileList(n, sortForced);
    } else {
        ps.fileList = FileList();
        n = BuildGlobalFileList(gTree.pdiCurrent);
    }
    ps.viewMode = shown;
    return n;
}

void DrawLargeWindowFrame() {
    if (CurrentPane().smallWindow) return;
    DrawMainFrame(false, false);
    // The frame starts from a clear row 0; lists of one directory keep its path line there
    // (the others write the highlighted entry's directory).
    const ViewMode view = CurrentPane().viewMode;
    if (view == ViewMode::kDirectory || view == ViewMode::kArchive) ShowPathLine();
    if (gPanes.split) {
        const int other = 1 - gPanes.current;
        if (gPanes.pane[other].fileWindowOpen) DrawFilePane(other);
    } else {
        WriteText(kFileLabelRow, kFileLabelColumn, "File     ", gColours.framesColour);
    }
}

void RedrawFileWindowFrame(FileLoopRun& run) {
    // Frame first, window second: the window is drawn into the frame, at the row and column the
    // run still holds.
    if (CurrentPane().smallWindow || gFileWindow.autoviewOn) return;
    DrawLargeWindowFrame();
    OpenFileWindow(run.r, run.c);
}

void RedrawFileBar() {
    SetUpBarState();
    DrawCommandBar(gKeyboard.ModifierLatch, true);
}

// ---- After the file commands ---------------------------------------------------------------

namespace {

// The list after an entry left it at `index`: the space of the drive queried again, the
// statistics, then the window closed when nothing is left or redrawn with the cursor there.
KeyCode AfterEntryLeft(FileLoopRun& run, int index, DiskInfo* disk) {
    // The archive window's pseudo drive is not asked for its space.
    if (disk && !gTreeWindow.archiveWindowOpen) QueryVolume(disk);
    ShowFileStats();
    const int n = static_cast<int>(CurrentFileCount());
    if (n == 0) return EndFileLoop(run, kFileResultTree);
    // If the last of five entries left, index is 4 and n is 4, so the cursor goes to entry 3.
    RedrawAtCursor(run, std::min(index, n - 1));
    return 0;
}

}  // namespace

KeyCode RemoveHighlightedEntry(FileLoopRun& run) {
    PaneState& ps = CurrentPane();
    auto& entries = ps.fileList.entries;
    if (entries.empty()) return 0;
    const int index = std::clamp(ps.cursor, 0, static_cast<int>(entries.size()) - 1);
    FileEntry* e = entries[index];
    const int pane = gPanes.current;
    if (e->IsTagged(pane)) {
        Counter& tag = ps.fileList.tag[pane];
        // Count and bytes stop at zero: taking a 500-byte file from a total of 300 gives 0, not a
        // wrapped or negative value.
        tag.count = tag.count ? tag.count - 1 : 0;
        tag.bytes = tag.bytes >= e->size ? tag.bytes - e->size : 0;
    }
    // Owner and drive are fetched before the record is marked deleted, and the entry is not used
    // after that. An entry without an owner just leaves the list and its tag counter.
    SubdirInfo* dir = e->Owner();
    DiskInfo* disk = dir ? dir->disk : nullptr;
    if (dir) dir->stale = true;
    if (disk) disk->dirty = true;
    if (dir) MarkRecordDeleted(*e);
    entries.erase(entries.begin() + index);
    run.resort = true;
    return AfterEntryLeft(run, index, disk);
}

// The entry is already gone, so the current drive stands in for its own. This sets neither the
// resort flag nor the stale and dirty marks.
KeyCode AfterHighlightedMoved(FileLoopRun& run, int oldCursor) {
    return AfterEntryLeft(run, oldCursor, gTree.pdiCurrent);
}

KeyCode ArchiveMember(FileLoopRun& run, KeyCode key) {
    if (!gTreeWindow.archiveWindowOpen || !gFileLoop.hooks.memberCommand) {
        Beep();
        return 0;
    }
    return gFileLoop.hooks.memberCommand(run, key);
}

KeyCode RunTaggedCommand(FileLoopRun& run, TaggedCommand command) {
    if (!HasTaggedFiles()) {
        RedrawFileBar();
        return 0;
    }
    const KeyCode next = command(run);
    // A command that ends the loop gets no redraw here; what is drawn next depends on the result.
    if (run.pending == kKeyFileExit || next == kKeyFileExit) return next;
    if (CurrentFileCount() != 0) {
        CurrentPane().top = 0;
        RedrawAtCursor(run, 0);
    }
    RedrawFileBar();
    return next;
}

// ---- The passes ---------------------------------------------------------------------------

KeyCode TranslateFileKey(FileLoopRun& run, KeyCode key) {
    // Only capitals and digits start a speed search: 'D' becomes kKeyFileSpeedSearch with
    // typedChar 'D', while 'd' stays a command. This comes first, so the tests below see the
    // internal code instead of the character.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        run.typedChar = static_cast<char>(key);
        key = kKeyFileSpeedSearch;
    }
    const PaneState& ps = CurrentPane();
    if (gTreeWindow.archiveWindowOpen) {
        // The flag is looked up for the key before it is renamed below, so 'c' needs
        // kPassesInArchive in its own row although it is dispatched as 'e'.
        if (!(KeyFlags(key) & kPassesInArchive)) return 0;
        if (CurrentFileCount() == 0 && key != 'f' && key != kKeyCtrlF && key != kKeyEsc) return 0;
        if (key == 'q') key = kKeyEsc;
        if (key == 'i') {
            const FileEntry* e = CursorEntry();
            // i toggles the tag by turning into the untag or the tag key; without an entry it
            // becomes 't'.
            key = e && e->IsTagged(gPanes.current) ? 'u' : 't';
        }
        if (key == 'c') key = 'e';
        if (key == kKeyCtrlC) key = kKeyCtrlE;
        if (key == kKeyAltC) key = kKeyAltE;
    } else if (gFileWindow.autoviewOn && (KeyFlags(key) & kRefusedInAutoview)) {
        return 0;
    }
    if (gProcess.kavroKeys) {
        // The plain characters are dropped before plus and minus are mapped; the other way round,
        // the '>' and '<' made below would be dropped too.
        if (key == ',' || key == '.' || key == '<' || key == '>') return 0;
        if (key == '+' || key == '=') key = '>';
        if (key == '-') key = '<';
    }
    // The Enter and Space settings come after the archive and Autoview filters, which therefore
    // judge the key pressed and not the v, t or u it turns into.
    if (key == kKeyEnter && gSettings.enterInvokesView &&
        !(ps.smallWindow && gSettings.smallFileWindowSelectable))
        key = 'v';
    if (key == kKeySpace && gSettings.spaceInvertsTag) {
        const FileEntry* e = CursorEntry();
        key = e && e->IsTagged(gPanes.current) ? 'u' : 't';
    }
    return key;
}

KeyCode DispatchFileKey(FileLoopRun& run, KeyCode key) {
    const FileKeyBinding* binding = FindFileKeyBinding(key);
    // Returning 0 leaves nothing pending, so the loop goes on to read a new key.
    if (!binding) return 0;
    if (!binding->handler) {  // the command's window is not built yet
        Beep();
        return 0;
    }
    return binding->handler(run, key);
}

int FileLoop(int treeRow, bool startInAutoview) {
    FileLoopRun run;
    // Runs can nest: the outer one is remembered and put back at the end, because this run is a
    // local that gFileLoop.run must not outlive.
    FileLoopRun* outer = gFileLoop.run;
    gFileLoop.run = &run;
    run.treeRow = treeRow;
    run.savedDirectory = gTree.psiCurrent;
    run.savedColour = gColours.hotColour;
    run.startedInAutoview = startInAutoview;
    CurrentPane().fileWindowOpen = true;  // the split screen's pane title names the list
    SetUpBarState();
    OpenFileWindow(run.r, run.c);
    DrawCommandBar(gKeyboard.ModifierLatch, true);
    // F7 goes through translation and dispatch just as if it had been typed.
    run.pending = startInAutoview ? kKeyF7 : 0;
    for (;;) {
        KeyCode key = run.pending;
        run.pending = 0;
        // In Autoview the viewer reads the keys: it scrolls the pane with the shifted ones and
        // hands every other key back here.
        if (key == 0)
            key = gFileWindow.autoviewOn && CursorEntry() ? ViewInAutoview(CurrentPane().cursor)
                                                          : ReadCommandKey();
        if (key == 0) continue;  // a shift report switched the bar
        // Tested before translation, so that the archive filter cannot swallow the exit code.
        if (key == kKeyFileExit) break;
        // Keys returned by handlers are translated as well as typed ones, so a handler that
        // returns a capital letter or a digit starts a speed search.
        key = TranslateFileKey(run, key);
        if (key == 0) continue;
        run.pending = DispatchFileKey(run, key);
        // Autoview shows the highlighted entry again after every command.
        if (run.pending == 0 && gFileWindow.autoviewOn && !(KeyFlags(key) & kMovesCursor))
            run.pending = '!';
    }
    // With skipExit the directory, the colour and the pane's flags stay as the handler left them.
    if (!run.skipExit) FinishLoop(run);
    gFileLoop.run = outer;
    return run.result;
}

KeyCode OpenFileWindowFromTree(ViewMode view, bool taggedOnly, bool autoview, int treeRow) {
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir || !gTree.pdiCurrent) return 0;
    if (view == ViewMode::kDirectory) {
        // A stale directory is read before its matching files are counted, as the old count could
        // wrongly say that there is nothing to open.
        if (dir->stale) ReadDirFiles(dir->disk, dir);
        if (dir->Match(pane).count == 0) return 0;
        ps.viewMode = ViewMode::kDirectory;
        // The tagged-only request applies to the other views; a Directory list opened from the
        // tree starts with all matching files.
        ps.taggedOnly = false;
        if (BuildDirFileList(false) == 0) return 0;
    } else {
        ps.viewMode = view;
        ps.taggedOnly = taggedOnly;
        // The pane's view was already changed for the build, so an empty list puts it back and
        // asks for a refresh instead of returning 0.
        if (BuildGlobalFileList(gTree.pdiCurrent) == 0) {
            ps.viewMode = ViewMode::kDirectory;
            ps.taggedOnly = false;
            ps.fileWindowOpen = false;
            ps.fileList = FileList();
            if (gFileLoop.hooks.redrawTree) gFileLoop.hooks.redrawTree();
            return kKeyRefresh;
        }
    }
    // The large window covers the tree and its divider; the small one sits below the tree.
    DrawLargeWindowFrame();
    if (ps.smallWindow) MarkTreeLineOfSmallWindow(pane, treeRow, dir);
    // Autoview is started only on the first run; a re-opened loop begins in the plain list.
    int result = FileLoop(treeRow, autoview);
    while (result == kFileResultReopen) result = FileLoop(treeRow, false);

    // The list holds pointers to file entries, so it is emptied before dirty drives are read
    // again.
    ps.fileList = FileList();
    RefreshDirtyDisks();
    if (gScreen.lineCount > 25 && !gPanes.split)
        ClearBox(kDetailsFirstRow, kDetailsFirstColumn, kDetailsLastRow, kDetailsLastColumn,
                 gColours.framesColour);
    gKeyboard.barContext = BarContext::kDir;
    gKeyboard.ModifierLatch = KeyModifier::kNone;
    gCommandBar.smallFileWindow = false;
    gCommandBar.globalList = false;
    ps.viewMode = ViewMode::kDirectory;
    // Quitting returns before the frame and the tree are drawn again.
    if (result == 'q' || result == kKeyAltQ) return result;
    // A logged or released disk leaves no directory to return to: its root is shown.
    if (!gTree.psiCurrent && gTree.pdiCurrent) gTree.psiCurrent = gTree.pdiCurrent->root;
    DrawMainFrame(false, true);
    DrawCommandBar(KeyModifier::kNone, true);
    // Without the hook or a directory the result is passed on unchanged, so kFileResultTree
    // arrives as 0.
    if (!gFileLoop.hooks.redrawTree || !gTree.psiCurrent) return result;
    gFileLoop.hooks.redrawTree();
    // The tree is drawn around psiCurrent; the directory under the bar is still to be shown.
    if (result == kFileResultTree || result == kFileResultRebuildTree) return kKeyRefresh;
    return result;
}

int RunArchiveFileWindow(ViewMode view, bool taggedOnly, int treeRow) {
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir || !gTree.pdiCurrent) return 0;
    ps.viewMode = view;
    ps.taggedOnly = taggedOnly;
    size_t n = 0;
    if (view == ViewMode::kArchive) {
        // Unlike the tree's Directory view, the Archive view honours taggedOnly.
        n = BuildDirFileList(taggedOnly);
        if (n) SortFileList(n, false);
    } else {
        n = BuildGlobalFileList(gTree.pdiCurrent);
    }
    if (n == 0) {
        ps.fileList = FileList();
        ps.viewMode = ViewMode::kArchive;
        ps.taggedOnly = false;
        ps.fileWindowOpen = false;
        // The caller cannot tell this 0 from kFileResultTree; the pane is reset either way, but
        // here nothing has been drawn.
        return 0;
    }
    DrawLargeWindowFrame();
    if (ps.smallWindow) MarkTreeLineOfSmallWindow(pane, treeRow, dir);
    int result = FileLoop(treeRow, false);
    while (result == kFileResultReopen) result = FileLoop(treeRow, false);
    ps.fileList = FileList();
    // The pane returns to the Archive view, not to Directory. The flags are cleared here as well
    // because FinishLoop keeps them after Tab and does not run at all with skipExit.
    ps.viewMode = ViewMode::kArchive;
    ps.taggedOnly = false;
    ps.fileWindowOpen = false;
    if (gScreen.lineCount > 25 && !gPanes.split)
        ClearBox(kDetailsFirstRow, kDetailsFirstColumn, kDetailsLastRow, kDetailsLastColumn,
                 gColours.framesColour);
    gKeyboard.barContext = BarContext::kArcDir;
    gKeyboard.ModifierLatch = KeyModifier::kNone;
    gCommandBar.smallFileWindow = false;
    gCommandBar.globalList = false;
    DrawMainFrame(false, true);
    DrawCommandBar(KeyModifier::kNone, true);
    return result;
}
