#pragma once
// The archive window: a file opened as an archive is shown as the pseudo drive "$" in the
// tree and file windows, with their own command bars and statistics labels, until the user
// leaves it and the real tree comes back. Viewing an archive shows its archiver's listing; a
// file that is not an archive is viewed.

#include "manager/fileloop/file_loop.h"
#include "screen/key_codes.h"

// Modes of OpenArchive.
constexpr int kOpenArchive = 0;     // Alt+F5
constexpr int kViewArchive = 1;     // v outside the archive window
constexpr int kViewArchiveAlt = 2;  // Alt+V outside the archive window

// Opens or views the current list's entry at `index`. 1 when it was handled as an archive, 0
// when the file was viewed instead.
int OpenArchive(int mode, int index);

// The key handlers the file loop calls through its hooks.
// Alt+F5, v and Alt+V outside the archive window: "$" when the directory shown must be read
// again (the archive or the directory changed, or the viewed file was written).
KeyCode OpenArchiveCommand(FileLoopRun& run, KeyCode key);
// In the archive window: e, v, Alt+V, Ctrl+E, Alt+E, d and Ctrl+D.
KeyCode MemberCommand(FileLoopRun& run, KeyCode key);
// Ctrl+F5: the tagged files of the ordinary file window added to an archive.
KeyCode ArchiveTaggedCommand(FileLoopRun& run, KeyCode key);
