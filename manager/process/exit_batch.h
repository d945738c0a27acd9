#pragma once
// The exit batch VORPAK.CMD, through which the command shell follows the user into the last
// directory, and the last-directory file of the POSIX shell function.

#include <string>

// The batch text (lines ending CR LF); `directory` is the drive-form path passed with Alt+Q,
// or null after "q". The CD argument is quoted when it holds a blank or one of &|<>^%() (a "%"
// doubled inside the quotes); a path holding CR, LF or a double quote gets no drive and CD
// lines at all, as after "q".
std::string ExitBatchText(const std::string* directory);
// Writes VORPAK.CMD in the configuration directory, and nowhere else (a VORPAK.CMD found along
// PATH is left alone). With a directory and VPK_LASTDIR_FILE set, also writes the directory's
// host path to that file. Both through the safe-write routine; failures are silent.
void WriteExitBatch(const std::string* directory);
