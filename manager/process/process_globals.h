#pragma once
// Values set up at start-up for the whole run of the file manager. Owned by the main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model.h"

// The version the logo, the About box and the fault diagnostics show.
constexpr std::string_view kVersionText = "1.80";

struct ProcessGlobals {
    std::string programPath;       // the first command-line word
    std::string programDir;        // the configuration directory (host form, ends with "/")
    std::string commandProcessor;  // COMSPEC, else /bin/sh
    std::string tempDir;           // drive form; empty: archiving that needs it is unavailable
    uint16_t screenLines = 25;
    std::string editor;
    std::string viewer;  // empty: the built-in viewer
    bool kavroKeys = false;
    bool archiveDebug = false;
    std::string fileSpec[kPaneCount] = {"*.*", "*.*"};
    std::vector<std::string> startPaths;
    char currentDrive = 0;
    std::vector<char> driveLetters;  // every drive present, A..Z in order
};

extern ProcessGlobals gProcess;
void ResetProcessGlobals();
