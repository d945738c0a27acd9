#pragma once
// Running other programs while the full-screen program steps aside. Every command line the
// file manager runs goes through RunCommand: the command processor ($COMSPEC, else /bin/sh)
// gets it as `-c LINE`, synchronously, in the drive and directory the caller names, with the
// terminal handed over (cooked mode, the terminal's own screen) and taken back afterwards
// (raw mode, the whole grid repainted), whatever the child did to it.

#include <string>
#include <string_view>
#include <vector>

// The options of one run.
struct RunOptions {
    bool save = false;     // the screen saved before and restored after
    bool clear = false;    // the screen cleared in the Normal colour, cursor to the top left
    bool cursor = false;   // the cursor shown while the command runs
    bool release = false;  // the clock suspended and the keyboard given up for the run
    bool pause = false;    // "Press any key to continue..." before the screen is taken back
};

constexpr std::string_view kPressAnyKeyText = "Press any key to continue...";

// Runs `commandLine` with the drive `drive` made the default and `directory` (drive form,
// absolute or relative to that drive; a trailing "\" is dropped except on a root) current.
// Afterwards the drive it ran on is at its root and the default drive is the one that was
// current before. "START" prefixes run the rest in the same terminal. Returns the command
// processor's exit code (128 + signal when a signal ended it, -1 when it could not start).
int RunCommand(const RunOptions& options, std::string_view commandLine, char drive,
               std::string_view directory);

// The same for a fixed program started with an argument vector (no shell, no START prefix):
// the terminal handed over and taken back, the drive and directory as RunCommand sets them.
// Returns the program's exit code (128 + signal, -1 when it could not start).
int RunProgram(const RunOptions& options, const std::vector<std::string>& argv, char drive,
               std::string_view directory);

// The command processor: $COMSPEC as found at start-up, else /bin/sh.
std::string CommandProcessor();

// "START", "START /C", "START /WIN /C" and the other options of the system's START command
// removed from the front of a line (there is no second session: the rest runs here).
std::string_view StripStartPrefix(std::string_view commandLine);

// One word for a POSIX shell: always in single quotes, a quote inside as '\''.
std::string QuoteForShell(std::string_view word);
// The host form of a drive-form path (a host path that begins with "/" as it stands), quoted
// for the shell. A path the drive table cannot translate is quoted as written.
std::string QuotedHostPath(std::string_view path);
