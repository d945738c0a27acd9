#include "manager/process/exit_batch.h"

#include "platform/file.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace {

constexpr std::string_view kBatchName = "VORPAK.CMD";
// Characters the command shell acts on in a CD line: a path holding one (or a blank) is
// quoted.
constexpr std::string_view kShellSpecial = " \t&|<>^%()";
// Characters no quoting keeps inside one batch line: a path holding one gets no CD line.
constexpr std::string_view kUnquotable = "\r\n\"";

// The CD argument: as it stands when plain, else in double quotes with every "%" doubled
// (a single one would still expand a variable or a batch argument inside the quotes).
std::string BatchArgument(const std::string& path) {
    if (path.find_first_of(kShellSpecial) == std::string::npos) return path;
    std::string quoted = "\"";
    for (char c : path) {
        quoted += c;
        if (c == '%') quoted += '%';
    }
    return quoted + "\"";
}

}  // namespace

std::string ExitBatchText(const std::string* directory) {
    std::string text = "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n";
    if (!directory || directory->size() < 2) return text;
    if (directory->find_first_of(kUnquotable) != std::string::npos) return text;
    text += directory->substr(0, 1) + ":\r\n";
    std::string rest = directory->size() > 2 ? directory->substr(2) : "\\";
    text += "CD " + BatchArgument(rest) + "\r\n";
    text += "@ECHO ON\r\n";
    return text;
}

void WriteExitBatch(const std::string* directory) {
    // Only ever the configuration directory's: a VORPAK.CMD found along PATH is not ours.
    WriteFileReplacing(ConfigFilePath(kBatchName), ExitBatchText(directory));
    const std::optional<std::string> lastDirFile = EnvironmentValue("VPK_LASTDIR_FILE");
    if (directory && lastDirFile && !lastDirFile->empty() && (*lastDirFile)[0] == '/') {
        std::string host;
        if (HostPathFromDrivePath(*directory, host) == kNoError)
            WriteFileReplacing(*lastDirFile, host + "\n");
    }
}
