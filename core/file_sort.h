#pragma once
// The order of file records: one comparison shared by the file lists (arrays of references,
// sorted by moving references) and the directories' record arrays (sorted by moving records).
//
// Criteria and their tie-breaks (text compared without case; X and Y swapped when descending,
// except for Unsorted, so every step runs reversed):
//   any but Unsorted, with sortPath: the directory path first
//   Name:        base name, extension, directory path
//   Extension:   extension, base name, extension, date and time, directory path
//   Date & Time: date and time, base name, extension, date and time, directory path
//   Size:        size, base name, extension, date and time, directory path
//   Unsorted:    directory path, reading index (never reversed)
//   5:           base name, extension, date and time, directory path
//   6:           base name, extension, path without its drive and root, date and time

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/model.h"
#include "core/sort_criterion.h"

// Lists longer than this are first ordered by size (see SortFileList).
constexpr size_t kPresortThreshold = 1000;

struct SortState {
    int sortBy = kSortCriterionName;  // gSortBy: "Sort Method" of the settings at start-up
    bool descending = false;          // gSortDescending: "Sort Order"
    bool sortPath = false;            // gSortPath: never saved
};
extern SortState gSort;
void ResetSort();

// Negative, zero or positive under the current settings.
int CompareFileEntries(const FileEntry* a, const FileEntry* b);

// Sorts the first `count` references of the current pane's list. With force, or more than
// kPresortThreshold entries, the list is first ordered by size (by Unsorted when sorting by
// size) under the same direction and path settings: entries equal under the criterion keep
// that order.
void SortFileList(size_t count, bool force);
// The same on any array of references (the current list's sort uses it).
void SortEntryReferences(FileEntry** entries, size_t count, bool force);

// A directory's records: deleted ones moved behind the live ones, the live ones sorted,
// fileCount set to the live count. Records move, so lists built before must be rebuilt.
void SortDirFiles(SubdirInfo* dir);
// Every directory of every logged drive.
void SortAllDirFiles();
// Installs SortDirFiles as the sort of freshly read directories.
void InstallDirectorySort();

// Dates and times of the records as one ascending value: the two-digit year widened (80-99
// to 1980-1999, 0-79 to 2000-2079), then month, day, hours, minutes and two-second units.
uint64_t DateTimeOrderKey(uint16_t recordDate, uint16_t time);
