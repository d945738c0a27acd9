#include "manager/startup/startup.h"

#include <cstdio>

#include "core/filespec.h"
#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/tree.h"
#include "manager/archive/archiver_def.h"
#include "manager/dirloop/directory_loop.h"
#include "manager/dirloop/log_prompt.h"
#include "manager/dirwin/about_box.h"
#include "manager/filewin/file_list_settings.h"
#include "manager/filewin/filespec_prompt.h"
#include "manager/process/apply_settings.h"
#include "manager/process/clock_thread.h"
#include "manager/process/exit_batch.h"
#include "manager/process/fatal_stop.h"
#include "manager/process/process_globals.h"
#include "manager/startup/command_line.h"
#include "manager/startup/environment.h"
#include "manager/startup/wiring.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

constexpr int kHistoryFileSpec = 10;
constexpr int kHistoryTreeSpec = 16;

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
    // A help request prints the usage text and does nothing else.
    if (!words.empty() && IsHelpRequest(words[0])) {
        PrintUsage(stdout);
        return 2;
    }
    // The system's own error pop-ups do not exist here, and a closed pipe is no reason to die.
    IgnoreBrokenPipe();
    // A processor fault ends the program with its diagnostic, the terminal given back.
    InstallFaultHandler();
    // The program and its places; the configuration directory is settled here, once.
    ResetProcessGlobals();
    gProcess.programPath = programPath;
    gProcess.programDir = ConfigDir();
    if (const std::string problem = ConfigDirProblem(); !problem.empty()) {
        WriteConsoleText("\n" + problem + "\nPress [Enter] to continue...\n");
        WaitForConsoleLine();
    }
    InitDriveTable();
    // Settings, then the colour scheme.
    LoadSettings();
    LoadColourRules();
    ApplySettings();
    // Both panes start with every file.
    for (auto& spec : gProcess.fileSpec) spec = "*.*";
    // The archiver definitions; without them archive commands find no archivers.
    if (LoadArchiverDefs() != kDefsLoaded) {
        WriteConsoleText("Could not load ARCHIVER.BB2 - Archiving functions will be disabled\n");
        WriteConsoleText("Press [Enter] to continue...\n");
        WaitForConsoleLine();
    }
    // The command processor and the temporary area.
    gProcess.commandProcessor = CommandProcessorFromEnvironment();
    TempDirResult temp = TempDirFromEnvironment();
    gProcess.tempDir = temp.tempDir;
    if (temp.warn) {
        WriteConsoleText(
            "\nPlease setup a TMP or TEMP environment variable in order to use archiving\n");
        WriteConsoleText("\nSee VPK.DOC for more information...press [Enter] to continue]\n");
        WaitForConsoleLine();
    }
    // The drives present.
    ReadDriveLetters();
    // The command line.
    CommandLineFlags flags = ReadCommandLine(words);
    // Screen, cursor, keyboard, history.
    InitScreen(gProcess.screenLines);
    SetCursorShape(kCursorHidden);
    OpenKeyboard();
    LoadHistory();
    // The file list and filespec settings (the filespec's TODAY comes from the terminal).
    TakeFileListSettings();
    // /VP: the newest tree specification is logged too.
    if (flags.logLastTreeSpec) {
        if (auto spec = NewestHistory(kHistoryTreeSpec)) gProcess.startPaths.push_back(*spec);
    }
    // The first drive named is logged last and so becomes the current one.
    if (gProcess.startPaths.empty()) {
        gProcess.startPaths.emplace_back(1, gProcess.currentDrive);
    } else if (gProcess.startPaths.size() > 1) {
        std::string first = gProcess.startPaths.front();
        gProcess.startPaths.erase(gProcess.startPaths.begin());
        gProcess.startPaths.push_back(first);
    }
    // The parts connected, the frame, and the clock from here to the quit sequence.
    WireFileManager();
    DrawMainFrame(false, true);
    TakeTreeWindowRows();
    SetTextAttr(gColours.normalColour);
    ClockThreadControl(kClockThreadRun);
    ShowAbout();
    // /ZF: the newest file specification of the history.
    if (flags.useLastFileSpec) {
        if (auto spec = NewestHistory(kHistoryFileSpec))
            gProcess.fileSpec[0] = gProcess.fileSpec[1] = WithoutFlag(*spec);
    }
    for (int p = 0; p < kPaneCount; ++p) SetPaneFilespec(p, gProcess.fileSpec[p]);
    // The current directory of the current drive, to come back to after logging.
    std::string rememberedDir;
    QueryCurrentDir(gProcess.currentDrive, rememberedDir);
    // Each start path: its drive logged when it is not yet, then its directory found, with
    // the method the command line left (a start path may have switched to first-level
    // logging).
    const int startPathsMethod = gLogSettings.logMethod;
    SubdirInfo* startDir = nullptr;
    for (const std::string& entry : gProcess.startPaths) {
        const bool namesDrive = entry[0] != '\\' && (entry.size() < 2 || entry[1] == ':');
        const char letter = namesDrive ? entry[0] : gProcess.currentDrive;
        gLogSettings.logMethod = startPathsMethod;
        if (!FindDisk(letter)) {
            int rc = LogDrive(letter, false, false, false);
            if (rc != 0 && !FindDisk(letter)) {
                int picked = LogPrompt(true, false, false);
                if (picked != 0 && gTree.diskCount == 0) AbandonFileManager(0);
                if (gTree.diskCount > 0) DrawMainFrame(false, true);
                continue;
            }
        } else {
            LogDrive(letter, false, false, true);
        }
        const bool onlyDrive = namesDrive && entry.size() <= 3;
        if (FindDisk(letter) && !onlyDrive) {
            uint32_t top = 0, row = gTree.highlightBarRow;
            startDir = LookupPath(entry, &top, &row);
            if (startDir && gTree.pdiCurrent) gTree.pdiCurrent->savedPath[0] = startDir->FullPath();
        } else {
            startDir = nullptr;
        }
    }
    // A start path's switch to first-level logging applied to its own logging only; the
    // command line's /L1, /LT or /LF holds for the whole run.
    SetCurrentDir(std::string(1, gProcess.currentDrive) + ":\\" + rememberedDir);
    gLogSettings.logMethod = flags.logMethodSwitch ? startPathsMethod : gSettings.logMethod;
    // Nothing could be logged.
    if (gTree.diskCount == 0 || !gTree.pdiCurrent) {
        ClockThreadControl(kClockThreadStop);
        ResetScreen();
        CloseScreen();
        CloseKeyboard();
        WriteConsoleText("\nNo valid drives specified\n");
        return 0;
    }
    // /VP: the tree specification is the start directory.
    if (flags.logLastTreeSpec) {
        if (auto spec = NewestHistory(kHistoryTreeSpec)) {
            std::string path = WithoutFlag(*spec);
            if (path.size() >= 2 && path[1] == ':' && FindDisk(path[0]))
                gTree.pdiCurrent = FindDisk(path[0]);
            uint32_t top = 0, row = gTree.highlightBarRow;
            startDir = LookupPath(path, &top, &row);
        }
    }
    // The tree at the start directory, or at the root with its files read when asked.
    DiskInfo* disk = gTree.pdiCurrent;
    if (startDir && startDir->disk == disk) {
        gTree.psiCurrent = startDir;
    } else {
        gTree.psiCurrent = disk->root;
        disk->treeTop[0] = 0;
        disk->treeRow[0] = gTree.highlightBarRow;
        if (disk->root && !disk->root->filesRead && gSettings.logFilesInRoot)
            ReadDirFiles(disk, disk->root);
    }
    // The root of the current drive is the current directory.
    const char root[4] = {disk->driveLetter, ':', '\\', '\0'};
    SetDefaultDisk(disk->driveLetter);
    SetCurrentDir(root);
    // Both panes start in the directory view of all files.
    for (int p = 0; p < kPaneCount; ++p) {
        PaneState& pane = gPanes.pane[p];
        pane.viewMode = ViewMode::kDirectory;
        pane.taggedOnly = false;
        pane.cursor = pane.top = 0;
        pane.colour = gColours.hotColour;
        pane.smallWindow = gSettings.smallFileWindowSelectable;
        pane.disk = disk;
    }
    gDirLoop = DirectoryLoopState();
    gDirLoop.pos.top = static_cast<int>(disk->treeTop[0]);
    gDirLoop.pos.row = static_cast<int>(disk->treeRow[0]);
    RedrawTreeAroundCurrent();
    // The directory loop, started with the refresh key.
    DirectoryLoopResult result = RunDirectoryLoop(kKeyRefresh);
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
            directory = gTree.psiCurrent->FullPath();
        } else {
            std::string rest;
            char drive = QueryCurrentDisk();
            QueryCurrentDir(drive, rest);
            directory = std::string(1, drive) + ":\\" + rest;
        }
    }
    WriteExitBatch(withDirectory ? &directory : nullptr);
    CloseKeyboard();
    RemoveFaultHandler();
    return 0;
}

void AbandonFileManager(int code) {
    ClockThreadControl(kClockThreadStop);
    ResetScreen();
    CloseScreen();
    CloseKeyboard();
    FatalStop("", code);
}
