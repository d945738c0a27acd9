#include "manager/dirloop/directory_loop.h"

#include <cctype>
#include <string>

#include "core/file_sort.h"
#include "core/filespec.h"
#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/tree.h"
#include "manager/dirloop/log_prompt.h"
#include "manager/dirloop/treespec_prompt.h"
#include "manager/dirloop/video_mode.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/fileloop/file_loop.h"
#include "manager/filewin/file_window.h"
#include "manager/filewin/filespec_prompt.h"
#include "manager/filewin/sort_prompt.h"
#include "manager/filewin/tagging.h"
#include "manager/process/confirm_quit.h"
#include "manager/process/fatal_stop.h"
#include "manager/process/process_globals.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

DirectoryLoopState gDirLoop;

void ResetDirectoryLoop() {
    gDirLoop = DirectoryLoopState();
}

namespace {

KeyCode OpenFileWindowOfView(FileWindowView view, bool taggedOnly, bool autoview) {
    static const ViewMode kModes[] = {ViewMode::kDirectory, ViewMode::kBranch, ViewMode::kShowall,
                                      ViewMode::kGlobal};
    return OpenFileWindowFromTree(kModes[static_cast<int>(view)], taggedOnly, autoview,
                                  gDirLoop.pos.row);
}

OpenFileWindowHook gOpenFileWindow = OpenFileWindowOfView;

// The four file display formats: three, two and one column, and long names (0).
constexpr int kDisplayFormatCount = kFileDisplayMaxColumns + 1;

bool IsNavigationKey(KeyCode key) {
    switch (key) {
        case kKeyUp:
        case kKeyDown:
        case kKeyLeft:
        case kKeyRight:
        case kKeyPgUp:
        case kKeyPgDn:
        case kKeyHome:
        case kKeyEnd:
        case kKeySpace:
        case kKeyBackspace:
        case kKeyTab:
        case kKeyShiftTab:
        case kKeyCtrlUp:
        case kKeyCtrlDown:
        case kKeyCtrlLeft:
        case kKeyCtrlRight:
        case kKeyCtrlPgUp:
        case kKeyCtrlPgDn:
        case kKeyCtrlHome:
        case kKeyCtrlEnd:
        case kKeySpeedSearch:
            return true;
        default:
            return false;
    }
}

// Kavro keyboard mode: "+"/"=" and "-"/"_" switch drives, Ins and Del act as Enter and "-";
// without it Ins and Del do nothing.
KeyCode MapKavroKeys(KeyCode key) {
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

// Before most disk commands: a changed volume turns the command into a re-log.
bool VolumeChanged() {
    return gTree.pdiCurrent && QueryVolume(gTree.pdiCurrent) == 1;
}

void RedrawCommandBar() {
    DrawCommandBar(gKeyboard.ModifierLatch, true);
}

// The statistics values of the current directory under the tree's own titles.
void ShowTreeStatistics() {
    ShowFileStats();
    DrawStatsTitles();
}

void UpdateBarState() {
    gCommandBar.split = gPanes.split;
    gCommandBar.loggedDiskCount = gTree.diskCount;
    gCommandBar.kavroKeys = gProcess.kavroKeys;
}

// The root of the current drive under the highlight bar.
void PositionAtRoot() {
    gDirLoop.pos.top = 0;
    gDirLoop.pos.row = static_cast<int>(gTree.highlightBarRow);
    if (gTree.pdiCurrent) gTree.psiCurrent = gTree.pdiCurrent->root;
}

// The drive's remembered directory of the pane, or its nearest logged ancestor, else the root.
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

// Enter (and its twins) on a directory whose files are not read: one level below it and its
// files, with the one-level method for the moment.
void ReadDirectoryHere() {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir) return;
    if (!dir->expanded && !(dir->IsRoot() && dir->firstChild)) LogBelow(kLogOneLevel, dir);
    ReadDirFiles(dir->disk, dir);
    RedrawTreeAroundCurrent();
}

// F3: the directory's subdirectories and files read again.
void RelogCurrentDirectory() {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir) return;
    if (dir->expanded) {
        RefreshSubdirectories(dir);
    } else {
        LogBelow(kLogOneLevel, dir);
    }
    ReadDirFiles(dir->disk, dir);
    RedrawTreeAroundCurrent();
}

// Back from the file window with drives logged but no current directory: the tree cannot go
// on. The screen is left as it is.
[[noreturn]] void StopOnMissingCurrentDirectory(int line) {
    EndWithDiagnostic("\nException detected in module: " + std::string(kModuleName) + " at line: " +
                          std::to_string(line) + " [psiCurrent = NULL]\nPlease contact " +
                          std::string(kSupportContact) + "\n",
                      kExitFatal);
}

KeyCode OpenFiles(FileWindowView view, bool taggedOnly) {
    if (!gOpenFileWindow) {
        Beep();
        return 0;
    }
    bool autoview = gDirLoop.autoviewNext;
    gDirLoop.autoviewNext = false;
    KeyCode key = gOpenFileWindow(view, taggedOnly, autoview);
    UpdateBarState();
    if (gTree.diskCount == 0) {
        DrawMainFrame(false, true);
        return 'l';
    }
    if (!gTree.psiCurrent && key != 'q' && key != kKeyAltQ) StopOnMissingCurrentDirectory(__LINE__);
    return key;
}

// The file window's q and Alt+Q end the program without asking again; its "\" opens the
// tree specification prompt with the current path in it.
KeyCode AfterFileWindow(KeyCode key, bool& quit, DirectoryLoopResult& result) {
    if (key == 'q' || key == kKeyAltQ) {
        quit = true;
        result =
            key == kKeyAltQ ? DirectoryLoopResult::kQuitWithDirectory : DirectoryLoopResult::kQuit;
        return 0;
    }
    if (key == '\\') return kKeyTreeSpecFromFiles;
    return key;
}

KeyCode EnterKey(KeyCode key) {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir) return 0;
    if (!dir->filesRead) {
        ReadDirectoryHere();
        return kKeyRefresh;
    }
    if (key == kKeyEnter || key == kKeyF7) return OpenFiles(FileWindowView::kDirectory, false);
    RelogCurrentDirectory();
    return kKeyRefresh;
}

KeyCode SwitchDrive(bool next) {
    if (gTree.diskCount < 2 || !gTree.pdiCurrent) return 0;
    gTree.pdiCurrent = next ? gTree.pdiCurrent->next : gTree.pdiCurrent->prev;
    EnterRememberedDirectory();
    return kKeyRefresh;
}

KeyCode AfterLogPrompt(int result, bool fromRoot) {
    if (gTree.diskCount == 0) return 'q';
    if (result == 0) {
        if (fromRoot) {
            PositionAtRoot();
            gPanes.pane[gPanes.current].disk = gTree.pdiCurrent;
            RedrawTreeAroundCurrent();
        } else {
            EnterRememberedDirectory();
        }
    } else {
        DrawStatsTitles();
    }
    RedrawCommandBar();
    return kKeyRefresh;
}

KeyCode LogOptions() {
    switch (AskLogOption()) {
        case 'B':
            return kKeyLogBranch;
        case 'D':
            gDirLoop.releaseOthersNext = true;
            return 'l';
        case 'O':
            if (gTree.psiCurrent) {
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

KeyCode ReleaseBranch() {
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir || !(dir->expanded || dir->IsRoot())) return 0;
    ReleaseDirectory(dir);
    RedrawTreeAroundCurrent();
    return kKeyRefresh;
}

KeyCode ReleaseOptions() {
    int choice = ReleasePrompt(0);
    RedrawCommandBar();
    SubdirInfo* dir = gTree.psiCurrent;
    switch (choice) {
        case 'B':
            return ReleaseBranch();
        case 'C':
        case 'F':
            if (dir) ReleaseFiles(dir, choice == 'F');
            RedrawTreeAroundCurrent();
            return kKeyRefresh;
        case 'D':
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

// A new file specification for the pane: matches counted again on every drive.
KeyCode NewFilespec(const std::string* text) {
    int changed = AskFilespec(text);
    RedrawCommandBar();
    if (!changed) return 0;
    ApplyFilespecEverywhere();
    RedrawTreeAroundCurrent();
    return kKeyRefresh;
}

KeyCode QuitKey(KeyCode key, bool& quit, DirectoryLoopResult& result) {
    if (!ConfirmQuit()) return 0;
    quit = true;
    result = key == kKeyAltQ ? DirectoryLoopResult::kQuitWithDirectory : DirectoryLoopResult::kQuit;
    return 0;
}

}  // namespace

void SetOpenFileWindowHook(OpenFileWindowHook hook) {
    gOpenFileWindow = hook;
}

void InstallDirectoryLoopHooks() {
    gFileLoop.hooks.logPrompt = LogPrompt;
    gFileLoop.hooks.releasePrompt = ReleasePrompt;
    gFileLoop.hooks.redrawTree = RedrawTreeAroundCurrent;
    gLogUi.drawLogo = DrawLogo;
    gLogUi.treeChanged = [] {
        BuildTreeLines();
        DrawTreeLines(0);
        ShowTreeStatistics();
    };
    gLogUi.refreshStatistics = ShowTreeStatistics;
    gLogUi.rebuildTreeLines = BuildTreeLines;
    gLogSettings.treeWindowRows = static_cast<uint32_t>(gTreeWindow.layout.lastHighlightRow + 1);
}

void RedrawTreeAroundCurrent() {
    BuildTreeLines();
    ResyncTreePosition(gDirLoop.pos);
    DrawTreeLines(gDirLoop.pos.top);
    DrawStatsPanel();
    ShowTreeStatistics();
    UpdateBarState();
}

KeyCode DispatchDirectoryKey(KeyCode key, bool& quit, DirectoryLoopResult& result) {
    key = MapKavroKeys(key);
    if (key == 0) return 0;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        gDirLoop.typedChar = static_cast<char>(key);
        key = kKeySpeedSearch;
    }
    if (!gTree.pdiCurrent && key != 'l' && key != 'q' && key != kKeyAltQ) return 'l';
    if (IsNavigationKey(key)) return NavigateTree(key, gDirLoop.pos, gDirLoop.typedChar);
    switch (key) {
        case kKeyRefresh:
            TakeDirectoryUnderBar(gDirLoop.pos);
            ShowTreeStatistics();
            UpdateBarState();
            return 0;
        case kKeyPaneSwitch:
            // The other pane's file window was open: it is entered again.
            if (SwitchPanes(gDirLoop.pos)) {
                UpdateBarState();
                return AfterFileWindow(OpenFiles(FileWindowView::kDirectory, false), quit, result);
            }
            UpdateBarState();
            return kKeyRefresh;
        case kKeyEnter:
        case kKeyCtrlEnter:
        case '+':
        case '=':
            if (VolumeChanged()) return kKeyRelogDrive;
            return AfterFileWindow(EnterKey(key), quit, result);
        case kKeyF7:
            gDirLoop.autoviewNext = true;
            return AfterFileWindow(EnterKey(key), quit, result);
        case 'b':
        case 'z':
        case kKeyCtrlB: {
            bool root = gTree.psiCurrent && gTree.psiCurrent->IsRoot();
            return AfterFileWindow(
                OpenFiles(root ? FileWindowView::kShowall : FileWindowView::kBranch,
                          key == kKeyCtrlB),
                quit, result);
        }
        case 's':
        case kKeyCtrlS:
            return AfterFileWindow(OpenFiles(FileWindowView::kShowall, key == kKeyCtrlS), quit,
                                   result);
        case 'g':
        case kKeyCtrlG:
            return AfterFileWindow(OpenFiles(FileWindowView::kGlobal, key == kKeyCtrlG), quit,
                                   result);
        case 't':
        case 'u':
        case 'i':
        case kKeyCtrlT:
        case kKeyCtrlU:
        case kKeyCtrlI:
        case kKeyAltT:
        case kKeyAltU:
        case kKeyCtrlF7:
        case kKeyCtrlF8:
        case kKeyCtrlF9:
            return TreeTagCommand(key);
        case 'a':
            ShowAvailableSpace();
            QueryVolume(gTree.pdiCurrent);
            ShowTreeStatistics();
            RedrawCommandBar();
            return 0;
        case 'l': {
            bool releaseOthers = gDirLoop.releaseOthersNext;
            gDirLoop.releaseOthersNext = false;
            return AfterLogPrompt(LogPrompt(true, releaseOthers, false), true);
        }
        case kKeyCtrlL:
            return AfterLogPrompt(LogPrompt(false, false, false), false);
        case kKeyAltL:
            return LogOptions();
        case kKeyLogBranch:
            if (VolumeChanged()) return kKeyRelogDrive;
            if (LogBranchFull() < 0) PositionAtRoot();
            RedrawTreeAroundCurrent();
            return kKeyRefresh;
        case kKeyF3:
        case kKeyAltF3:
            if (VolumeChanged()) return kKeyRelogDrive;
            RelogCurrentDirectory();
            return kKeyRefresh;
        case kKeyRelogDrive:
            LogDisk(true);
            PositionAtRoot();
            RedrawTreeAroundCurrent();
            return kKeyRefresh;
        case kKeyAltR:
            return ReleaseOptions();
        case '-':
            return ReleaseBranch();
        case kKeyCtrlBackspace:
            if (gTree.psiCurrent) ReleaseFiles(gTree.psiCurrent, false);
            RedrawTreeAroundCurrent();
            return kKeyRefresh;
        case '<':
        case ',':
            return SwitchDrive(false);
        case '>':
        case '.':
            return SwitchDrive(true);
        case '/':
        case '?':
            ShowFullStatistics();
            DrawMainFrame(false, true);
            RedrawTreeAroundCurrent();
            RedrawCommandBar();
            return kKeyRefresh;
        case kKeyF5:
        case kKeyF6:
            ToggleBranch(key == kKeyF6, gDirLoop.pos);
            return kKeyRefresh;
        case kKeyF8:
            if (gPanes.split) {
                SplitScreenOff(gDirLoop.pos);
            } else {
                SplitScreenOn(gDirLoop.pos);
            }
            UpdateBarState();
            RedrawCommandBar();
            return kKeyRefresh;
        case kKeyAltK:
            gTreeWindow.treeSizeMode = (gTreeWindow.treeSizeMode + 1) % 3;
            RedrawTreeAroundCurrent();
            return kKeyRefresh;
        case kKeyAltF9:
            CycleVideoMode(gDirLoop.pos);
            return kKeyRefresh;
        case kKeyAltF10:
            RunConfigurationFromTree(gDirLoop.pos);
            return kKeyRefresh;
        case '\\':
        case ';':
        case '|':
        case kKeyCtrlBackslash:
        case kKeyTreeSpecFromFiles:
            return TreeSpecPrompt(gDirLoop.pos, key == kKeyCtrlBackslash,
                                  key == kKeyTreeSpecFromFiles);
        case 'f':
            return NewFilespec(nullptr);
        case kKeyCtrlF: {
            std::optional<std::string> previous = FilespecFromHistory();
            if (!previous) {
                Beep();
                return 0;
            }
            return NewFilespec(&*previous);
        }
        case kKeyAltF:
            // The file display format cycles 3, 2, 1, 0 and round.
            gSettings.fileDisplay = static_cast<uint16_t>(
                (gSettings.fileDisplay + kDisplayFormatCount - 1) % kDisplayFormatCount);
            if (gTree.psiCurrent && gTree.psiCurrent->filesRead) DrawDirFiles();
            return 0;
        case kKeyAltS:
            if (AskSortCriteria()) SortAllDirFiles();
            RedrawCommandBar();
            if (gTree.psiCurrent && gTree.psiCurrent->filesRead) DrawDirFiles();
            return 0;
        case kKeyAltZ:
            gColours.fileColouringOff = !gColours.fileColouringOff;
            if (gTree.psiCurrent && gTree.psiCurrent->filesRead) DrawDirFiles();
            return 0;
        case kKeyF4: {
            // The shown bar cycles plain, Ctrl, Alt; the next key gets its modifier.
            int next = (static_cast<int>(gKeyboard.ModifierLatch) + 1) % 3;
            DrawCommandBar(static_cast<KeyModifier>(next), true);
            return 0;
        }
        case 'q':
        case kKeyAltQ:
            return QuitKey(key, quit, result);
        default:
            // Commands whose windows are not built yet, and keys the loop ignores.
            Beep();
            return 0;
    }
}

DirectoryLoopResult RunDirectoryLoop(KeyCode firstKey) {
    gKeyboard.barContext = BarContext::kDir;
    UpdateBarState();
    RedrawCommandBar();
    KeyCode key = firstKey;
    bool quit = false;
    DirectoryLoopResult result = DirectoryLoopResult::kQuit;
    while (!quit) {
        if (key == 0) key = ReadCommandKey();
        if (key == 0) continue;  // a shift report switched the bar
        key = DispatchDirectoryKey(key, quit, result);
    }
    return result;
}
