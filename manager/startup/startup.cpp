#include "manager/startup/startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "core/tree.h"
#include "manager/dirwin/directory_loop.h"
#include "manager/startup/clock_thread.h"
#include "manager/startup/command_line.h"
#include "manager/startup/environment.h"
#include "manager/startup/exit_batch.h"
#include "manager/startup/process_globals.h"
#include "platform/fs.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

constexpr int kHistoryFileSpec = 10;
constexpr int kHistoryTreeSpec = 16;

void WaitForEnter() {
    int c;
    do {
        c = std::getchar();
    } while (c != '\n' && c != EOF);
}

// The values of the settings that start-up hands to the layers and the process globals.
void ApplySettings() {
    gProcess.screenLines = gSettings.screenLines;
    gProcess.logMethod = gSettings.logMethod;
    if (gProcess.editor.empty()) gProcess.editor = gSettings.editor;
    if (gProcess.viewer.empty()) gProcess.viewer = gSettings.viewer;
    gTree.highlightBarRow = static_cast<uint32_t>(gSettings.highlightBarRow);
    gScreen.dateFormat = gSettings.dateFormat;
    gScreen.twelveHourClock = gSettings.twelveHourClock;
    gScreen.scrollTrack = gSettings.scrollBarChars[0];
    gScreen.scrollTop = gSettings.scrollBarChars[1];
    gScreen.scrollMiddle = gSettings.scrollBarChars[2];
    gScreen.scrollBottom = gSettings.scrollBarChars[3];
}

void ReadDriveLetters() {
    gProcess.currentDrive = QueryCurrentDisk();
    gProcess.driveLetters.clear();
    uint32_t map = QueryDriveMap();
    for (int i = 0; i < 26; ++i)
        if (map & (1u << i)) gProcess.driveLetters.push_back(static_cast<char>('A' + i));
}

// Drops an entry's leading lock-marker character when it has one.
std::string WithoutFlag(const std::string& entry) {
    return !entry.empty() && (entry[0] == ' ' || static_cast<unsigned char>(entry[0]) == 0xFE)
               ? entry.substr(1)
               : entry;
}

}  // namespace

int RunFileManager(const std::string& programPath, const std::vector<std::string>& words) {
    // 1. A help request prints the usage text and does nothing else.
    if (!words.empty() && IsHelpRequest(words[0])) {
        PrintUsage(stdout);
        return 2;
    }
    // 2-3. The system's own error pop-ups do not exist here; faults restore the terminal
    // through the screen layer's handlers, and a closed pipe is no reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    // 4.
    ResetProcessGlobals();
    gProcess.programPath = programPath;
    gProcess.programDir = ConfigDir();
    InitDriveTable();
    // 5. Settings, then the colour scheme.
    LoadSettings();
    LoadColourRules();
    ApplySettings();
    // 6-7.
    for (auto& spec : gProcess.fileSpec) spec = "*.*";
    const uint16_t configuredLogMethod = gProcess.logMethod;
    // 9-10.
    gProcess.commandProcessor = CommandProcessorFromEnvironment();
    TempDirResult temp = TempDirFromEnvironment();
    gProcess.tempDir = temp.tempDir;
    if (temp.warn) {
        std::printf("\nPlease setup a TMP or TEMP environment variable in order to use archiving\n");
        std::printf("\nSee VPK.DOC for more information...press [Enter] to continue]\n");
        WaitForEnter();
    }
    // 11.
    ReadDriveLetters();
    // 12.
    CommandLineFlags flags = ReadCommandLine(words);
    // 13. Screen, cursor, keyboard, history.
    InitScreen(gProcess.screenLines);
    SetCursorShape(kCursorHidden);
    OpenKeyboard();
    LoadHistory();
    // 14.
    if (flags.logLastTreeSpec) {
        if (auto spec = NewestHistory(kHistoryTreeSpec)) gProcess.startPaths.push_back(*spec);
    }
    // 15. The first drive named is logged last and so becomes the current one.
    if (gProcess.startPaths.empty()) {
        gProcess.startPaths.emplace_back(1, gProcess.currentDrive);
    } else if (gProcess.startPaths.size() > 1) {
        std::string first = gProcess.startPaths.front();
        gProcess.startPaths.erase(gProcess.startPaths.begin());
        gProcess.startPaths.push_back(first);
    }
    // 16. The clock runs from here to the quit sequence.
    ClearBox(0, 0, gScreen.lineCount - 1, kScreenColumns - 1, gColours.normalColour);
    SetTextAttr(gColours.normalColour);
    ClockThreadControl(kClockThreadRun);
    // 17.
    if (flags.useLastFileSpec) {
        if (auto spec = NewestHistory(kHistoryFileSpec))
            gProcess.fileSpec[0] = gProcess.fileSpec[1] = WithoutFlag(*spec);
    }
    for (int p = 0; p < kPaneCount; ++p) gPanes.pane[p].fileSpec = gProcess.fileSpec[p];
    // 18. The current directory of the current drive, to come back to after logging.
    std::string rememberedDir;
    QueryCurrentDir(gProcess.currentDrive, rememberedDir);
    // 20.
    SetCurrentDir(std::string(1, gProcess.currentDrive) + ":\\" + rememberedDir);
    if (!flags.logMethodSwitch) gProcess.logMethod = configuredLogMethod;
    // 24-25. Both panes start in the directory view of all files.
    const char root[4] = {gProcess.currentDrive, ':', '\\', '\0'};
    SetCurrentDir(root);
    for (int p = 0; p < kPaneCount; ++p) {
        PaneState& pane = gPanes.pane[p];
        pane.viewMode = ViewMode::kDirectory;
        pane.taggedOnly = false;
        pane.cursor = pane.top = 0;
        pane.colour = gColours.framesColour;
        pane.smallWindow = gSettings.smallFileWindowSelectable;
    }
    // 26.
    DirectoryLoopResult result = RunDirectoryLoop();
    return QuitFileManager(result == DirectoryLoopResult::kQuitWithDirectory);
}

int QuitFileManager(bool withDirectory) {
    ClockThreadControl(kClockThreadStop);
    ResetScreen();
    CloseScreen();
    SaveHistory();
    std::string directory;
    if (withDirectory) {
        if (gTree.psiCurrent) {
            directory = gTree.psiCurrent->fullPath;
        } else {
            std::string rest;
            char drive = QueryCurrentDisk();
            QueryCurrentDir(drive, rest);
            directory = std::string(1, drive) + ":\\" + rest;
        }
    }
    WriteExitBatch(withDirectory ? &directory : nullptr);
    CloseKeyboard();
    return 0;
}

void AbandonFileManager(int code) {
    ClockThreadControl(kClockThreadStop);
    ResetScreen();
    CloseScreen();
    CloseKeyboard();
    std::exit(code);
}
