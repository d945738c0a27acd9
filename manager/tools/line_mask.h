#pragma once
// Line masks: command lines with placeholders for a file or a directory, shared by the Batch
// commands, the eXecute screen and the application menu's scripts.
//
//   %1  the file's full path (for a directory its full path)   %2  the drive letter
//   %3  the directory's path                                    %4  the name without extension
//   %5  the extension                                           %6  the directory's name, or
//   %7  the file's full path (for a directory nothing)              ROOTDIR for a root
//   %8  the file's name with extension                          %%  "%"    %!  "!"
//   !!  a line break (one blank after it is dropped)            %+  kept as it stands
//   %   with any other character: both dropped
//
// Every value goes to the command processor, so each is in host form and single-quoted for
// the shell whatever it contains (a name such as "$(rm x)" or "a'b" stays one word, taken
// literally); an empty value gives nothing. The drive letter and ROOTDIR are plain text.

#include <string>
#include <string_view>

#include "core/model.h"

// The values a mask is expanded with, already quoted.
struct LineMaskValues {
    std::string fullPath;   // %1
    std::string drive;      // %2
    std::string dirPath;    // %3
    std::string base;       // %4
    std::string extension;  // %5
    std::string dirName;    // %6
    std::string filePath;   // %7
    std::string fileName;   // %8
};

// The values for a file record (or, with none, for the directory alone).
LineMaskValues LineMaskValuesFor(const SubdirInfo& dir, const FileEntry* file);
std::string ExpandLineMask(const LineMaskValues& values, std::string_view mask);
// For the entry of the current pane's list at `index`, or psiCurrent for -1 (nothing but the
// mask's plain text when there is neither).
std::string ExpandLineMask(int index, std::string_view mask);

// The drive-form path of a record: its directory's path, a "\" unless that is a root, and
// its name.
std::string EntryFullPath(const FileEntry& entry);
