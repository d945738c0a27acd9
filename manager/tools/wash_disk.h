#pragma once
// Wash disk (Alt+W in the directory window): the free space of a drive overwritten by one
// scratch file in its root, filled with a pattern until the drive is full (or Esc), then
// flushed and deleted.

#include <cstddef>
#include <cstdint>

#include "core/model.h"

constexpr size_t kWashBufferSize = 0x7FFF;  // one write
constexpr uint8_t kWashNullsByte = 0x00;    // the NULLS pattern
constexpr char kWashScratchName[] = "x$temp$x.$$$";

struct WashState {
    // The most the scratch file may take (0: until the drive is full). Tests cap it, so that
    // no test can fill the disk of the machine it runs on.
    uint64_t scratchLimit = 0;
};
extern WashState gWash;
void ResetWashState();

// The prompt (F2 switches the pattern NULLS / Random), then the washing with the kilobyte
// counter and the progress bar. 1 when the scratch file was written and deleted, 0 when the
// prompt was cancelled or the file could not be made (or deleted).
int WashDisk(DiskInfo* disk);
