#pragma once
// Running the configuration program from inside the file manager.

// The configuration program's exit code after "Save and exit".
constexpr int kConfigSaved = 13;

// Runs vpk_cfg with the screen saved, the clock suspended and the terminal handed over, and
// returns its exit code (-1 when it could not be started). When it cannot be found, the error
// "File Not Found" is reported with its name instead, and the result is -1.
int RunConfigProgram();
