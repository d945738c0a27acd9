#pragma once
// The lists the file window shows: references to records of the logged tree, for one
// directory, a branch, a whole drive (showall) or every logged drive (global), each
// optionally only the records tagged in the pane. Lists borrow records; they never free them.

#include <cstddef>
#include <string_view>

#include "core/model.h"

// Services of the layers above that the list builders use; unset ones do nothing.
struct FileListHooks {
    void (*setBusy)(bool on) = nullptr;    // the busy indicator
    void (*redrawStatistics)() = nullptr;  // after a directory was read again
    // A fatal message: prints it and the support line, stops the clock and ends the process
    // with the code. Unset (or returning): the terminal is given back, the message printed
    // and the process ended with the code at once.
    void (*fatalStop)(std::string_view message, int code) = nullptr;
};

struct FileListState {
    FileListHooks hooks;
};
extern FileListState gFileLists;
void ResetFileLists();

// Installs the filespec matcher and the directory sort into the model (start-up, tests).
void InstallFileListModel();

// The list of psiCurrent for the current pane: its live records with the pane's match bit
// (and tagged, with taggedOnly), in array order. Returns gFMax. Every builder sets the
// list's tag counters of both panes to the tagged records it lists.
size_t BuildDirFileList(bool taggedOnly);
// The list of the current pane's view (Branch from psiCurrent, Showall of the disk, Global
// of every logged drive from the disk on, in ring order), matching records only (and only
// tagged ones with the pane's tagged-only flag), then sorted unless sortPath is on or the
// criterion is Unsorted. Returns gFMax. Running out of memory, or finding more records than
// the drives' counters promise, ends the program.
size_t BuildGlobalFileList(DiskInfo* disk);

// Reads a directory's files again while the file window is open, optionally keeping the
// tags of both panes (by exact name, pending bits included) and rebuilding the current list.
// 0 when the drive cannot be used (nothing changed), 1 otherwise. Without rebuild the caller
// must rebuild a current list that held records of the directory: those references are gone.
// The other pane's list never keeps them: a Directory list of the directory is built again,
// any other list drops them.
int RelogDir(SubdirInfo* dir, bool keepTags, bool rebuild);

// The fatal message of a list that cannot be built; prints and stops.
[[noreturn]] void StopOnFileListMemory(int line, long files);
