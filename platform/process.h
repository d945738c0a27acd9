#pragma once
// Running child programs.

#include <string>
#include <string_view>
#include <vector>

// Runs a program with an argument vector (no shell), in the host directory of a drive-form
// directory (empty: the current directory), and waits for it. Returns its exit code, 128 +
// the signal that ended it, or -1 when it could not be started.
int RunProgramAndWait(const std::vector<std::string>& argv, std::string_view directory = {});
