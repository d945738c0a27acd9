// The directory window's keys that run other programs: the eXecute screen, the Edit prompt
// and the application menu; the PRINT menu and wash disk.

#include "core/model.h"
#include "core/read_dir_files.h"
#include "manager/dirloop/directory_loop_internal.h"
#include "manager/menu/menu_window.h"
#include "manager/tools/execute_screen.h"
#include "manager/tools/print_commands.h"
#include "manager/tools/program_run.h"
#include "manager/tools/wash_disk.h"

namespace {

// After a program that may have changed the current directory: its files read again when
// they were read (a failed read re-logs the drive), the tree and statistics drawn again.
KeyCode AfterProgram() {
    SubdirInfo* dir = gTree.psiCurrent;
    if (dir && dir->filesRead && ReadDirFiles(dir->disk, dir) < 0) return kKeyRelogDrive;
    RedrawTreeAroundCurrent();
    RedrawCommandBar();
    return kKeyRefresh;
}

}  // namespace

KeyCode ExecuteFromTree(DirectoryLoopRun&, KeyCode key) {
    const bool separately = key == kKeyAltX;
    ExecuteCommand(-1, separately);
    if (!separately) return AfterProgram();
    RedrawCommandBar();
    return kKeyRefresh;
}

KeyCode EditFromTree(DirectoryLoopRun&, KeyCode key) {
    const bool separately = key == kKeyAltE;
    if (EditFile(separately) && !separately) return AfterProgram();
    RedrawCommandBar();
    return kKeyRefresh;
}

KeyCode MenuFromTree(DirectoryLoopRun&, KeyCode) {
    ApplicationMenu(-1);
    RedrawCommandBar();
    return kKeyRefresh;
}

KeyCode PrintFromTree(DirectoryLoopRun&, KeyCode) {
    PrintMenu();
    RedrawCommandBar();
    return 0;
}

KeyCode WashFromTree(DirectoryLoopRun&, KeyCode) {
    WashDisk(gTree.pdiCurrent);
    RedrawCommandBar();
    return 0;
}
