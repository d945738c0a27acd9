#pragma once
// The whole program: command line, batch mode, and the interactive compare display.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using ConsoleWriter = std::function<void(std::string_view)>;

// Runs qdx with the arguments after the program name; console text goes to `console`
// (nothing when quiet). Returns the exit code.
int RunQdx(const std::vector<std::string>& args, const ConsoleWriter& console);

// Batch mode on the names and options in gCompare.
int RunBatchCompare(const ConsoleWriter& console);
