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
// The recursive walk below a read start directory with `threads` workers statting ahead.
int ScanInParallel(DiskInfo* disk, SubdirInfo* slot, WalkDirectory& top,
                   std::vector<WalkEntry>& entries, WalkDetail detail, int threads);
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
