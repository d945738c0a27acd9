#pragma once
// The rename commands of the file window (r, Ctrl+R): a name template or a case mode applied
// to the highlighted file or to every tagged one, the file renamed on disk and its record
// renamed in place (the directory is neither read again nor sorted). A rename never replaces
// another file, also not one whose name differs only in case.

#include <cstddef>
#include <string>
#include <string_view>

// Case modes of the tagged rename with an empty template; the mode is kept between commands
// in the remembered settings of the history file.
constexpr int kCaseMask = 0;  // the template as typed
constexpr int kCaseUpper = 1;
constexpr int kCaseLower = 2;
constexpr int kCaseProper = 3;  // lower case, the first letter and each after a blank or "." upper
constexpr int kCaseModeCount = 4;
constexpr int kRenameCaseSetting = 7;

// "Mask  ", "UPPER ", "lower ", "Proper".
std::string_view CaseModeWord(int mode);
// A name converted by a case mode (ASCII and Latin-1 letters change).
std::string NameInCase(std::string_view name, int mode);
// Whether a new name can be given to a file in its directory: not empty, not "." or "..", no
// "\" or "/" (which would move it elsewhere).
bool IsPlainFileName(std::string_view name);

// The current list's entry at `index` renamed by a name template ("*.BAK", "NEW*.*"): 0 done,
// 27 cancelled at the error message, or the error code.
int RenameEntry(size_t index, std::string_view nameTemplate);
// The same to a name given as it stands.
int RenameEntryTo(size_t index, const std::string& newName);
// r: the template asked for (the name itself brought back with Tab); 1 when the file got its
// new name.
int RenameOne(size_t index);
// Ctrl+R: the template or the case mode asked for, then every tagged, matching entry renamed;
// each renamed entry loses its pending bit. r and c are the cursor's page row and column.
int RenameTagged(int& r, int& c);
