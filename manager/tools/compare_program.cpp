// Starting the compare program on two files.

#include <vector>

#include "core/model.h"
#include "core/tree.h"
#include "manager/tools/compare_commands.h"
#include "manager/tools/run_command.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr std::string_view kCompareProgramName = "qdx";
constexpr std::string_view kCompareProgramFile = "QDX.EXE";
constexpr int kExitFileNotFound = 2;
constexpr int kExitOutOfMemory = 3;
constexpr int kEnterPictureColumn = 73;
constexpr int kOkColumn = 77;

// "Error: Unable to find QDX" on bar row 3 with the ok mark, a beep and a key; the row is
// given back as it was.
void ReportProgramMissing() {
    const int row = gScreen.barRow3;
    SavedScreen saved = SaveRows(row, 1);
    ClearBox(row, 0, row, kScreenColumns - 1, gColours.framesColour);
    WriteTextUtf8(row, 0, "Error: Unable to find QDX", gColours.framesColour);
    WriteTextUtf8(row, kEnterPictureColumn, kEnterPicture, gColours.hotColour);
    WriteTextUtf8(row, kOkColumn, "ok", gColours.framesColour);
    Beep();
    ReadKey();
    RestoreRows(std::move(saved), row, 1);
}

std::string HostForm(std::string_view path) {
    std::string host;
    if (!path.empty() && path[0] != '/' && HostPathFromDrivePath(path, host) == kNoError)
        return host;
    return std::string(path);
}

}  // namespace

std::string FindCompareProgram() {
    // The project's own executable beside this one; the search path only when it is missing.
    const std::string beside = ExecutableDir() + std::string(kCompareProgramName);
    FileStatus status;
    if (QueryPathInfo(beside, status) == kNoError && !(status.attributes & kAttrDirectory))
        return beside;
    return FindProgramFile(kCompareProgramFile);
}

int RunCompareProgram(std::string_view first, std::string_view second) {
    const std::string program = FindCompareProgram();
    if (program.empty()) {
        ReportProgramMissing();
        return 0;
    }
    // "-z": no console messages; "-d": differing characters highlighted.
    const std::vector<std::string> argv = {program, "-z", "-d", HostForm(first), HostForm(second)};
    RunOptions options;
    options.save = true;
    options.release = true;
    const DiskInfo* disk = gTree.pdiCurrent;
    const char drive = disk ? disk->driveLetter : QueryCurrentDisk();
    const std::string directory = disk ? disk->savedPath[gPanes.current] : std::string();
    const int code = RunProgram(options, argv, drive, directory);
    if (code < 0) {  // found but it would not start
        ReportProgramMissing();
        return 0;
    }
    if (code == kExitFileNotFound) ReportError(0, kErrQdxFileNotFound);
    if (code == kExitOutOfMemory) ReportError(0, kErrQdxOutOfMemory);
    return code;
}
