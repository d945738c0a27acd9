// The directory command loop: its passes, the translations before the dispatch, and what the
// key handlers share.

#include "manager/dirloop/directory_loop.h"

#include <string>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirloop/directory_loop_internal.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/fileloop/file_loop.h"
#include "manager/filewin/file_window.h"
#include "manager/process/fatal_stop.h"
#include "manager/process/process_globals.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

// Lives outside RunDirectoryLoop, so the position and the one-time flags last beyond a single run,
// until ResetDirectoryLoop replaces them.
DirectoryLoopState gDirLoop;

void ResetDirectoryLoop() {
    gDirLoop = DirectoryLoopState();
}

namespace {

// Kavro keyboard mode: "+"/"=" and "-"/"_" switch drives, Ins and Del act as Enter and "-";
// without it Ins and Del do nothing.
KeyCode MapKavroKeys(KeyCode key) {
    // Applied once per pass, so a result is not mapped again: '+' becomes '>' and switches drives
    // although a typed '>' does nothing, and Del becomes '-' and releases the branch.
    if (gProcess.kavroKeys) {
        if (key == '+' || key == '=') return '>';
        if (key == '-' || key == '_') return '<';
        if (key == ',' || key == '.' || key == '<' || key == '>') return 0;
        if (key == kKeyIns) return kKeyEnter;
        if (key == kKeyDel) return '-';
        return key;
    }
    if (key == kKeyIns || key == kKeyDel) return 0;
    return key;
}

}  // namespace

// ---- Shared with the handlers -------------------------------------------------------------

bool VolumeChanged() {
    // Only a result of 1 counts as a change; with another result the command goes ahead.
    return gTree.pdiCurrent && QueryVolume(gTree.pdiCurrent) == 1;
}

void RedrawCommandBar() {
    DrawCommandBar(gKeyboard.ModifierLatch, true);
}

// The bar holds copies, so this has to be called again after the split or the number of drives
// changes.
void UpdateBarState() {
    gCommandBar.split = gPanes.split;
    gCommandBar.loggedDiskCount = gTree.diskCount;
    gCommandBar.kavroKeys = gProcess.kavroKeys;
}

void PositionAtRoot() {
    gDirLoop.pos.top = 0;
    gDirLoop.pos.row = static_cast<int>(gTree.highlightBarRow);
    if (gTree.pdiCurrent) gTree.psiCurrent = gTree.pdiCurrent->root;
}

// Falls back to the drive's root when no path was saved for the pane or the saved one is not found
// in the tree. The saved top and row may no longer fit, which the redraw at the end corrects.
void EnterRememberedDirectory() {
    DiskInfo* disk = gTree.pdiCurrent;
    if (!disk) return;
    const int pane = gPanes.current;
    SubdirInfo* dir = disk->savedPath[pane].empty()
                          ? disk->root
                          : FindPathNode(disk->savedPath[pane], nullptr, false);
    gTree.psiCurrent = dir ? dir : disk->root;
    gDirLoop.pos.top = static_cast<int>(disk->treeTop[pane]);
    gDirLoop.pos.row = static_cast<int>(disk->treeRow[pane]);
    gPanes.pane[pane].disk = disk;
    gPanes.pane[pane].fileWindowOpen = false;
    RedrawTreeAroundCurrent();
}

void StopOnMissingCurrentDirectory(int line) {
    EndWithDiagnostic("\nException detected in module: " + std::string(kModuleName) + " at line: " +
                          std::to_string(line) + " [psiCurrent = NULL]\nPlease contact " +
                          std::string(kSupportContact) + "\n",
                      kExitFatal);
}

KeyCode OpenFiles(ViewMode view, bool taggedOnly) {
    bool autoview = gDirLoop.autoviewNext;
    // Cleared before the window opens, so the request serves one window only.
    gDirLoop.autoviewNext = false;
    KeyCode key = OpenFileWindowFromTree(view, taggedOnly, autoview, gDirLoop.pos.row);
    UpdateBarState();
    if (gTree.diskCount == 0) {
        DrawMainFrame(false, true);
        return 'l';
    }
    // A quit key ends the loop, so a missing current directory matters only for the other keys.
    if (!gTree.psiCurrent && key != 'q' && key != kKeyAltQ) StopOnMissingCurrentDirectory(__LINE__);
    return key;
}

// Turns the key that closed the file window into the loop's next step. Quit keys end the run
// without asking here; other keys, apart from the backslash, pass through unchanged for the next
// dispatch.
KeyCode AfterFileWindow(DirectoryLoopRun& run, KeyCode key) {
    if (key == 'q' || key == kKeyAltQ) {
        run.quit = true;
        run.result =
            key == kKeyAltQ ? DirectoryLoopResult::kQuitWithDirectory : DirectoryLoopResult::kQuit;
        return 0;
    }
    if (key == '\\') return kKeyTreeSpecFromFiles;
    return key;
}

// ---- The tree for the logging engine ------------------------------------------------------

void TakeTreeWindowRows() {
    // The last row's index plus one is the number of rows: an index of 15 gives 16.
    gLogSettings.treeWindowRows = static_cast<uint32_t>(gTreeWindow.layout.lastHighlightRow + 1);
}

void DrawTreeAfterLogging() {
    BuildTreeLines();
    DrawTreeLines(0);
    ShowTreeStatistics();
}

void ShowTreeStatistics() {
    ShowFileStats();
    DrawStatsTitles();
}

// The order matters: the lines are rebuilt from the tree, the position is fitted to the new lines,
// and only then is the window drawn from that position's top.
void RedrawTreeAroundCurrent() {
    BuildTreeLines();
    ResyncTreePosition(gDirLoop.pos);
    DrawTreeLines(gDirLoop.pos.top);
    DrawStatsPanel();
    ShowTreeStatistics();
    UpdateBarState();
}

// ---- The passes ---------------------------------------------------------------------------

KeyCode DispatchDirectoryKey(DirectoryLoopRun& run, KeyCode key) {
    key = MapKavroKeys(key);
    if (key == 0) return 0;
    // Capitals and digits search while commands use small letters: 'Q' looks for a name, 'q'
    // quits.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        gDirLoop.typedChar = static_cast<char>(key);
        key = kKeySpeedSearch;
    }
    const DirectoryKeyBinding* binding = FindDirectoryKeyBinding(key);
    const uint8_t flags = binding ? binding->flags : 0;
    // Comes before the beep, so without a drive even an unknown key leads to the log prompt. 'l'
    // carries kWithoutDrive and gets past this test.
    if (!gTree.pdiCurrent && !(flags & kWithoutDrive)) return 'l';
    // Commands whose windows are not built yet, and keys the loop does not know, beep.
    if (!binding || !binding->handler) {
        Beep();
        return 0;
    }
    // The pressed key is dropped; the drive is logged again instead of running a command on an
    // outdated tree.
    if ((flags & kChecksVolume) && VolumeChanged()) return kKeyRelogDrive;
    return binding->handler(run, key);
}

DirectoryLoopResult RunDirectoryLoop(KeyCode firstKey) {
    gKeyboard.barContext = BarContext::kDir;
    UpdateBarState();
    RedrawCommandBar();
    KeyCode key = firstKey;
    DirectoryLoopRun run;
    while (!run.quit) {
        // The keyboard is read only when the last handler left no key, so chains such as 'd'
        // followed by the refresh key run without waiting.
        if (key == 0) key = ReadCommandKey();
        if (key == 0) continue;  // a shift report switched the bar
        key = DispatchDirectoryKey(run, key);
    }
    return run.result;
}
