#pragma once
// The state of one run of qdx: options, the two names and the buffers, lines and rows of the
// current comparison.

#include <functional>
#include <string>
#include <string_view>

#include "compare/compare_engine.h"
#include "compare/compare_options.h"

struct CompareState {
    CompareOptions options;
    std::string file1;
    std::string file2;
    FileBuffer buffers[2];
    LineSpans spans[2];
    AlignedRows rows;
};

extern CompareState gCompare;
void ResetCompareState();

// Releases the previous comparison, loads both files again and aligns them. Returns 0, or
// the exit code with its console message: 2 when a file cannot be loaded, 3 out of memory.
int RunComparison(std::string& message);

// Releases buffers, lines and rows.
void ReleaseComparison();
