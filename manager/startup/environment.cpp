/*
 * Picks the command processor and the temporary directory from environment variables, with fixed
 * fallbacks. An empty COMSPEC counts as unset. The temporary directory is normalised by
 * TempDirFromValue, even when it is the built-in default.
 */
#include "manager/startup/environment.h"

#include <cctype>

#include "platform/fs.h"
#include "platform/process.h"

std::string CommandProcessorFromEnvironment() {
    const std::optional<std::string> comspec = EnvironmentValue("COMSPEC");
    return comspec && !comspec->empty() ? *comspec : "/bin/sh";
}

TempDirResult TempDirFromValue(std::string value) {
    TempDirResult result;
    if (!value.empty() && value.back() == ';') value.pop_back();
    if (!value.empty() && value[0] == '/') {
        std::string drivePath;
        if (!DrivePathFromHostPath(value, drivePath)) {
            result.warn = true;
            return result;
        }
        value = drivePath;
    }
    // Upper-casing waits until a host path has been converted, because host names differ by case.
    for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (value.size() > 3 && value.back() == '\\') value.pop_back();
    // Measured again after the backslash is gone: "c:\temp\;" has become "C:\TEMP" and is looked
    // up, while "C:\" goes to the branch below.
    if (value.size() > 3) {
        // It must name a directory: a file of that name is no place for work files.
        FileStatus status;
        if (QueryPathInfo(value, status) != kNoError || !(status.attributes & kAttrDirectory))
            value.clear();
    } else if (value.size() == 3) {
        value.resize(2);
    }
    result.tempDir = value;
    result.warn = value.empty();
    return result;
}

TempDirResult TempDirFromEnvironment() {
    for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
        // The first variable found decides: if TMP names a missing directory, TEMP is not tried
        // and the result is a warning.
        if (std::optional<std::string> value = EnvironmentValue(name))
            return TempDirFromValue(*value);
    }
    return TempDirFromValue("/tmp");
}
