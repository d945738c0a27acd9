#pragma once
// The questions of the commands that write over existing files: replace one target
// (AskReplace), override a read-only, system or hidden file (AskRshOverride), the replace
// mode of a tagged command (AskReplaceMode) and the source-path mode of the path-keeping
// commands (AskSourcePathMode). They draw on the three bar rows and read keys themselves.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model.h"
#include "platform/fs.h"

// The information line of a file in the prompts: its size ("###,###,###"), a blank, the
// letters r, a, s, h ("." for each absent), the date " %02d-%02d-%02d" in the order of the date
// format (the full year with four-digit years) and the time.
std::string InformationLine(const FileStatus& status);
// A record's size, attributes and last-write stamp as a status.
FileStatus RecordStatus(const FileEntry& entry);

// Replace modes: what a command does when a target file exists.
constexpr char kReplaceAsk = 'N';     // ask for each file
constexpr char kReplaceAll = 'Y';     // replace every target
constexpr char kReplaceOlder = 'O';   // replace only a target older than its source
constexpr char kReplaceNever = 'E';   // never replace
constexpr char kReplaceAllNow = 'A';  // AskReplace's "All": the tagged command switches to 'Y'

// Force settings: which attributes may be overridden without asking (F2 cycles them).
constexpr int kForceNone = 0;
constexpr int kForceReadOnly = 1;
constexpr int kForceSystemHidden = 2;
constexpr int kForceAll = 3;
constexpr int kForceSettingCount = 4;
// "no  ", "+R  ", "+SH ", "+RSH".
std::string_view ForceText(int force);
// Whether a file with these attributes must be asked about under the force setting.
bool NeedsRshQuestion(uint16_t attributes, int force);

// What an override is for: the names line up after "COPYING: ", "MOVING: ", "DELETING: ".
enum class RshOperation { kReplace = 0, kMove = 1, kDelete = 2 };

// The question "...ile exists, replace?" for a target (its status given) with the source's
// and target's names on bar rows 1 and 2 from `column` (0: only the short form) and their
// sizes, attributes and dates from `infoColumn`. Without a source path the source's figures
// come from the current list's entry at `index`. J compares the two files (and shows them when
// they differ). Returns 'Y', 'N' (also Enter), Esc, or in file mode 'A', 'E' and 'O'.
int AskReplace(int column, std::string_view source, std::string_view target, int index,
               const FileStatus& targetStatus, int infoColumn);
// "Replace?" question text of a target's attributes: "File", "Read-only file", "RO/Sys file"...
std::string ReplaceQuestion(uint16_t targetAttributes);

// The override question for a read-only and/or system-or-hidden file: 'Y' go ahead, 9926
// retry (F2 moved the force setting so that it now covers the file), 0 skip, 9927 cancel.
// `letter` picks the choice word: 'D' "OK, delete anyway", 'N' "Override", 'O' and 'Y'
// "Overwrite".
int AskRshOverride(RshOperation operation, std::string_view first, std::string_view second,
                   bool readOnly, bool systemHidden, int& force, char letter);
// The override question's hint on bar row 3.
void RshHint(char letter, bool covered);

// "Automatically replace existing files?" with the force setting on F2: returns the key (Y,
// N for Enter too, O, E or Esc), which is also stored as the mode.
int AskReplaceMode(bool move, char& mode, int& force);

// "Source: Paths are (full paths)", P toggles partial branch paths: Enter or Esc.
int AskSourcePathMode(bool& partial);
