#pragma once
// The process: running child programs, the environment, the console before and after the
// screen, and ending at once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Runs a program with an argument vector (no shell), in the host directory of a drive-form
// directory (empty: the current directory), and waits for it. Returns its exit code, 128 +
// the signal that ended it, or -1 when it could not be started.
//
// While it runs, Ctrl+C and Ctrl+\ are the child's (the terminal sends them to both; this
// process ignores them, as a shell does), and SIGTERM or SIGHUP sent to this process are
// passed on to the child and waited for before the terminal is given back and this process
// ends. The child starts with default signal handling (a broken pipe ends it as usual).
int RunProgramAndWait(const std::vector<std::string>& argv, std::string_view directory = {});

// Where a child's standard files come from and go to (host paths).
struct ChildFiles {
    std::string input;   // standard input; empty: /dev/null, or the terminal with `terminal`
    std::string output;  // standard output, created new (O_EXCL|O_NOFOLLOW, 0600); empty:
                         // /dev/null, or the terminal with `terminal`
    // The child keeps the terminal (the caller has handed it over) for what is not redirected;
    // otherwise it runs in a session of its own without a controlling terminal, so that no
    // program can prompt on it, and its standard error goes to /dev/null.
    bool terminal = false;
    // Whether the child is the one SIGTERM and SIGHUP are passed on to (false for a child run
    // from a second thread while the main thread may run another).
    bool passSignals = true;
};
// RunProgramAndWait with the standard files redirected as `files` says. -1 also when a file
// cannot be opened.
int RunProgramWithFiles(const std::vector<std::string>& argv, std::string_view directory,
                        const ChildFiles& files);

// The memory the system has available for starting programs, in bytes (the kernel's
// estimate of available memory, else its free pages).
uint64_t AvailableMemory();

// The value of an environment variable; nothing when it is not set.
std::optional<std::string> EnvironmentValue(std::string_view name);

// A closed pipe is no reason to end: writes to it fail with an error instead.
void IgnoreBrokenPipe();

// Standard output and input while the screen is not set up (start-up messages, the usage
// text): the text is written at once with write(2).
void WriteConsoleText(std::string_view text);
// Reads standard input up to and including a line end (or to its end).
void WaitForConsoleLine();

// Ends the process now: gives the terminal back (as the fault handler does, when a real
// terminal session is open), writes `text` to standard output with write(2) and exits with
// `code` (its low eight bits: -1 is 255), without exit handlers, destructors or other threads.
// Uses only async-signal-safe calls once `text` is formed, so a fault handler can end with it.
[[noreturn]] void FatalStop(std::string_view text, int code);
