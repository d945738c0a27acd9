#pragma once
// The exit batch VORPAK.CMD, through which the command shell follows the user into the last
// directory, and the last-directory file of the POSIX shell function.

#include <string>

// The batch text (lines ending CR LF); `directory` is the drive-form path passed with Alt+Q,
// or null after "q".
std::string ExitBatchText(const std::string* directory);
// Rewrites VORPAK.CMD where the program-file search finds it, else creates it in the program
// directory. With a directory and VPK_LASTDIR_FILE set, also writes the directory's host path
// to that file. Failures are silent.
void WriteExitBatch(const std::string* directory);
