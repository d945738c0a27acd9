#pragma once
// The compare engine: both files read whole into memory, cut into lines (or fixed-length
// hex records) that point into the buffers, and aligned into rows that pair equal lines and
// re-synchronise after inserted or deleted lines.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "compare/compare_options.h"
#include "platform/errors.h"

struct FileBuffer {
    std::unique_ptr<char[]> data;
    size_t size = 0;
};

// Opens the file, takes its length, allocates a buffer of that size and fills it. Out of
// memory gives kErrNotEnoughMemory.
ErrorCode LoadFileBuffer(const std::string& path, FileBuffer& out);

// One line of a file buffer, without its line end. An array of spans ends with a span whose
// text is null.
struct LineSpan {
    const char* text;
    size_t length;
};

struct LineSpans {
    std::unique_ptr<LineSpan[]> spans;  // count + 1 entries, the last one null
    size_t count = 0;
};

// Every tab becomes a blank and every run of blanks one blank; returns the new size.
size_t CompressWhiteSpace(char* data, size_t size);

constexpr int kMinLineNumberWidth = 5;

// The line-number column for files of up to `lineCount` lines: one wider than the digits of
// the count, so a blank always separates number and text, and never narrower than 5 (files
// under 10,000 lines keep the column of four digits and a blank).
int LineNumberColumnWidth(size_t lineCount);

// The record length of hex mode: (W - 3 - N) / 4 with W the panel width (40 side by side, 80
// one above the other) and N the line-number column (0 when hidden), wide enough for the
// records of a file of `largestFileSize` bytes (5 for files of fewer than 10,000 records).
size_t HexRecordLength(const CompareOptions& options, uint64_t largestFileSize = 0);

// Cuts a buffer into lines under the options (white-space compression changes the buffer in
// place first and shrinks `size`); hex records are as long as HexRecordLength gives for the
// larger file of the comparison. False when the spans cannot be allocated.
bool CutIntoLines(char* data, size_t& size, const CompareOptions& options, LineSpans& out,
                  uint64_t largestFileSize = 0);

// The 256-entry case-folding table: A-Z to a-z and the capital umlauts 8E, 99, 9A to 84,
// 94, 81.
const uint8_t* CaseFoldTable();

bool LinesEqual(const LineSpan& a, const LineSpan& b, bool caseInsensitive);

// One row of the aligned result. A missing side has line number 0 and points at an empty
// text; `equal` is 1 when both lines are present and equal. The array ends with a zero row.
struct AlignedRow {
    const char* text1;
    uint32_t length1;
    uint32_t line1;
    const char* text2;
    uint32_t length2;
    uint32_t line2;
    uint32_t equal;
};

struct AlignedRows {
    std::unique_ptr<AlignedRow[]> rows;  // room for lines1 + lines2 + 1 rows
    size_t count = 0;                    // rows before the zero row
};

// Pairs the lines of both files (window and scan range from the options). False when the
// rows cannot be allocated.
bool AlignFiles(const LineSpans& spans1, const LineSpans& spans2, const CompareOptions& options,
                AlignedRows& out);

// The resynchronisation step of AlignFiles, exposed for the tests: may move i and j forward
// and tells whether the lines now at i and j are equal.
bool FindSync(const LineSpans& spans1, const LineSpans& spans2, const CompareOptions& options,
              size_t& i, size_t& j);

// The last position the display can scroll to: rows minus 5, not below 0.
size_t LastScrollPosition(size_t rowCount);

// Batch mode: identical when the sizes are equal and every byte is. The files are compared
// in blocks as they are read, so a difference ends the reading early. Returns 0 identical,
// 1 different, or 2 with `failedFile` 1 or 2 when a file cannot be read.
int CompareFilesBinary(const std::string& path1, const std::string& path2, int& failedFile);
