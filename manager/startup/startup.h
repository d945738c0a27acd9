#pragma once
// The life of the file manager process: start-up in its fixed order, the directory loop, and
// the quit sequence.

#include <string>
#include <vector>

// Runs the file manager with the words after the program name; returns the exit code.
int RunFileManager(const std::string& programPath, const std::vector<std::string>& words);

// The quit sequence: clock stopped, screen restored, history saved, exit batch written (with
// the current directory when `withDirectory`), keyboard closed. Returns the exit code 0.
int QuitFileManager(bool withDirectory);

// Ends the program at once with `code` after giving the terminal back, writing neither the
// history nor the exit batch (the user quit while logging was interrupted).
[[noreturn]] void AbandonFileManager(int code);
