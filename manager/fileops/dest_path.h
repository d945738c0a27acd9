#pragma once
// The destination-path prompt of the file commands and the directory creation behind its
// "Make new path?" question.

#include <string>
#include <string_view>

// Forms of the prompt (where its field stands and what it returns).
constexpr int kDestCopy = 0;         // copy, move, extract: bar row 2, column 11
constexpr int kDestGraft = 1;        // graft: column 14, the existence check's code returned
constexpr int kDestCompareList = 2;  // list compare: bar row 2, column 16, 60 cells
constexpr int kDestCompareFile = 3;  // file compare: bar row 1, column 42, 38 cells

// Results.
constexpr int kDestExists = 0;   // the directory exists (or is a drive root)
constexpr int kDestCreated = 1;  // it was made through "Make new path?"
constexpr int kDestCancelled = 27;

struct DestField {
    int row = 0;
    int column = 0;
    int cells = 0;
};
DestField DestPathField(int type);

// The typed text made a full directory path ending in "\": ".." and "..\X" from the parent of
// `currentDir`, "." the current directory, "d" the drive d:\, "\X" on `currentDrive`, a
// relative name below the current directory, "D:X" as D:\X; "." and ".." inside a drive path
// folded; the drive letter upper-cased. A network name ("\\server\share") is only given its
// trailing "\".
std::string NormaliseDestPath(std::string_view typed, std::string_view currentDir,
                              char currentDrive);

// The prompt: the last destination (in split mode the other pane's directory) offered, edited
// with the destination history, F2 pointing at a directory in the tree, Tab completing from
// the tree. The normalised path goes into `buffer`. Returns kDestExists, kDestCreated or
// kDestCancelled; the graft form returns the existence check's code instead of asking to
// create the directory.
int AskDestPath(std::string& buffer, int type);

// Creates every missing directory of base + subPath (base ends in "\", subPath may be empty)
// and adds them to the tree of a logged drive: under a parent that is shown, the expanded
// parents and the new directories marked stale so that they are read again. A directory that
// cannot be created is not reported here: the copy into it reports its error.
void MakePath(std::string_view base, std::string_view subPath);
