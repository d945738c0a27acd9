/*
 * Takes each subsystem back to its starting state by calling its own reset function. The order
 * matters at the start: the clock thread goes before anything it draws from, the archive window
 * before the model, and the filespec after the model. Nothing is set up again here, so a new run
 * has to go through the start-up steps once more.
 */
#include "manager/startup/file_manager_state.h"

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/filespec.h"
#include "core/logging.h"
#include "core/model.h"
#include "core/read_dir_files.h"
#include "core/tree.h"
#include "manager/archive/archiver_def.h"
#include "manager/arcwin/archive_state.h"
#include "manager/dircmd/dircmd_state.h"
#include "manager/dirloop/directory_loop.h"
#include "manager/dirloop/log_prompt.h"
#include "manager/dirwin/clock_drawing.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileloop/file_loop.h"
#include "manager/fileops/fileops_state.h"
#include "manager/filewin/file_window.h"
#include "manager/logui/logging_ui.h"
#include "manager/process/clock_thread.h"
#include "manager/process/fatal_stop.h"
#include "manager/process/process_globals.h"
#include "manager/tools/compare_commands.h"
#include "manager/tools/print_commands.h"
#include "manager/tools/wash_disk.h"
#include "manager/viewer/help_viewer.h"
#include "manager/viewer/viewer.h"
#include "platform/fault_injection.h"
#include "platform/fs.h"
#include "platform/linux/mapped_file.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "screen/shared_state.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

// Must not be called from the clock thread, which the first step joins.
void ResetFileManagerState() {
    // First the only other thread, which draws from the state below.
    ResetClockThread();
    // From here on a fault no longer reaches FaultHandler; RunFileManager installs it again.
    RemoveFaultHandler();
    ResetSharedProgramState();
    ResetArchiveWindow();  // frees an open archive's pseudo drive, which no drive ring holds
    ResetModel();
    ResetFilespec();  // after the model: it sets the tree's matcher
    ResetSort();
    ResetFileLists();
    ResetLogging();
    ResetLogScreen();
    // Both hooks are set to null so that no callback from the previous run stays registered.
    SetDeviceErrorHook(nullptr);
    SetSortDirFilesHook(nullptr);
    // This leaves currentDrive at 0 and driveLetters empty, so both must be filled in again before
    // ReadCommandLine runs.
    ResetProcessGlobals();
    ResetArchiverState();
    ResetTreeWindow();
    ResetStatsPanel();
    ResetClockDrawing();
    ResetFileWindow();
    ResetViewer();
    ResetHelp();
    ResetMappings();
    ResetFileOps();
    ResetCompare();
    ResetPrintState();
    ResetWashState();
    ResetDirCommands();
    ResetFileLoop();
    ResetDirectoryLoop();
    ResetDrivePrompt();
}
