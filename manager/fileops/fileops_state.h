#pragma once
// What the file operations keep between commands: the last destination, the progress bar's
// figures, the point window's drive, and the services of windows built above them.

#include <cstdint>
#include <string>
#include <string_view>

struct ProgressState {
    uint64_t done = 0;
    uint64_t total = 1;        // never 0
    int lastPercent = -1;      // -1: nothing shown yet, the next call draws
    bool countsFiles = false;  // a move's advance is one file rather than its size
};

struct FileOpsHooks {
    // The log prompt (relog, release others, quiet) for the point window's "l": 0 when a
    // drive was made current. Unset: "l" does nothing.
    int (*logPrompt)(bool relog, bool releaseOthers, bool quiet) = nullptr;
    // Shows two files side by side (the compare program). Unset: nothing is shown.
    void (*runCompareProgram)(std::string_view first, std::string_view second) = nullptr;
};

struct FileOpsState {
    std::string lastDest;       // gLastDest: the destination prompt's default for the run
    char pointDriveLetter = 0;  // the drive the point window opens on (0: the current one)
    ProgressState progress;
    FileOpsHooks hooks;
};
extern FileOpsState gFileOps;
// Back to the start of a run, hooks included.
void ResetFileOps();
