// Loading and aligning the two files of the current run.

#include "compare/compare_session.h"

#include <algorithm>

CompareState gCompare;

void ResetCompareState() {
    gCompare = CompareState();
}

// Rows point into the lines' text and the lines into the buffers, so they go in that order.
// Options and names stay, which lets RunComparison start again with changed options.
void ReleaseComparison() {
    gCompare.rows = AlignedRows();
    for (int f = 0; f < 2; ++f) {
        gCompare.spans[f] = LineSpans();
        gCompare.buffers[f] = FileBuffer();
    }
}

int RunComparison(std::string& message) {
    ReleaseComparison();
    const std::string* names[2] = {&gCompare.file1, &gCompare.file2};
    for (int f = 0; f < 2; ++f) {
        ErrorCode rc = LoadFileBuffer(*names[f], gCompare.buffers[f]);
        if (rc == kErrNotEnoughMemory) {
            ReleaseComparison();
            message = "\nOut of memory\n";
            return kExitOutOfMemory;
        }
        // A failure on the second file also drops the first, so no half-loaded comparison is left.
        if (rc != kNoError) {
            ReleaseComparison();
            message = "\nCan't load file " + std::to_string(f + 1) + " (" + *names[f] + ")\n";
            return kExitBadInput;
        }
    }
    // Both files must be loaded before either is cut: hex records need one common length, taken
    // from the larger size. It is read here because white-space compression shrinks the sizes
    // during cutting.
    const uint64_t largest = std::max(gCompare.buffers[0].size, gCompare.buffers[1].size);
    for (int f = 0; f < 2; ++f) {
        FileBuffer& buffer = gCompare.buffers[f];
        if (!CutIntoLines(buffer.data.get(), buffer.size, gCompare.options, gCompare.spans[f],
                          largest)) {
            ReleaseComparison();
            message = "\nOut of memory\n";
            return kExitOutOfMemory;
        }
    }
    if (!AlignFiles(gCompare.spans[0], gCompare.spans[1], gCompare.options, gCompare.rows)) {
        ReleaseComparison();
        message = "\nOut of memory\n";
        return kExitOutOfMemory;
    }
    return 0;
}
