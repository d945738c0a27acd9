#pragma once
// Running an archiver: a fixed program with its argument vector, never a shell. Hidden runs
// (the normal case) have no terminal at all, so no archiver can prompt or draw on the screen;
// visible runs (the "/DEB" switch, the ARCHIVE command's display output) hand the terminal
// over. Every work file lives in a private work directory made for the command.

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/work_dir.h"

struct ArchiverRun {
    std::vector<std::string> argv;
    std::string directory;    // where it runs (host or drive form)
    std::string input;        // a list file given as standard input (host path)
    std::string output;       // a listing file its standard output goes to (host path, new)
    bool visible = false;     // the output shown on the terminal, handed over
    bool pause = false;       // visible: a key is waited for before the screen comes back
    bool background = false;  // run from a second thread: the screen and keyboard are not used
};

// The archiver's exit code, 128 + a signal, or -1 when it could not be started.
int RunArchiver(const ArchiverRun& run);

// A new private work directory in the temporary area (TMP, TEMP, TMPDIR, else /tmp). On
// failure the error is shown on bar row 3 with a beep and a wait for a key.
bool MakeArchiveWorkDir(WorkDir& dir);
// The host directory of the temporary area.
std::string TemporaryAreaHost();

// Whether the "/DEB" switch keeps archiver output visible.
bool ArchiverOutputVisible();

// A message on bar row 3 (the message row) with the Enter-key ok mark, a beep and a wait for a
// key; the command bar rows are cleared first.
void ShowArchiveMessage(const std::string& text);
