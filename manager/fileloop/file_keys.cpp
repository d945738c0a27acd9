// The file command loop's key table and its handlers. Commands whose windows are not built
// yet (file operations, viewer, archives, tools) have rows without a handler, so the table
// already lists every key of the FILE, ALT FILE, CTRL FILE and AUTOVIEW bars.

#include <algorithm>
#include <cctype>
#include <string>

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/filespec.h"
#include "manager/dirwin/about_box.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileloop/file_change_keys.h"
#include "manager/fileloop/file_loop_internal.h"
#include "manager/filewin/file_window.h"
#include "manager/filewin/filespec_prompt.h"
#include "manager/filewin/sort_prompt.h"
#include "manager/filewin/tagging.h"
#include "manager/process/confirm_quit.h"
#include "manager/process/process_globals.h"
#include "manager/viewer/help_viewer.h"
#include "manager/viewer/tagged_search.h"
#include "manager/viewer/viewer.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

constexpr int kFormatCount = 4;

PaneState& CurrentPane() {
    return gPanes.pane[gPanes.current];
}
// Signed, so that n - 1 on an empty list is -1 and downward scans can end below 0.
int Count() {
    return static_cast<int>(CurrentFileCount());
}

void ResetCursor() {
    CurrentPane().cursor = 0;
    CurrentPane().top = 0;
}

// A row whose command's window is still to come: the key beeps.
constexpr FileKeyHandler kNotBuiltYet = nullptr;

// ---- Leaving ------------------------------------------------------------------------------

KeyCode EnterOrEsc(FileLoopRun& run, KeyCode key) {
    // In Autoview both keys hand back F7, the key bound to Autoview, so that mode is left by its
    // own handler and the window's state stays untouched here.
    if (gFileWindow.autoviewOn) return kKeyF7;
    PaneState& ps = CurrentPane();
    ResetCursor();
    int result = kFileResultTree;
    const bool selectable = gSettings.smallFileWindowSelectable;
    if (selectable && key == kKeyEnter &&
        (ps.viewMode == ViewMode::kDirectory || gTreeWindow.archiveWindowOpen)) {
        // The result is chosen from the old flag before it flips. Enter in the small window
        // reopens the list as the large one; Enter in the large window sets the small one and goes
        // back to the tree.
        if (ps.smallWindow) result = kFileResultReopen;
        ps.smallWindow = !ps.smallWindow;
    } else if (selectable && key == kKeyEsc) {
        // Esc leaves the small window set whichever size was open, so the next opening starts
        // small.
        ps.smallWindow = true;
    }
    return EndFileLoop(run, result);
}

KeyCode OtherPane(FileLoopRun& run, KeyCode) {
    if (!gPanes.split) return 0;
    PaneState& ps = CurrentPane();
    DrawFileCell(ps.topRow + run.r, ps.firstTextColumn + run.c * ps.columnWidth, 0, ps.cellWidth,
                 false);
    // SwitchPanes reports this flag when Tab returns to the pane, and the loop then enters its
    // file window again.
    ps.fileWindowOpen = true;
    return EndFileLoop(run, kKeyTab);
}

KeyCode OtherDrive(FileLoopRun& run, KeyCode key) {
    if (gTree.diskCount < 2) return 0;
    ResetCursor();
    // The comma and the full stop are folded into '<' and '>', so the loop sees just two results.
    return EndFileLoop(run, key == '<' || key == ',' ? '<' : '>');
}

KeyCode TreeAtEntry(FileLoopRun& run, KeyCode key) {
    // The entry is taken before ResetCursor, which moves the cursor to the first entry and would
    // lose the one that was highlighted.
    FileEntry* e = CursorEntry();
    ResetCursor();
    if (e && e->Owner()) gTree.psiCurrent = e->Owner();
    return EndFileLoop(run, key == kKeyCtrlBackslash ? kKeyCtrlBackslash : kFileResultShowTreeAt);
}

// The bar is redrawn after the question whatever the answer. Alt+Q also makes the directory of the
// highlighted file current; q leaves the current directory as it was.
KeyCode Quit(FileLoopRun& run, KeyCode key) {
    const bool confirmed = ConfirmQuit();
    RedrawFileBar();
    if (!confirmed) return 0;
    if (key == kKeyAltQ) {
        if (FileEntry* e = CursorEntry(); e && e->Owner()) gTree.psiCurrent = e->Owner();
    }
    run.skipExit = true;
    return EndFileLoop(run, key);
}

KeyCode NextFormat(FileLoopRun& run, KeyCode) {
    // Steps backwards through the formats: 0, 3, 2, 1, 0. Adding kFormatCount - 1 before the
    // remainder avoids a negative value; from 0 it gives 3 % 4 = 3. The loop is ended with a
    // reopen so that the window is laid out for the new format.
    gSettings.fileDisplay =
        static_cast<uint16_t>((gSettings.fileDisplay + kFormatCount - 1) % kFormatCount);
    return EndFileLoop(run, kFileResultReopen);
}

KeyCode LogDisk(FileLoopRun& run, KeyCode key) {
    // Only the plain l asks for a relog; Ctrl+L and Alt+L use the same prompt without it.
    const bool relog = key == 'l';
    const int answer = gFileLoop.hooks.logPrompt(relog, false, false);
    RedrawFileBar();
    if (answer != 0) return 0;
    // Logging can replace the tree, so the remembered directory pointer is dropped before the loop
    // ends. A refused prompt has already returned and keeps it.
    run.savedDirectory = nullptr;
    return EndFileLoop(run, key == kKeyCtrlL ? kFileResultRebuildTree : kFileResultNewDisk);
}

KeyCode ReleaseDisk(FileLoopRun& run, KeyCode) {
    const int answer = gFileLoop.hooks.releasePrompt(0);
    RedrawFileBar();
    // Only the answer D goes on; with any other the window stays open and the saved directory is
    // kept.
    if (answer != 'D') return 0;
    run.savedDirectory = nullptr;
    return EndFileLoop(run, kFileResultRebuildTree);
}

// ---- Moving -------------------------------------------------------------------------------

KeyCode Move(FileLoopRun& run, KeyCode key) {
    // The '!' key moves nothing: the page is drawn again and BigNav then receives kKeyNone in
    // place of a movement key.
    if (key == '!') {
        DrawFilePage(run.r, run.c);
        key = kKeyNone;
    }
    BigNav(key, run.r, run.c);
    return 0;
}

// The wanted character comes from run.typedChar, not from the key. Entries after the cursor are
// tried first, then those before it: with 10 entries and the cursor on 6, the order is 7 to 9,
// then 0 to 5. The highlighted entry itself is not tried, so a sole match leaves the cursor still.
KeyCode SpeedSearch(FileLoopRun& run, KeyCode) {
    const auto& entries = CurrentPane().fileList.entries;
    const int n = Count();
    const int cursor = CurrentPane().cursor;
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(run.typedChar)));
    auto starts = [&](int i) {
        return std::toupper(static_cast<unsigned char>(entries[i]->DisplayName()[0])) == wanted;
    };
    for (int i = cursor + 1; i < n; ++i) {
        if (starts(i)) {
            MoveCursorTo(run.r, run.c, i, cursor);
            return 0;
        }
    }
    for (int i = 0; i < std::min(cursor, n); ++i) {
        if (starts(i)) {
            // A match above the cursor is reached from the top of the list: the page and the cell
            // go back to the first entry, and MoveCursorTo is told that the old cursor was 0.
            CurrentPane().top = 0;
            run.r = run.c = 0;
            MoveCursorTo(run.r, run.c, i, 0);
            return 0;
        }
    }
    return 0;
}

// ---- Tags ---------------------------------------------------------------------------------

KeyCode TagOne(FileLoopRun& run, KeyCode key) {
    const FileEntry* e = CursorEntry();
    if (!e) return 0;
    const bool tag = key == 't';
    // Tagging and redrawing happen only when the state really changes.
    if (e->IsTagged(gPanes.current) != tag) {
        const int cursor = CurrentPane().cursor;
        tag ? TagEntry(nullptr, cursor) : UntagEntry(nullptr, cursor);
        DrawFilePage(run.r, run.c, cursor);
        ShowFileStats();
    }
    // The cursor goes on even when the tag was already as wanted, so holding the key walks down
    // the list.
    return kKeyDown;
}

void RedrawPageAndStats(FileLoopRun& run) {
    DrawFilePage(run.r, run.c);
    ShowFileStats();
}

KeyCode TagList(FileLoopRun& run, KeyCode key) {
    key == kKeyCtrlT ? TagAll(nullptr) : UntagAll(nullptr);
    RedrawPageAndStats(run);
    return 0;
}

KeyCode TagByAttributesKey(FileLoopRun& run, KeyCode key) {
    TagByAttributes(false, key == kKeyAltT);
    RedrawPageAndStats(run);
    RedrawFileBar();
    return 0;
}

// Inverting the filespec is handed on as kKeyReapplyFilespec, because the matches and the list
// must be built again. Inverting tags is done here for the whole list, while i on one file is
// passed on to TagOne.
KeyCode Invert(FileLoopRun& run, KeyCode key) {
    const int answer = AskInvert();
    RedrawFileBar();
    if (answer == kInvertFilespec) return kKeyReapplyFilespec;
    if (answer != kInvertTags) return 0;
    if (key == 'i') {
        const FileEntry* e = CursorEntry();
        if (!e) return 0;
        // Returning the opposite tag key lets TagOne do the change, the redraw and the step down.
        return e->IsTagged(gPanes.current) ? 'u' : 't';
    }
    InvertTags(nullptr);
    RedrawPageAndStats(run);
    return 0;
}

KeyCode Merge(FileLoopRun& run, KeyCode) {
    MergeTags();
    // The panes are numbered 0 and 1, so this is the one that is not current.
    const int other = 1 - gPanes.current;
    // The other pane needs drawing only when it is on screen and shows a file list.
    if (gPanes.split && gPanes.pane[other].fileWindowOpen) DrawFilePane(other);
    RedrawPageAndStats(run);
    return 0;
}

KeyCode Partial(FileLoopRun& run, KeyCode) {
    PartialUntag();
    RedrawPageAndStats(run);
    // '$' is bound to RelogKeepingTags, so the highlighted entry's directory is read again after
    // the untagging.
    return '$';
}

KeyCode ToggleTaggedOnly(FileLoopRun& run, KeyCode) {
    PaneState& ps = CurrentPane();
    // Turning the tagged-only list on needs at least one tagged file; turning it off is always
    // allowed.
    if (!ps.taggedOnly && !HasTaggedFiles()) {
        RedrawFileBar();
        return 0;
    }
    ps.taggedOnly = !ps.taggedOnly;
    const size_t n = RebuildFileList(false);
    ShowFileStats();
    if (n == 0) {  // nothing left to show (the tags went while the list was tagged-only)
        ps.taggedOnly = false;
        RebuildFileList(false);
        ShowFileStats();
    }
    ps.cursor = ps.top = 0;
    RedrawAtCursor(run, 0);
    return 0;
}

// ---- Lists and views ----------------------------------------------------------------------

// After a new filespec or the inversion: matches recomputed, the list built again, the window
// closed when it is empty, otherwise the cursor on the first entry.
KeyCode ApplyNewFilespec(FileLoopRun& run, bool redrawBar) {
    ApplyFilespecEverywhere();
    PaneState& ps = CurrentPane();
    const ViewMode view = UnderlyingView();
    // In the Directory view the tagged-only restriction is lifted before the list is built, so
    // files matching the new filespec appear whether tagged or not.
    if (view == ViewMode::kDirectory) ps.taggedOnly = false;
    const size_t n = RebuildFileList(true);
    ShowFileStats();
    if (redrawBar) RedrawFileBar();
    // An empty list has no entry for the cursor, so the window closes. The statistics are already
    // up to date by then.
    if (n == 0) {
        ResetCursor();
        return EndFileLoop(run, kFileResultTree);
    }
    ps.cursor = ps.top = 0;
    RedrawAtCursor(run, 0);
    return 0;
}

KeyCode Filespec(FileLoopRun& run, KeyCode key) {
    int parsed = 0;
    if (key == kKeyCtrlF) {
        // An empty choice from the history leaves parsed at 0, and the current filespec stays in
        // force.
        if (auto text = FilespecFromHistory()) parsed = AskFilespec(&*text);
    } else {
        parsed = AskFilespec();
        RedrawFileBar();
    }
    if (!parsed) return 0;
    return ApplyNewFilespec(run, key != kKeyCtrlF);
}

KeyCode Reapply(FileLoopRun& run, KeyCode) {
    return ApplyNewFilespec(run, true);
}

// "$": the highlighted entry's directory read again keeping tags and the cursor's file.
KeyCode RelogKeepingTags(FileLoopRun& run, KeyCode) {
    const FileEntry* e = CursorEntry();
    if (!e || !e->Owner()) return 0;
    // The name is kept apart from the entry because reading the directory again can replace its
    // records; e is not used after RelogDir.
    const DisplayNameText name = e->DisplayName();
    const int old = CurrentPane().cursor;
    if (!RelogDir(e->Owner(), true, true)) {
        // When the directory cannot be read again, the loop ends with a request to examine the
        // disk instead of showing a list that may no longer hold.
        run.skipExit = true;
        return EndFileLoop(run, kFileResultExamineDisk);
    }
    const int n = Count();
    if (n == 0) return EndFileLoop(run, kFileResultTree);
    const auto& entries = CurrentPane().fileList.entries;
    auto named = [&](int i) { return entries[i]->DisplayName() == name; };
    // The list may have become shorter: an old cursor of 8 with 6 entries left starts the search
    // at 5.
    const int start = std::min(old, n - 1);
    int found = start;
    if (!named(start)) {
        int i = start;
        while (i < n && !named(i)) ++i;
        // The search runs forward from the start, then backward from the end of the list, and so
        // reaches the entries above the start as well.
        if (i == n) {
            i = n - 1;
            while (i >= 0 && !named(i)) --i;
        }
        // If the file is gone, i has run down to -1 and the cursor stays at the start position.
        if (i >= 0) found = i;
    }
    ShowFileStats();
    RedrawAtCursor(run, found);
    return 0;
}

// F3 and Alt+F3: the directory read again without tags.
KeyCode RelogWithoutTags(FileLoopRun& run, KeyCode) {
    const ViewMode view = CurrentPane().viewMode;
    // Other views return before anything is read.
    if (view != ViewMode::kDirectory && view != ViewMode::kAutoview) return 0;
    const FileEntry* e = CursorEntry();
    if (!e || !e->Owner()) return 0;
    if (!RelogDir(e->Owner(), false, true)) {
        run.skipExit = true;
        return EndFileLoop(run, kFileResultExamineDisk);
    }
    if (Count() == 0) return EndFileLoop(run, kFileResultTree);
    ShowFileStats();
    CurrentPane().top = 0;
    RedrawAtCursor(run, 0);
    return 0;
}

KeyCode SortCriteria(FileLoopRun& run, KeyCode) {
    const int apply = AskSortCriteria();
    RedrawFileBar();
    if (!apply) return 0;
    SortFileList(CurrentFileCount(), true);
    // SortFileList has ordered the present list; the flag asks the loop for its own sort as well.
    run.resort = true;
    CurrentPane().top = 0;
    RedrawAtCursor(run, 0);
    return 0;
}

KeyCode Autoview(FileLoopRun& run, KeyCode) {
    // Read before ToggleAutoview, which changes the flag.
    const bool leaving = gFileWindow.autoviewOn;
    ToggleAutoview(run.r, run.c);
    RedrawFileWindowFrame(run);
    RedrawFileBar();
    // On leaving Autoview there may be no file window to fall back to, either because the loop
    // began in Autoview or because the list is empty. Both cases return to the tree.
    if (leaving && (run.startedInAutoview || Count() == 0))
        return EndFileLoop(run, kFileResultTree);
    return 0;
}

KeyCode Split(FileLoopRun& run, KeyCode) {
    ToggleFileSplit(run.r, run.c);
    RedrawFileWindowFrame(run);
    RedrawFileBar();
    return 0;
}

KeyCode ColourRules(FileLoopRun& run, KeyCode) {
    gColours.fileColouringOff = !gColours.fileColouringOff;
    DrawFilePage(run.r, run.c);
    return 0;
}

KeyCode About(FileLoopRun&, KeyCode) {
    return ShowAbout();
}

KeyCode CycleBar(FileLoopRun&, KeyCode) {
    // Cycles the bar through the modifier values 0, 1, 2 and back to 0.
    const int next = (static_cast<int>(gKeyboard.ModifierLatch) + 1) % 3;
    DrawCommandBar(static_cast<KeyModifier>(next), true);
    return 0;
}

KeyCode Statistics(FileLoopRun& run, KeyCode) {
    ShowFullStatistics();
    // The small window and Autoview share the screen with other parts, so the main frame is drawn
    // again and the tree too when its hook is set. A large window needs only its own frame.
    if (CurrentPane().smallWindow || gFileWindow.autoviewOn) {
        DrawMainFrame(false, true);
        if (gFileLoop.hooks.redrawTree) gFileLoop.hooks.redrawTree();
        if (gFileWindow.autoviewOn) {  // drawn again from the list's own view
            // Two toggles leave the mode as it was but draw both states, the list's own view first
            // and Autoview on top.
            ToggleAutoview(run.r, run.c);
            ToggleAutoview(run.r, run.c);
        } else {
            OpenFileWindow(run.r, run.c);
        }
    } else {
        RedrawFileWindowFrame(run);
    }
    RedrawFileBar();
    return 0;
}

// ---- Viewing ------------------------------------------------------------------------------

// ---- Archives -----------------------------------------------------------------------------

// Alt+F5: the highlighted file opened as an archive.
KeyCode OpenAsArchive(FileLoopRun& run, KeyCode key) {
    // Without an entry or an installed hook the key does nothing.
    if (!CursorEntry() || !gFileLoop.hooks.openArchive) return 0;
    const KeyCode next = gFileLoop.hooks.openArchive(run, key);
    RedrawFileBar();
    return next;
}

// Ctrl+F5: the tagged files added to an archive; an empty list afterwards closes the window.
KeyCode ArchiveTagged(FileLoopRun& run, KeyCode key) {
    if (!gFileLoop.hooks.archiveTagged) return 0;
    const KeyCode next = gFileLoop.hooks.archiveTagged(run, key);
    // A kKeyFileExit from the hook is passed on as it is, even with an empty list, so the loop is
    // not ended a second time here.
    if (next != kKeyFileExit && Count() == 0) return EndFileLoop(run, kFileResultTree);
    return next;
}

// ---- Viewing ------------------------------------------------------------------------------

// v, and Alt+V when a viewer program is set: an archive's listing, any other file in that
// program or the viewer ("$" when it was changed); in the archive window the member.
KeyCode View(FileLoopRun& run, KeyCode key) {
    if (gTreeWindow.archiveWindowOpen) return ArchiveMember(run, key);
    // Alt+V works only with a viewer program configured; plain v does not depend on one.
    if (key == kKeyAltV && gProcess.viewer.empty()) return 0;
    if (!CursorEntry()) return 0;
    // With the hook installed every file goes through it, archive or not. ViewListEntry is reached
    // only without the hook.
    if (gFileLoop.hooks.openArchive) return OpenAsArchive(run, key);
    return ViewListEntry(CurrentPane().cursor) ? '$' : 0;
}

// Ctrl+V: the tagged files one after another, the cursor left on the one the viewer ended on.
KeyCode ViewTagged(FileLoopRun& run, KeyCode) {
    if (!HasTaggedFiles()) {
        RedrawFileBar();
        return 0;
    }
    // ViewTaggedFiles runs first and returns the index it ended on, which then becomes the cursor.
    RedrawAtCursor(run, ViewTaggedFiles(CurrentPane().cursor));
    RedrawFileBar();
    return '$';
}

// Ctrl+S: the tagged files searched for a text; those without it are untagged.
KeyCode SearchTagged(FileLoopRun& run) {
    SearchTaggedFiles(run.r, run.c);
    return 0;
}
// Adapts the key handler's signature: RunTaggedCommand takes a function of the run alone, so the
// key is dropped here.
KeyCode SearchKey(FileLoopRun& run, KeyCode) {
    return RunTaggedCommand(run, SearchTagged);
}

KeyCode Help(FileLoopRun&, KeyCode) {
    ShowHelp(kHelpFileWindow);
    RedrawFileBar();
    return 0;
}

// A real handler that does nothing, unlike kNotBuiltYet: the key is accepted silently where a null
// handler beeps.
KeyCode Ignored(FileLoopRun&, KeyCode) {
    return 0;
}

// One row per key. Wiring a command whose window is built replaces kNotBuiltYet in its row by
// the handler; the columns say where the key passes (see TranslateFileKey).
constexpr FileKeyBinding kBindings[] = {
    // Leaving the window.
    {kKeyEnter, EnterOrEsc, kPassesInArchive},
    {kKeyEsc, EnterOrEsc, kPassesInArchive},
    {kKeyTab, OtherPane, kRefusedInAutoview},
    {kKeyShiftTab, OtherPane, kRefusedInAutoview},
    {'<', OtherDrive, 0},
    {',', OtherDrive, 0},
    {'>', OtherDrive, 0},
    {'.', OtherDrive, 0},
    {';', TreeAtEntry, kPassesInArchive},
    {'\\', TreeAtEntry, kPassesInArchive | kRefusedInAutoview},
    {'|', TreeAtEntry, kPassesInArchive},
    {kKeyCtrlBackslash, TreeAtEntry, kRefusedInAutoview},
    {'q', Quit, kPassesInArchive},
    {kKeyAltQ, Quit, 0},
    {kKeyAltF, NextFormat, kPassesInArchive | kRefusedInAutoview},
    {'l', LogDisk, kRefusedInAutoview},
    {kKeyCtrlL, LogDisk, kRefusedInAutoview},
    {kKeyAltL, LogDisk, kRefusedInAutoview},
    {kKeyAltR, ReleaseDisk, kRefusedInAutoview},
    // Moving.
    {kKeyUp, Move, kPassesInArchive | kMovesCursor},
    {kKeyDown, Move, kPassesInArchive | kMovesCursor},
    {kKeyLeft, Move, kPassesInArchive | kMovesCursor},
    {kKeyRight, Move, kPassesInArchive | kMovesCursor},
    {kKeyHome, Move, kPassesInArchive | kMovesCursor},
    {kKeyEnd, Move, kPassesInArchive | kMovesCursor},
    {kKeyPgUp, Move, kPassesInArchive | kMovesCursor},
    {kKeyPgDn, Move, kPassesInArchive | kMovesCursor},
    {kKeySpace, Move, kPassesInArchive | kMovesCursor},
    {'!', Move, kMovesCursor},
    {kKeyFileSpeedSearch, SpeedSearch, kPassesInArchive},
    // Tags.
    {'t', TagOne, kPassesInArchive},
    {'u', TagOne, kPassesInArchive},
    {kKeyCtrlT, TagList, kPassesInArchive},
    {kKeyCtrlU, TagList, kPassesInArchive},
    {kKeyAltT, TagByAttributesKey, 0},
    {kKeyAltU, TagByAttributesKey, 0},
    {'i', Invert, kPassesInArchive},
    {kKeyCtrlI, Invert, kPassesInArchive},
    {kKeyCtrlF2, ToggleTaggedOnly, 0},
    {kKeyCtrlF4, ToggleTaggedOnly, kPassesInArchive},
    {kKeyCtrlF6, Merge, kRefusedInAutoview},
    {kKeyCtrlF8, Partial, kRefusedInAutoview},
    // Lists and views.
    {'f', Filespec, kPassesInArchive},
    {kKeyCtrlF, Filespec, kPassesInArchive},
    {kKeyReapplyFilespec, Reapply, kPassesInArchive},
    {'$', RelogKeepingTags, 0},
    {kKeyF3, RelogWithoutTags, 0},
    {kKeyAltF3, RelogWithoutTags, 0},
    {kKeyAltS, SortCriteria, kPassesInArchive},
    {kKeyF7, Autoview, 0},
    {kKeyF8, Split, kRefusedInAutoview},
    {kKeyAltZ, ColourRules, 0},
    {kKeyF4, CycleBar, 0},
    {kKeyAltF1, About, kPassesInArchive},
    {'/', Statistics, 0},
    {'?', Statistics, 0},
    // The file operations.
    {'c', CopyKey, kPassesInArchive},
    {kKeyCtrlC, CopyKey, kPassesInArchive},
    {kKeyAltC, CopyKey, kPassesInArchive},
    {'m', MoveKey, 0},
    {kKeyCtrlM, MoveKey, 0},
    {kKeyAltM, MoveKey, 0},
    // The commands that change files in place.
    {'a', AttributesKey, 0},
    {kKeyCtrlA, AttributesKey, 0},
    {'d', DeleteKey, kPassesInArchive},
    {kKeyCtrlD, DeleteKey, kPassesInArchive},
    {'n', NewDateKey, 0},
    {kKeyCtrlN, NewDateKey, 0},
    {'r', RenameKey, 0},
    {kKeyCtrlR, RenameKey, 0},
    // Alt+F10 does nothing in the file window; Autoview refuses it all the same.
    {kKeyAltF10, Ignored, kRefusedInAutoview},
    // Running programs (the archive window's e, Alt+E and Ctrl+E extract members).
    {'e', EditKey, kPassesInArchive},
    {kKeyAltE, EditKey, kPassesInArchive},
    {kKeyCtrlE, EditKey, kPassesInArchive},
    {'o', OpenKey, 0},
    {kKeyAltO, OpenKey, 0},
    {'x', ExecuteKey, 0},
    {kKeyAltX, ExecuteKey, 0},
    {kKeyCtrlB, BatchFileKey, 0},
    {kKeyAltB, BatchLineKey, 0},
    {kKeyF9, MenuKey, 0},
    // Printing and the desktop shadow.
    {'p', PrintKey, 0},
    {kKeyCtrlP, PrintKey, 0},
    {'s', ShadowKey, 0},
    // Comparing (not in the archive window).
    {'j', JuxKey, 0},
    {kKeyCtrlJ, JuxKey, 0},
    {kKeyAltJ, JuxKey, 0},
    {kKeyAltF4, CompareKey, kRefusedInAutoview},
    // Viewing, searching, help and archives (Alt+F2 still to come).
    {'v', View, kPassesInArchive},
    {kKeyAltV, View, kPassesInArchive},
    {kKeyCtrlV, ViewTagged, 0},
    {kKeyCtrlS, SearchKey, 0},
    {kKeyF1, Help, kPassesInArchive},
    {kKeyAltF2, kNotBuiltYet, kPassesInArchive},
    {kKeyAltF5, OpenAsArchive, 0},
    {kKeyCtrlF5, ArchiveTagged, 0},
};

}  // namespace

// The first matching row wins, so a second row for the same key would never be reached. Null means
// the key has no row. A row found may still hold a null handler, so callers must test that before
// calling it. The pointer stays valid for the whole run, since the table is constant.
const FileKeyBinding* FindFileKeyBinding(KeyCode key) {
    for (const FileKeyBinding& b : kBindings)
        if (b.key == key) return &b;
    return nullptr;
}

const FileKeyBinding* FileKeyBindings(size_t& count) {
    // Computed from the table itself, so added rows are counted without further change.
    count = sizeof kBindings / sizeof kBindings[0];
    return kBindings;
}
