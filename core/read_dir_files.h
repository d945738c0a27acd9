#pragma once
// Reading one directory's files into its record array.

#include <vector>

#include "core/model.h"
#include "platform/walk.h"

// Reads the files of dir (disk: its drive, whose totals follow, or none): the number of files
// read, or -1 after a reported error (the directory then keeps no records).
int ReadDirFiles(DiskInfo* disk, SubdirInfo* dir);
// The same from entries a walk has already read from the directory (directories among them
// are passed over).
void FillDirFiles(DiskInfo* disk, SubdirInfo* dir, const WalkDirectory& source,
                  const std::vector<WalkEntry>& entries);
// FillDirFiles in two steps. The first makes a directory's records, sorted and matched, and
// its own counters; it touches nothing but dir (whose records must be empty), so stat threads
// run it on directories of their own. The second, on the main thread, adds them to the drive
// and marks the files read.
void BuildDirFiles(SubdirInfo* dir, const WalkDirectory& source,
                   const std::vector<WalkEntry>& entries);
void AccountDirFiles(DiskInfo* disk, SubdirInfo* dir);

// Sorts a directory's array: deleted records behind the live ones, the live ones in the
// current sort order, fileCount set to the live count. The file-list module installs the
// sort of its settings; until then records are ordered by base name and extension.
using SortDirFilesHook = void (*)(SubdirInfo* dir);
void SetSortDirFilesHook(SortDirFilesHook hook);
void SortDirFilesNow(SubdirInfo* dir);
