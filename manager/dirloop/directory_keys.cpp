// The directory command loop's key table and its handlers. Commands whose windows are not
// built yet (file operations, viewer, tools) have rows without a handler, so the table already
// lists every key of the DIR, ALT DIR and CTRL DIR bars.

#include <optional>
#include <string>

#include "core/file_sort.h"
#include "core/filespec.h"
#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/tree.h"
#include "manager/dirloop/directory_loop_internal.h"
#include "manager/dirloop/log_prompt.h"
#include "manager/dirloop/treespec_prompt.h"
#include "manager/dirloop/video_mode.h"
#include "manager/dirwin/about_box.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/fileops/copy_commands.h"
#include "manager/filewin/file_window.h"
#include "manager/filewin/filespec_prompt.h"
#include "manager/filewin/sort_prompt.h"
#include "manager/filewin/tagging.h"
#include "manager/process/confirm_quit.h"
#include "manager/viewer/help_viewer.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

// A row whose command's window is still to come: the key beeps.
constexpr DirectoryKeyHandler kNotBuiltYet = nullptr;

// The four file display formats: three, two and one column, and long names (0).
constexpr int kDisplayFormatCount = kFileDisplayMaxColumns + 1;

// A directory whose files were not read has nothing to list, so the window is left as it is.
void DrawSmallWindowIfRead() {
    if (gTree.psiCurrent && gTree.psiCurrent->filesRead) DrawDirFiles();
}

// ---- Moving -------------------------------------------------------------------------------

KeyCode Navigate(DirectoryLoopRun&, KeyCode key) {
    return NavigateTree(key, gDirLoop.pos, gDirLoop.typedChar);
}

// Ends the chain of a command: handlers that changed the tree return the refresh key, the loop
// dispatches it here on its next pass, and the 0 returned makes the loop wait for the keyboard
// again.
KeyCode Refresh(DirectoryLoopRun&, KeyCode) {
    TakeDirectoryUnderBar(gDirLoop.pos);
    ShowTreeStatistics();
    UpdateBarState();
    return 0;
}

// The bar's flags are brought up to date on both paths, before a file window can open on the new
// pane.
KeyCode PaneSwitch(DirectoryLoopRun& run, KeyCode) {
    // The other pane's file window was open: it is entered again.
    if (SwitchPanes(gDirLoop.pos)) {
        UpdateBarState();
        return AfterFileWindow(run, OpenFiles(ViewMode::kDirectory, false));
    }
    UpdateBarState();
    return kKeyRefresh;
}

// With one drive there is nowhere to go. '>' and '.' step forward, '<' and ',' step back; the
// drive then shows the directory it remembers for this pane.
KeyCode SwitchDrive(DirectoryLoopRun&, KeyCode key) {
    if (gTree.diskCount < 2 || !gTree.pdiCurrent) return 0;
    const bool next = key == '>' || key == '.';
    gTree.pdiCurrent = next ? gTree.pdiCurrent->next : gTree.pdiCurrent->prev;
    EnterRememberedDirectory();
    return kKeyRefresh;
}

KeyCode BranchDisplay(DirectoryLoopRun&, KeyCode key) {
    ToggleBranch(key == kKeyF6, gDirLoop.pos);
    return kKeyRefresh;
}

// The bar state is copied after the split has changed and before the bar is drawn, otherwise the
// bar would be drawn with the old split flag in its state.
KeyCode Split(DirectoryLoopRun&, KeyCode) {
    if (gPanes.split) {
        SplitScreenOff(gDirLoop.pos);
    } else {
        SplitScreenOn(gDirLoop.pos);
    }
    UpdateBarState();
    RedrawCommandBar();
    return kKeyRefresh;
}

// ---- Reading directories and the file window ----------------------------------------------

// Enter (and its twins) on a directory whose files are not read: one level below it and its
// files, with the one-level method for the moment.
void ReadDirectoryHere() {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir) return;
    // A root that already has children was logged before, even if it is not marked expanded, so
    // only its files are read.
    if (!dir->expanded && !(dir->IsRoot() && dir->firstChild)) LogBelow(kLogOneLevel, dir);
    ReadDirFiles(dir->disk, dir);
    RedrawTreeAroundCurrent();
}

// F3: the directory's subdirectories and files read again.
void RelogCurrentDirectory() {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir) return;
    // An expanded directory has its existing subdirectories refreshed; one that is not expanded
    // has one level logged instead.
    if (dir->expanded) {
        RefreshSubdirectories(dir);
    } else {
        LogBelow(kLogOneLevel, dir);
    }
    ReadDirFiles(dir->disk, dir);
    RedrawTreeAroundCurrent();
}

// One handler with three outcomes. Files not read: they are read and the bar stays in the tree.
// Files read and the key is Enter or F7: the file window opens. Files read and the key is
// Ctrl+Enter, '+' or '=': the directory is read again.
KeyCode EnterKey(DirectoryLoopRun& run, KeyCode key) {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir) return 0;
    if (!dir->filesRead) {
        ReadDirectoryHere();
        return kKeyRefresh;
    }
    if (key == kKeyEnter || key == kKeyF7)
        return AfterFileWindow(run, OpenFiles(ViewMode::kDirectory, false));
    RelogCurrentDirectory();
    return kKeyRefresh;
}

// The flag has to be set before EnterKey runs, since OpenFiles takes and clears it when the window
// opens. EnterKey treats F7 like Enter for that reason.
KeyCode AutoviewKey(DirectoryLoopRun& run, KeyCode key) {
    gDirLoop.autoviewNext = true;
    return EnterKey(run, key);
}

// The branch of a root is the whole drive, so it opens as the showall view. Ctrl+B limits the
// window to tagged files; 'b' and 'z' do not.
KeyCode BranchFiles(DirectoryLoopRun& run, KeyCode key) {
    const bool root = gTree.psiCurrent && gTree.psiCurrent->IsRoot();
    return AfterFileWindow(
        run, OpenFiles(root ? ViewMode::kShowall : ViewMode::kBranch, key == kKeyCtrlB));
}

// Ctrl+S shows tagged files only, 's' shows them all.
KeyCode ShowallFiles(DirectoryLoopRun& run, KeyCode key) {
    return AfterFileWindow(run, OpenFiles(ViewMode::kShowall, key == kKeyCtrlS));
}

// The same split as above: Ctrl+G passes taggedOnly, 'g' does not.
KeyCode GlobalFiles(DirectoryLoopRun& run, KeyCode key) {
    return AfterFileWindow(run, OpenFiles(ViewMode::kGlobal, key == kKeyCtrlG));
}

// Reads again whether or not the files were read before, unlike EnterKey. The 'R' choice of
// LogOptions arrives here too, through Alt+F3.
KeyCode RelogDirectory(DirectoryLoopRun&, KeyCode) {
    RelogCurrentDirectory();
    return kKeyRefresh;
}

// ---- Logging and releasing ----------------------------------------------------------------

KeyCode AfterLogPrompt(int result, bool fromRoot) {
    // Without a drive the window has nothing to show. 'q' may be dispatched without a drive, so
    // this goes through Quit and its confirmation.
    if (gTree.diskCount == 0) return 'q';
    if (result == 0) {
        if (fromRoot) {
            PositionAtRoot();
            // PositionAtRoot does not touch the pane's drive, while EnterRememberedDirectory below
            // sets it itself.
            gPanes.pane[gPanes.current].disk = gTree.pdiCurrent;
            RedrawTreeAroundCurrent();
        } else {
            EnterRememberedDirectory();
        }
    } else {
        // A log that did not succeed leaves the position and the tree alone.
        DrawStatsTitles();
    }
    RedrawCommandBar();
    return kKeyRefresh;
}

// The release choice made in LogOptions holds for one log only, so it is cleared before the
// prompt, whatever the prompt returns.
KeyCode Log(DirectoryLoopRun&, KeyCode) {
    bool releaseOthers = gDirLoop.releaseOthersNext;
    gDirLoop.releaseOthersNext = false;
    return AfterLogPrompt(LogPrompt(true, releaseOthers, false), true);
}

// Enters the drive at the directory remembered for this pane, where Log goes to the root.
KeyCode LogAnotherDrive(DirectoryLoopRun&, KeyCode) {
    return AfterLogPrompt(LogPrompt(false, false, false), false);
}

// Some choices return a key instead of doing the work, so the loop dispatches it with that key's
// own flags: 'B' and 'R' thereby get the volume check, which Alt+L itself lacks. 'O' and 'T' are
// done here.
KeyCode LogOptions(DirectoryLoopRun&, KeyCode) {
    switch (AskLogOption()) {
        case 'B':
            return kKeyLogBranch;
        case 'D':
            // Set before returning 'l', because Log reads the flag on the next pass.
            gDirLoop.releaseOthersNext = true;
            return 'l';
        case 'O':
            if (gTree.psiCurrent) {
                // Released first, then logged one level deep, so deeper levels logged earlier are
                // not carried over.
                ReleaseDirectory(gTree.psiCurrent);
                LogBelow(kLogOneLevel, gTree.psiCurrent);
                RedrawTreeAroundCurrent();
            }
            return kKeyRefresh;
        case 'R':
            return kKeyAltF3;
        case 'T':
            if (gTree.psiCurrent) {
                LogBelow(kLogTreeOnly, gTree.psiCurrent);
                RedrawTreeAroundCurrent();
            }
            return kKeyRefresh;
        default:
            return 0;
    }
}

KeyCode LogBranch(DirectoryLoopRun&, KeyCode) {
    // A negative result sends the bar to the root before the redraw, which positions itself around
    // the current directory.
    if (LogBranchFull() < 0) PositionAtRoot();
    RedrawTreeAroundCurrent();
    return kKeyRefresh;
}

// Also the target of the volume check: when a key flagged kChecksVolume finds another volume, it
// is dropped and this runs in its place. Its own row has no such flag, so the check cannot send
// the loop round in circles.
KeyCode RelogDrive(DirectoryLoopRun&, KeyCode) {
    LogDisk(true);
    // The current directory is taken anew from the drive's root after the relog, before anything
    // is drawn around it.
    PositionAtRoot();
    RedrawTreeAroundCurrent();
    return kKeyRefresh;
}

// A directory that is neither expanded nor a root has no logged branch to release, and the key
// does nothing.
KeyCode ReleaseBranch(DirectoryLoopRun&, KeyCode) {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir || !(dir->expanded || dir->IsRoot())) return 0;
    ReleaseDirectory(dir);
    RedrawTreeAroundCurrent();
    return kKeyRefresh;
}

KeyCode ReleaseOptions(DirectoryLoopRun& run, KeyCode key) {
    int choice = ReleasePrompt(0);
    RedrawCommandBar();
    // Read after the prompt, not before: the prompt can release a drive, and the current directory
    // may be another one by then.
    SubdirInfo* dir = gTree.psiCurrent;
    switch (choice) {
        case 'B':
            // Called directly, so the choice is ignored in the same cases as the '-' key.
            return ReleaseBranch(run, key);
        case 'C':
        case 'F':
            // 'F' passes true and 'C' false; Ctrl+Backspace does the same as 'C'.
            if (dir) ReleaseFiles(dir, choice == 'F');
            RedrawTreeAroundCurrent();
            return kKeyRefresh;
        case 'D':
            // The last drive was released: the frame is drawn empty of a tree and 'l' leads to the
            // log prompt, which may run without a drive.
            if (gTree.diskCount == 0) {
                DrawMainFrame(false, true);
                return 'l';
            }
            EnterRememberedDirectory();
            return kKeyRefresh;
        default:
            return 0;
    }
}

KeyCode ReleaseCurrentFiles(DirectoryLoopRun&, KeyCode) {
    if (gTree.psiCurrent) ReleaseFiles(gTree.psiCurrent, false);
    RedrawTreeAroundCurrent();
    return kKeyRefresh;
}

// The volume is queried before the statistics are drawn, so they follow the query. Its result is
// not tested here, unlike in VolumeChanged.
KeyCode Available(DirectoryLoopRun&, KeyCode) {
    ShowAvailableSpace();
    QueryVolume(gTree.pdiCurrent);
    ShowTreeStatistics();
    RedrawCommandBar();
    return 0;
}

// ---- Tags, filespec and the file display ---------------------------------------------------

KeyCode Tag(DirectoryLoopRun&, KeyCode key) {
    return TreeTagCommand(key);
}

// A new file specification for the pane: matches counted again on every drive.
KeyCode NewFilespec(const std::string* text) {
    // A null text comes from 'f'; Ctrl+F passes the specification picked from the history.
    int changed = AskFilespec(text);
    RedrawCommandBar();
    if (!changed) return 0;
    // Matches are recounted before the redraw, since the redraw shows the statistics.
    ApplyFilespecEverywhere();
    RedrawTreeAroundCurrent();
    return kKeyRefresh;
}

KeyCode Filespec(DirectoryLoopRun&, KeyCode) {
    return NewFilespec(nullptr);
}

KeyCode PreviousFilespec(DirectoryLoopRun&, KeyCode) {
    std::optional<std::string> previous = FilespecFromHistory();
    if (!previous) {
        Beep();
        return 0;
    }
    // The pointer refers to the local string, which lives until NewFilespec returns.
    return NewFilespec(&*previous);
}

// Adding the count less one steps down by one without going below zero: with four formats, 3 gives
// (3 + 3) % 4 = 2, and 0 gives (0 + 3) % 4 = 3.
KeyCode FileDisplay(DirectoryLoopRun&, KeyCode) {
    // The file display format cycles 3, 2, 1, 0 and round.
    gSettings.fileDisplay = static_cast<uint16_t>(
        (gSettings.fileDisplay + kDisplayFormatCount - 1) % kDisplayFormatCount);
    DrawSmallWindowIfRead();
    return 0;
}

KeyCode SortCriteria(DirectoryLoopRun&, KeyCode) {
    // Sorting is skipped when the prompt reports no new criteria; the bar and small window are
    // drawn either way.
    if (AskSortCriteria()) SortAllDirFiles();
    RedrawCommandBar();
    DrawSmallWindowIfRead();
    return 0;
}

// The setting is stored as "off", so a true value means that files are shown without their
// colours.
KeyCode ColourRules(DirectoryLoopRun&, KeyCode) {
    gColours.fileColouringOff = !gColours.fileColouringOff;
    DrawSmallWindowIfRead();
    return 0;
}

// ---- The tree's own views and the screen ---------------------------------------------------

KeyCode TreeSpec(DirectoryLoopRun&, KeyCode key) {
    // The two flags tell the prompt how it was reached: by Ctrl+backslash, or by a backslash typed
    // in a file window, which AfterFileWindow turns into its own key.
    return TreeSpecPrompt(gDirLoop.pos, key == kKeyCtrlBackslash, key == kKeyTreeSpecFromFiles);
}

// Afterwards the frame is drawn first, then the tree inside it, then the bar.
KeyCode FullStatistics(DirectoryLoopRun&, KeyCode) {
    ShowFullStatistics();
    DrawMainFrame(false, true);
    RedrawTreeAroundCurrent();
    RedrawCommandBar();
    return kKeyRefresh;
}

KeyCode TreeSizes(DirectoryLoopRun&, KeyCode) {
    // Three modes in a ring: 0, 1, 2 and back to 0.
    gTreeWindow.treeSizeMode = (gTreeWindow.treeSizeMode + 1) % 3;
    RedrawTreeAroundCurrent();
    return kKeyRefresh;
}

KeyCode VideoMode(DirectoryLoopRun&, KeyCode) {
    CycleVideoMode(gDirLoop.pos);
    return kKeyRefresh;
}

KeyCode Configure(DirectoryLoopRun&, KeyCode) {
    RunConfigurationFromTree(gDirLoop.pos);
    return kKeyRefresh;
}

// The key returned by the box is dispatched on the next pass; 0 means wait for the keyboard.
KeyCode About(DirectoryLoopRun&, KeyCode) {
    return ShowAbout();
}

KeyCode Help(DirectoryLoopRun&, KeyCode) {
    ShowHelp(kHelpDirectoryWindow);
    return 0;
}

KeyCode CycleBar(DirectoryLoopRun&, KeyCode) {
    // The shown bar cycles plain, Ctrl, Alt; the next key gets its modifier.
    int next = (static_cast<int>(gKeyboard.ModifierLatch) + 1) % 3;
    // Drawn from the latch value: 0 gives 1, 1 gives 2, and 2 gives 0 again.
    DrawCommandBar(static_cast<KeyModifier>(next), true);
    return 0;
}

// Sets run.quit, the condition the loop tests; the 0 returned only means that no further key
// follows. A refused confirmation leaves the run untouched.
KeyCode Quit(DirectoryLoopRun& run, KeyCode key) {
    if (!ConfirmQuit()) return 0;
    run.quit = true;
    run.result =
        key == kKeyAltQ ? DirectoryLoopResult::kQuitWithDirectory : DirectoryLoopResult::kQuit;
    return 0;
}

// ---- File operations ----------------------------------------------------------------------

// Alt+D: the branch duplicated below a destination; the tree rebuilt afterwards.
KeyCode Duplicate(DirectoryLoopRun&, KeyCode) {
    // Zero means that nothing was duplicated, so the tree needs no rebuilding and only the bar is
    // restored.
    const int ran = DuplicateBranch(gDirLoop.pos);
    RedrawCommandBar();
    if (!ran) return 0;
    RedrawTreeAroundCurrent();
    return kKeyRefresh;
}

// One row per key. Wiring a command whose window is built replaces kNotBuiltYet in its row.
constexpr DirectoryKeyBinding kBindings[] = {
    // The tree window's navigation.
    {kKeyUp, Navigate, 0},
    {kKeyDown, Navigate, 0},
    {kKeyLeft, Navigate, 0},
    {kKeyRight, Navigate, 0},
    {kKeyPgUp, Navigate, 0},
    {kKeyPgDn, Navigate, 0},
    {kKeyHome, Navigate, 0},
    {kKeyEnd, Navigate, 0},
    {kKeySpace, Navigate, 0},
    {kKeyBackspace, Navigate, 0},
    {kKeyTab, Navigate, 0},
    {kKeyShiftTab, Navigate, 0},
    {kKeyCtrlUp, Navigate, 0},
    {kKeyCtrlDown, Navigate, 0},
    {kKeyCtrlLeft, Navigate, 0},
    {kKeyCtrlRight, Navigate, 0},
    {kKeyCtrlPgUp, Navigate, 0},
    {kKeyCtrlPgDn, Navigate, 0},
    {kKeyCtrlHome, Navigate, 0},
    {kKeyCtrlEnd, Navigate, 0},
    {kKeySpeedSearch, Navigate, 0},
    {kKeyRefresh, Refresh, 0},
    {kKeyPaneSwitch, PaneSwitch, 0},
    {'<', SwitchDrive, 0},
    {',', SwitchDrive, 0},
    {'>', SwitchDrive, 0},
    {'.', SwitchDrive, 0},
    {kKeyF5, BranchDisplay, 0},
    {kKeyF6, BranchDisplay, 0},
    {kKeyF8, Split, 0},
    // Reading directories and the file window.
    {kKeyEnter, EnterKey, kChecksVolume},
    {kKeyCtrlEnter, EnterKey, kChecksVolume},
    {'+', EnterKey, kChecksVolume},
    {'=', EnterKey, kChecksVolume},
    {kKeyF7, AutoviewKey, 0},
    {'b', BranchFiles, 0},
    {'z', BranchFiles, 0},
    {kKeyCtrlB, BranchFiles, 0},
    {'s', ShowallFiles, 0},
    {kKeyCtrlS, ShowallFiles, 0},
    {'g', GlobalFiles, 0},
    {kKeyCtrlG, GlobalFiles, 0},
    {kKeyF3, RelogDirectory, kChecksVolume},
    {kKeyAltF3, RelogDirectory, kChecksVolume},
    // Logging and releasing.
    {'l', Log, kWithoutDrive},
    {kKeyCtrlL, LogAnotherDrive, 0},
    {kKeyAltL, LogOptions, 0},
    {kKeyLogBranch, LogBranch, kChecksVolume},
    {kKeyRelogDrive, RelogDrive, 0},
    {kKeyAltR, ReleaseOptions, 0},
    {'-', ReleaseBranch, 0},
    {kKeyCtrlBackspace, ReleaseCurrentFiles, 0},
    {'a', Available, 0},
    // Tags, filespec and the file display.
    {'t', Tag, 0},
    {'u', Tag, 0},
    {'i', Tag, 0},
    {kKeyCtrlT, Tag, 0},
    {kKeyCtrlU, Tag, 0},
    {kKeyCtrlI, Tag, 0},
    {kKeyAltT, Tag, 0},
    {kKeyAltU, Tag, 0},
    {kKeyCtrlF7, Tag, 0},
    {kKeyCtrlF8, Tag, 0},
    {kKeyCtrlF9, Tag, 0},
    {'f', Filespec, 0},
    {kKeyCtrlF, PreviousFilespec, 0},
    {kKeyAltF, FileDisplay, 0},
    {kKeyAltS, SortCriteria, 0},
    {kKeyAltZ, ColourRules, 0},
    // The tree specification, statistics, the screen and leaving.
    {'\\', TreeSpec, 0},
    {';', TreeSpec, 0},
    {'|', TreeSpec, 0},
    {kKeyCtrlBackslash, TreeSpec, 0},
    {kKeyTreeSpecFromFiles, TreeSpec, 0},
    {'/', FullStatistics, 0},
    {'?', FullStatistics, 0},
    {kKeyAltK, TreeSizes, 0},
    {kKeyAltF9, VideoMode, 0},
    {kKeyAltF10, Configure, 0},
    {kKeyF1, Help, 0},
    {kKeyAltF1, About, 0},
    {kKeyF4, CycleBar, 0},
    {kKeyAltD, Duplicate, 0},
    {'q', Quit, kWithoutDrive},
    {kKeyAltQ, Quit, kWithoutDrive},
    // Running programs.
    {'e', EditFromTree, 0},
    {kKeyAltE, EditFromTree, 0},
    {'x', ExecuteFromTree, 0},
    {kKeyAltX, ExecuteFromTree, 0},
    {kKeyF9, MenuFromTree, 0},
    // Printing and washing the drive's free space.
    {'p', PrintFromTree, 0},
    {kKeyAltW, WashFromTree, kChecksVolume},
    // Comparing.
    {'c', CompareFromTree, 0},
    {kKeyAltC, CompareBranchFromTree, 0},
    // Changing directories on the disk.
    {'m', MakeFromTree, kChecksVolume},
    {'r', RenameFromTree, kChecksVolume},
    {'d', DeleteFromTree, kChecksVolume},
    {kKeyAltH, HideFromTree, kChecksVolume},
    {'v', VolumeFromTree, kChecksVolume},
    {kKeyAltG, GraftFromTree, kChecksVolume},
    {kKeyAltP, PruneFromTree, kChecksVolume},
};

}  // namespace

// A row can be found and still have a null handler, so callers have to test both the row and its
// handler. If a key were listed twice, the first row would win.
const DirectoryKeyBinding* FindDirectoryKeyBinding(KeyCode key) {
    for (const DirectoryKeyBinding& b : kBindings)
        if (b.key == key) return &b;
    return nullptr;
}

// The rows are static, so the pointer stays valid for the whole run of the program; count is
// overwritten.
const DirectoryKeyBinding* DirectoryKeyBindings(size_t& count) {
    count = sizeof kBindings / sizeof kBindings[0];
    return kBindings;
}
