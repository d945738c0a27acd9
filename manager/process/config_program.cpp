#include "manager/process/config_program.h"

#include <string>

#include "manager/process/clock_thread.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "screen/error_report.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr std::string_view kConfigProgramName = "vpk_cfg";

// "Error: [02] File Not Found: vpk_cfg" on bar row 3 with the ok/cancel hint, until Enter or
// Esc, as ordinary errors are reported.
void ReportProgramNotFound() {
    const int row = gScreen.barRow3;
    const uint8_t frames = gColours.framesColour;
    SavedScreen saved = SaveRows(row, 1);
    ClearBox(row, 0, row, kScreenColumns - 1, frames);
    WriteTextUtf8(row, 0, ErrorMessage(kErrFileNotFound) + ": " + std::string(kConfigProgramName),
                  frames);
    ShowOkCancelHint();
    Beep();
    KeyCode key = kKeyNone;
    do {
        key = ReadKey(false, false);
    } while (key != kKeyEnter && key != kKeyEsc);
    RestoreRows(std::move(saved), row, 1);
}

}  // namespace

int RunConfigProgram() {
    // The project's own executable beside this one; the search path only when it is missing.
    std::string program = ExecutableDir() + std::string(kConfigProgramName);
    FileStatus status;
    if (QueryPathInfo(program, status) != kNoError) program = FindProgramFile("VPK_CFG.EXE");
    if (program.empty()) {
        ReportProgramNotFound();
        return -1;
    }
    ClockThreadControl(kClockThreadSuspend);
    SavedScreen saved = SaveScreen();
    CloseKeyboard();
    SuspendScreen();
    const char root[4] = {QueryCurrentDisk(), ':', '\\', '\0'};
    int code = RunProgramAndWait({program}, root);
    ResumeScreen();
    OpenKeyboard();
    RestoreScreen(std::move(saved));
    ClockThreadControl(kClockThreadRun);
    return code;
}
