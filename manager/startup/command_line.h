#pragma once
// The file manager's command line: switches, file specifications and start paths.

#include <cstdio>
#include <string>
#include <vector>

#include "manager/process/process_globals.h"

// True when the first word asks for the usage text ("/?", "/h", "/H" or a word starting
// with "?").
bool IsHelpRequest(const std::string& firstWord);
// The eight lines of the usage text, one per line.
void PrintUsage(std::FILE* out);

// What the words asked for beyond the values they set in gProcess.
struct CommandLineFlags {
    bool useLastFileSpec = false;  // /ZF
    bool logLastTreeSpec = false;  // /VP
    bool logMethodSwitch = false;  // one of /L1 /LT /LF was given
};

// Reads the words after the program name, in order, into gProcess (screen lines, editor,
// viewer, Kavro keys, archive debug, the panes' file specification, start paths) and the log
// method into gLogSettings. gLogSettings.logMethod must hold the configured method and
// gProcess.currentDrive the current drive before the call. Unknown switches are ignored.
CommandLineFlags ReadCommandLine(const std::vector<std::string>& words);
