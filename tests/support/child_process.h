#pragma once
// Running part of a test in a child process: for paths that end the process (fatal stops,
// faults). The child is forked, so it starts with the test's state; it ends with exit code 0
// when the body returns.

#include <termios.h>

#include <functional>
#include <string>

struct ChildOutcome {
    int exitCode = -1;        // -1 when a signal ended it
    int signal = 0;           // the signal that ended it, 0 when it exited
    std::string output;       // standard output and error together
    struct termios modes {};  // the terminal's modes after the child ended (on a pty)
};

// Standard output and error go to a pipe, standard input comes from /dev/null.
ChildOutcome RunInChild(const std::function<void()>& body);
// The child's standard input, output and error are a new pseudo-terminal (80 x rows), its
// controlling terminal; the modes of the terminal after the child ended are kept.
ChildOutcome RunInChildOnPty(const std::function<void()>& body, int rows = 25);
