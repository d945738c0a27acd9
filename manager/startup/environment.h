#pragma once
// The environment the file manager reads at start-up: the command processor and the
// temporary area for archive work.

#include <string>

// COMSPEC when it is set, else the POSIX shell.
std::string CommandProcessorFromEnvironment();

struct TempDirResult {
    std::string tempDir;  // drive form, or empty when unusable
    bool warn = false;    // a variable was set but names no usable directory
};

// TMP, else TEMP, else TMPDIR; without any of them the system's /tmp. A host path is taken
// into drive form (a path under no drive is unusable). Upper-cased, one trailing ";" and a
// trailing "\" removed, "X:\" shortened to "X:"; longer paths must name an existing
// directory.
TempDirResult TempDirFromEnvironment();
// The same rules applied to one value (drive or host form).
TempDirResult TempDirFromValue(std::string value);
