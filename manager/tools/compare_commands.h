#pragma once
// The compare commands: Jux (the highlighted file against one partner, shown side by side by
// the compare program qdx when they differ), the file list compare and the branch compare
// (tagging the files that meet the chosen conditions), and the duplicate filter of a list of
// several directories.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/model.h"
#include "screen/key_codes.h"

// The list compare's choices. Identical, Unique, Newer, Older and Ignore Case are remembered in
// the history file (positions 2 to 6 of its settings record); Binary only for the run.
struct ListCompareOptions {
    bool identical = false;
    bool unique = true;
    bool newer = true;
    bool older = false;
    bool ignoreCase = true;
    bool binary = false;
};

struct CompareState {
    bool binary = false;  // off at program start, kept for the run
};
extern CompareState gCompare;
void ResetCompare();

// The options as remembered (Binary from the run).
ListCompareOptions RememberedCompareOptions();
void RememberCompareOptions(const ListCompareOptions& options);

// ---- The compare program ------------------------------------------------------------------

// qdx beside the running program, else found by the program-file search; "" when there is none.
std::string FindCompareProgram();
// Shows two files (drive-form paths) side by side: qdx started with "-z -d" and their host
// paths, the terminal handed over and taken back. Returns its exit code (0 when it could not
// be found or started, after saying so); codes 2 and 3 are reported.
int RunCompareProgram(std::string_view first, std::string_view second);

// ---- Jux ------------------------------------------------------------------------------------

// Modes of CompareWithFile.
constexpr int kJuxPrompt = 0;  // j: the partner asked for
constexpr int kJuxBackup = 1;  // Ctrl+J (and Alt+J, 3): the file's .BAK, no prompt
constexpr int kJuxBackupAlt = 3;

// The partner Jux offers for an entry: in the split screen the other pane's directory (with the
// entry's name when that directory holds a file of the same name), else the entry's own.
std::string JuxDefaultPartner(const FileEntry& entry);
// The partner path decided from the typed field: the entry's .BAK for an empty field or the
// entry's own directory; a field ending in "\" gets the entry's name; anything else as typed.
std::string JuxPartnerPath(const FileEntry& entry, std::string_view field, bool prompted);
// Compares the current list's entry at `index` with its partner (see the modes).
void CompareWithFile(int mode, int index);

// ---- The list and branch compares ------------------------------------------------------------

// The list compare of dir's files: the compare path and the options asked, then the entries
// of the current list (one built for dir when there is none, released afterwards) that meet
// the options tagged in the current pane.
void CompareFileList(SubdirInfo* dir);
// The same without prompts, against the directory `partnerPath` (drive form, a trailing ""
// allowed). Returns the number of entries tagged, or -1 when that directory could not be read
// (the error reported, nothing tagged).
long CompareListWith(SubdirInfo* dir, std::string_view partnerPath,
                     const ListCompareOptions& options);

// The branch compare of top: the compare path asked, then every directory of the branch whose
// files are read compared with its namesake below that path; files without a partner and files
// newer than their partner are tagged in the current pane (a missing partner directory makes
// every file unique; one that cannot be read is reported and its directory left alone). Esc
// stops one directory's work.
void CompareBranch(SubdirInfo* top);
// The same without the prompt; partnerPath is a drive-form directory (a trailing "\" allowed).
// Returns the number of files tagged.
size_t CompareBranchWith(SubdirInfo* top, std::string_view partnerPath);

// ---- The duplicate filter ---------------------------------------------------------------------

// Choices and scopes of the filter.
constexpr char kDupNames = 'D';
constexpr char kUniqueNames = 'U';
constexpr char kDupIdenticalDates = 'I';
constexpr char kDupNewestDates = 'N';
constexpr char kDupOldestDates = 'O';
constexpr int kScopeNotGlobal = 0;
constexpr int kScopeAll = 1;
constexpr int kScopeAcrossDrives = 2;
constexpr int kScopeMatchingPaths = 3;

// The prompt, then DropDuplicates: Home when entries remain, Esc when none remain or the
// prompt was left with Esc.
KeyCode FilterDuplicates();
// The current list sorted by name (the Global view's order with a scope above 0), reduced to
// the entries the choice keeps. Returns the entries left.
size_t DropDuplicates(char choice, int scope);
// Its two steps: the sort, and the walk over the sorted list.
void SortForDuplicates();
size_t DropSortedDuplicates(char choice, int scope);
