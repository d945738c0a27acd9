#pragma once
// Helpers the logging files share (not for use outside core/).

#include <string_view>
#include <vector>

#include "core/model.h"
#include "platform/errors.h"
#include "platform/walk.h"

// The walk of ScanDirectories; with readStartFiles the start directory's own files are taken
// from the same read.
int ScanFrom(std::string_view path, SubdirInfo* slot, DiskInfo* disk, bool readStartFiles);

// What a walk keeps and where it goes, fixed for the whole walk.
struct WalkRules {
    DiskInfo* disk = nullptr;
    int method = 0;
    uint64_t device = 0;     // the file system the walk stays on
    bool recursive = false;  // tree-only and full-disk
    bool hide = false;       // "Hide System/Hidden Directories"
    WalkDetail detail = WalkDetail::kDirectoriesOnly;
};

// A subdirectory found in a read directory: its node, and whether the walk descends into it.
struct FoundChild {
    SubdirInfo* node = nullptr;
    uint32_t entry = 0;  // its entry among the directory's entries
    bool descend = false;
};

// Makes nodes for the subdirectories a read directory keeps and links them behind its present
// children, in the order found. The nodes are not shown yet: the walk shows and counts each
// in walk order. Touches only dir and the new nodes, so stat threads run it too.
void BuildChildren(const WalkRules& rules, SubdirInfo* dir, const WalkDirectory& source,
                   const std::vector<WalkEntry>& entries, std::vector<FoundChild>& found);
// The walk's part for one found subdirectory, in walk order: counted, shown, the spinner.
void CountFoundChild(const WalkRules& rules, SubdirInfo* node);

// The recursive walk below the read start directory, whose subdirectories `found` holds, with
// `threads` workers reading and building directories ahead of the main thread.
int ScanInParallel(const WalkRules& rules, SubdirInfo* slot, WalkDirectory& top,
                   std::vector<FoundChild>& found, int threads);
// Esc waiting: the interrupt bar's answer, 0 to go on or kWalkAbandoned.
int CheckInterrupt();
// The error box's answer for a failing directory, honouring "Skip all errors".
int AnswerWalkError(std::string_view path, ErrorCode code);
void AdvanceSpinnerStep();
void ClearSpinner();
// Starts a new operation: "Skip all errors" forgotten.
void BeginLogOperation();
// Makes the drive's root the current directory of the process.
void MakeRootCurrent(DiskInfo* disk);
