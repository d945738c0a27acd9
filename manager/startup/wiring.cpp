#include "manager/startup/wiring.h"

#include "core/file_list.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/arcwin/archive_window.h"
#include "manager/dirloop/directory_loop.h"
#include "manager/dirloop/log_prompt.h"
#include "manager/dirwin/about_box.h"
#include "manager/dirwin/clock_drawing.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileloop/file_loop.h"
#include "manager/fileops/fileops_state.h"
#include "manager/filewin/file_window.h"
#include "manager/logui/logging_ui.h"
#include "manager/process/clock_thread.h"
#include "manager/process/fatal_stop.h"
#include "manager/startup/startup.h"
#include "manager/tools/compare_commands.h"
#include "manager/tools/program_run.h"
#include "manager/viewer/help_viewer.h"
#include "manager/viewer/viewer.h"
#include "platform/process.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen.h"

namespace {

// "Quit" in the interrupt bar of a walk.
void QuitWhileLogging() {
    AbandonFileManager(0);
}

void ShowAboutWhileHeld() {
    ShowAbout();
}

// The replace prompt's Jux shows the two files; it needs no exit code.
void ShowFilesSideBySide(std::string_view first, std::string_view second) {
    RunCompareProgram(first, second);
}

}  // namespace

void WireFileManager() {
    // A part that adds a hook sets it here and gives it a row in FileManagerHooks below; a
    // hook whose part is not built yet has its row there marked as such, and no line here.

    // The logging engine (core) draws, reads keys and reports errors through the screen.
    gLogUi.advanceSpinner = DrawLogSpinner;
    gLogUi.clearSpinner = ClearLogSpinner;
    gLogUi.peekKey = PeekLogKey;
    gLogUi.takeKey = PollKey;
    gLogUi.showInterruptBar = ShowLogInterruptBar;
    gLogUi.readKey = ReadLogKey;
    gLogUi.redrawCommandBar = RedrawLogCommandBar;
    gLogUi.quitProgram = QuitWhileLogging;
    gLogUi.drawLogo = DrawLogo;
    gLogUi.zeroStatistics = ZeroLogStatistics;
    gLogUi.showFileCount = ShowLogFileCount;
    gLogUi.treeChanged = DrawTreeAfterLogging;
    gLogUi.clearStatisticsBottom = ClearLogStatisticsBottom;
    gLogUi.refreshStatistics = ShowTreeStatistics;
    gLogUi.drawDriveHint = DrawLogDriveHint;
    gLogUi.rebuildTreeLines = BuildTreeLines;
    gLogUi.beep = Beep;
    gLogUi.reportError = ReportError;
    SetDeviceErrorHook(WalkDeviceErrorBox);
    // The model's own filespec matcher and directory sort.
    InstallFileListModel();
    // The file lists (core) show the busy mark and the statistics values.
    gFileLists.hooks.setBusy = SetBusy;
    gFileLists.hooks.redrawStatistics = ShowFileStats;
    // A fatal check of the file lists ends the program with the support line.
    gFileLists.hooks.fatalStop = ShowSupportLineAndExit;
    // The key reader (screen) switches the command bars, and shows the About box while Ctrl
    // and Alt are held together.
    SetDrawBarHook(DrawCommandBar);
    SetAboutBoxHook(ShowAboutWhileHeld);
    // The clock thread (process) draws the time and the busy spinner.
    SetClockHooks({DrawClock, DrawSpinner});
    // The tree window (dirwin) shows the small file window of the file window.
    gTreeWindow.hooks.drawSmallFileWindow = DrawDirFiles;
    // The file window's Autoview pane shows the highlighted entry through the viewer.
    gFileWindow.hooks.showInAutoview = ShowInAutoview;
    // The line editor's F1 (file specifications, batch lines) opens the help viewer.
    gLineEditor.showHelp = ShowHelp;
    // The file loop asks the directory window's prompts and has it redraw the tree.
    gFileLoop.hooks.logPrompt = LogPrompt;
    gFileLoop.hooks.releasePrompt = ReleasePrompt;
    gFileLoop.hooks.redrawTree = RedrawTreeAroundCurrent;
    // The file loop opens archives and hands the archive window's member commands over.
    gFileLoop.hooks.openArchive = OpenArchiveCommand;
    gFileLoop.hooks.archiveTagged = ArchiveTaggedCommand;
    gFileLoop.hooks.memberCommand = MemberCommand;
    // The point window of the file operations asks the directory window's log prompt.
    gFileOps.hooks.logPrompt = LogPrompt;
    // The replace prompt's Jux (fileops) shows differing files through the compare program.
    gFileOps.hooks.runCompareProgram = ShowFilesSideBySide;
    // The eXecute heading (dirwin) shows the system's available memory.
    gStatsPanel.freeMemory = AvailableMemory;
    // The viewer (viewer) runs the viewer program of the settings as every program is run.
    gViewer.runViewerProgram = RunViewerProgram;
}

// The name of a hook spelled once, in the row that reads it.
#define VPK_HOOK(hook)                  \
    HookSlot {                          \
#hook, (hook) != nullptr, false \
    }
#define VPK_HOOK_NOT_BUILT_YET(hook)   \
    HookSlot {                         \
#hook, (hook) != nullptr, true \
    }

std::vector<HookSlot> FileManagerHooks() {
    const ClockHooks clock = ClockThreadHooks();
    return {
        VPK_HOOK(gLogUi.advanceSpinner),
        VPK_HOOK(gLogUi.clearSpinner),
        VPK_HOOK(gLogUi.peekKey),
        VPK_HOOK(gLogUi.takeKey),
        VPK_HOOK(gLogUi.showInterruptBar),
        VPK_HOOK(gLogUi.readKey),
        VPK_HOOK(gLogUi.redrawCommandBar),
        VPK_HOOK(gLogUi.quitProgram),
        VPK_HOOK(gLogUi.drawLogo),
        VPK_HOOK(gLogUi.zeroStatistics),
        VPK_HOOK(gLogUi.showFileCount),
        VPK_HOOK(gLogUi.treeChanged),
        VPK_HOOK(gLogUi.clearStatisticsBottom),
        VPK_HOOK(gLogUi.refreshStatistics),
        VPK_HOOK(gLogUi.drawDriveHint),
        VPK_HOOK(gLogUi.rebuildTreeLines),
        VPK_HOOK(gLogUi.beep),
        VPK_HOOK(gLogUi.reportError),
        VPK_HOOK(InstalledDeviceErrorHook()),
        VPK_HOOK(gTree.matcher),
        VPK_HOOK(gFileLists.hooks.setBusy),
        VPK_HOOK(gFileLists.hooks.redrawStatistics),
        VPK_HOOK(gFileLists.hooks.fatalStop),
        VPK_HOOK(gKeyboard.drawBar),
        VPK_HOOK(gKeyboard.showAboutBox),
        VPK_HOOK(clock.drawClock),
        VPK_HOOK(clock.drawSpinner),
        VPK_HOOK(gTreeWindow.hooks.drawSmallFileWindow),
        VPK_HOOK(gFileLoop.hooks.logPrompt),
        VPK_HOOK(gFileLoop.hooks.releasePrompt),
        VPK_HOOK(gFileLoop.hooks.redrawTree),
        VPK_HOOK(gFileLoop.hooks.openArchive),
        VPK_HOOK(gFileLoop.hooks.archiveTagged),
        VPK_HOOK(gFileLoop.hooks.memberCommand),
        VPK_HOOK(gFileWindow.hooks.showInAutoview),
        VPK_HOOK(gLineEditor.showHelp),
        VPK_HOOK(gFileOps.hooks.logPrompt),
        VPK_HOOK(gFileOps.hooks.runCompareProgram),
        VPK_HOOK(gStatsPanel.freeMemory),
        VPK_HOOK(gViewer.runViewerProgram),
    };
}
