#include "manager/process/config_program.h"

#include <string>

#include "manager/process/clock_thread.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

int RunConfigProgram() {
    // The project's own executable beside this one; the search path only when it is missing.
    std::string program = ExecutableDir() + "vpk_cfg";
    FileStatus status;
    if (QueryPathInfo(program, status) != kNoError) program = FindProgramFile("VPK_CFG.EXE");
    ClockThreadControl(kClockThreadSuspend);
    SavedScreen saved = SaveScreen();
    CloseKeyboard();
    SuspendScreen();
    const char root[4] = {QueryCurrentDisk(), ':', '\\', '\0'};
    int code = program.empty() ? -1 : RunProgramAndWait({program}, root);
    ResumeScreen();
    OpenKeyboard();
    RestoreScreen(std::move(saved));
    ClockThreadControl(kClockThreadRun);
    return code;
}
