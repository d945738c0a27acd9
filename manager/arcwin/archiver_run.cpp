/*
 * Starts archivers in one of three ways and supplies what their callers need around a run: a
 * temporary area, a private work directory and a message row. A background run leaves the screen
 * alone, a hidden one only shows the busy state, and a visible one gives up the keyboard and
 * screen and takes them back in reverse order.
 */
#include "manager/arcwin/archiver_run.h"

#include "manager/process/clock_thread.h"
#include "manager/process/process_globals.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/text_cells.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kOkPictureColumn = 73;
constexpr int kOkWordColumn = 77;

bool IsDirectory(const std::string& host) {
    FileStatus status;
    return QueryPathInfo(host, status) == kNoError && (status.attributes & kAttrDirectory);
}

}  // namespace

bool ArchiverOutputVisible() {
    return gProcess.archiveDebug;
}

int RunArchiver(const ArchiverRun& given) {
    // The program the definitions name is the one the program check found.
    ArchiverRun run = given;
    // Only a bare name is looked up; one with a slash is used as given. When nothing is found, the
    // name stays unchanged and the start itself reports the failure.
    if (!run.argv.empty() && run.argv[0].find('/') == std::string::npos) {
        const std::string found = FindProgramFile(run.argv[0]);
        if (!found.empty()) run.argv[0] = found;
    }
    ChildFiles files;
    files.input = run.input;
    files.output = run.output;
    if (run.background) {
        files.passSignals = false;
        return RunProgramWithFiles(run.argv, run.directory, files);
    }
    if (!run.visible) {
        SetBusy(true);
        const int code = RunProgramWithFiles(run.argv, run.directory, files);
        SetBusy(false);
        return code;
    }
    files.terminal = true;
    // Remembered so that the clock is started again only if it was running before. It is suspended
    // before the screen is saved and resumed after the restore, so it cannot run while the
    // archiver has the terminal.
    const bool clockRan = ClockThreadMode() == kClockThreadRun;
    if (clockRan) ClockThreadControl(kClockThreadSuspend);
    SavedScreen saved = SaveScreen();
    CloseKeyboard();
    SuspendScreen();
    const int code = RunProgramWithFiles(run.argv, run.directory, files);
    // The wait comes before ResumeScreen, while the archiver's output is still on the terminal to
    // be read.
    if (run.pause) {
        WriteConsoleText("\nPress any key to continue...");
        WaitForConsoleLine();
    }
    ResumeScreen();
    OpenKeyboard();
    RestoreScreen(std::move(saved));
    if (clockRan) ClockThreadControl(kClockThreadRun);
    return code;
}

std::string TemporaryAreaHost() {
    std::string host;
    if (!gProcess.tempDir.empty() && HostPathFromDrivePath(gProcess.tempDir, host) == kNoError &&
        IsDirectory(host))
        return host;
    for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
        // Values must begin with "/" and name an existing directory; others are passed over for
        // the next variable.
        std::optional<std::string> value = EnvironmentValue(name);
        if (value && !value->empty() && (*value)[0] == '/' && IsDirectory(*value)) return *value;
    }
    return "/tmp";
}

bool MakeArchiveWorkDir(WorkDir& dir) {
    const ErrorCode rc = dir.Create(TemporaryAreaHost());
    if (rc == kNoError) return true;
    ShowArchiveMessage(ErrorMessage(rc) + " - no work directory in the temporary area");
    return false;
}

void ShowArchiveMessage(const std::string& text) {
    const int row = gScreen.barRow3;
    const uint8_t frames = gColours.framesColour;
    ClearCommandArea();
    // The text is cut to 72, which leaves a gap before the picture in column 73.
    WriteTextUtf8(row, 0, std::string(CutText(text, kOkPictureColumn - 1)), frames);
    WriteTextUtf8(row, kOkPictureColumn, kEnterPicture, gColours.hotColour);
    WriteTextUtf8(row, kOkWordColumn, "ok", frames);
    Beep();
    ReadKey(false, false);
    ClearBox(row, 0, row, kScreenColumns - 1, frames);
}
