// Loading, cutting into lines and aligning.

#include "compare/compare_engine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/file.h"

namespace {

// Loads files, cuts them into lines or hex records and aligns the two lists into rows for display.
// The usual path is LoadFileBuffer, CutIntoLines, AlignFiles. Spans and rows point into the loaded
// buffers and copy no text, so the buffers must outlive them. White space compression rewrites a
// buffer in place and therefore comes before cutting. CompareFilesBinary stands apart: it reads
// both files in blocks and only tells whether they are equal.
const char kEmptyText[] = "";

// Starts with each byte mapped to itself, so bytes without an entry below compare only as
// themselves.
struct CaseFold {
    uint8_t table[256];
    CaseFold() {
        for (int c = 0; c < 256; ++c) table[c] = static_cast<uint8_t>(c);
        for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<uint8_t>(c + ('a' - 'A'));
        table[0x8E] = 0x84;  // A with diaeresis
        table[0x99] = 0x94;  // O with diaeresis
        table[0x9A] = 0x81;  // U with diaeresis
    }
};
const CaseFold kCaseFold;

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

// A line of length 0 counts as empty too.
bool IsEmptyLine(const char* text, size_t length) {
    for (size_t k = 0; k < length; ++k)
        if (!IsBlankOrTab(text[k])) return false;
    return true;
}

LineSpan* AllocateSpans(size_t count) {
    // The extra entry is for the terminator that both cutting functions write behind the last
    // span. Null when memory runs out.
    return new (std::nothrow) LineSpan[count + 1];
}

bool CutText(const char* data, size_t size, bool suppressEmpty, LineSpans& out) {
    const char* end = data + size;
    // Counting first allows a single allocation of sufficient size. Suppressed lines merely leave
    // entries unused.
    size_t lines = static_cast<size_t>(std::count(data, end, '\n'));
    // A last line without a newline counts as well: "a\nb" has one newline and two lines, "a\n"
    // has one of each. The size test keeps end[-1] inside the buffer.
    if (size > 0 && end[-1] != '\n') ++lines;
    LineSpan* spans = AllocateSpans(lines);
    if (!spans) return false;
    out.spans.reset(spans);
    size_t n = 0;
    const char* p = data;
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* lineEnd = nl ? nl : end;
        size_t length = lineEnd - p;
        // A carriage return is dropped only in front of a newline; one at the very end of the file
        // stays part of the text.
        if (nl && length > 0 && lineEnd[-1] == '\r') --length;
        // Suppressed lines get no span. AlignFiles numbers lines by span index, so the numbers
        // shown then count only the lines kept.
        if (!suppressEmpty || !IsEmptyLine(p, length)) spans[n++] = LineSpan{p, length};
        p = nl ? nl + 1 : end;
    }
    spans[n] = LineSpan{nullptr, 0};
    out.count = n;
    return true;
}

bool CutRecords(const char* data, size_t size, size_t recordLength, LineSpans& out) {
    // Rounds up: 17 bytes in records of 8 give 3 records, the last with 1 byte. An empty file
    // gives none.
    size_t records = (size + recordLength - 1) / recordLength;
    LineSpan* spans = AllocateSpans(records);
    if (!spans) return false;
    out.spans.reset(spans);
    for (size_t r = 0; r < records; ++r) {
        size_t offset = r * recordLength;
        spans[r] = LineSpan{data + offset, std::min(recordLength, size - offset)};
    }
    spans[records] = LineSpan{nullptr, 0};
    out.count = records;
    return true;
}

// The search state of FindSync.
class SyncSearch {
  public:
    SyncSearch(const LineSpans& s1, const LineSpans& s2, const CompareOptions& options)
        : s1_(s1),
          s2_(s2),
          window_(options.Window()),
          range_(options.ScanRange()),
          caseInsensitive_(options.caseInsensitive) {}

    bool Equal(size_t a, size_t b) const {
        return LinesEqual(s1_.spans[a], s2_.spans[b], caseInsensitive_);
    }

    // Equal pairs among (a+k, b+k), k < window, while both files have lines.
    int Score(size_t a, size_t b) const {
        // Near the end of a file fewer pairs are counted, so the score there stays below a full
        // window.
        int score = 0;
        for (int k = 0; k < window_; ++k) {
            if (a + k >= s1_.count || b + k >= s2_.count) break;
            if (Equal(a + k, b + k)) ++score;
        }
        return score;
    }

    // Moves i and j to the next pair to show together and tells whether it is equal. For A B C
    // against X A B C with a window of 3, keeping A and skipping X scores 3, so j becomes 1 and X
    // will stand alone.
    bool Find(size_t& i, size_t& j) const {
        // With one file used up, the rest of the other has no partner, and both indexes go to the
        // end.
        if (i >= s1_.count) {
            j = s2_.count;
            return false;
        }
        if (j >= s2_.count) {
            i = s1_.count;
            return false;
        }
        if (Equal(i, j)) return true;

        // File 1 stays at i, file 2 moves on.
        size_t bestA = i, bestB = j, bestDistance = 0;
        // Below any real score, so the unmoved pair is taken first. If nothing matches, i and j
        // stay and the two lines are shown as a changed pair.
        int bestScore = -1;
        for (size_t d = 0; d < static_cast<size_t>(range_) && j + d < s2_.count; ++d) {
            int score = Score(i, j + d);
            if (score > bestScore) {
                bestScore = score;
                bestB = j + d;
                bestDistance = d;
                // A full window cannot be bettered, and later candidates lie further away.
                if (score == window_) break;
            }
        }
        // File 2 stays at j, file 1 moves on.
        for (size_t d = 0; d < static_cast<size_t>(range_) && i + d < s1_.count; ++d) {
            // Once the first search has found a full window, skipping more lines here than it did
            // cannot win.
            if (bestScore == window_ && d > bestDistance) break;
            int score = Score(i + d, j);
            // On equal scores the shorter skip wins; if the distances are equal too, the result of
            // the first search stays.
            if (score > bestScore || (score == bestScore && d < bestDistance)) {
                bestScore = score;
                bestA = i + d;
                bestB = j;
                bestDistance = d;
                if (score == window_) break;
            }
        }
        i = bestA;
        j = bestB;
        // The best pair may itself be unequal, since the score also counts the lines after it, as
        // with one changed line in front of matching ones.
        return Equal(i, j);
    }

  private:
    const LineSpans& s1_;
    const LineSpans& s2_;
    int window_;
    int range_;
    bool caseInsensitive_;
};

// Stops at the largest 32-bit value, where a plain cast would wrap to a small number.
uint32_t Clamp32(size_t value) {
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

}  // namespace

ErrorCode LoadFileBuffer(const std::string& path, FileBuffer& out) {
    // Cleared first, so that a failure leaves an empty buffer and not an earlier file's text.
    out = FileBuffer();
    File file;
    if (ErrorCode rc = file.Open(path, OpenMode::kRead)) return rc;
    uint64_t size = 0;
    if (ErrorCode rc = file.Size(size)) return rc;
    // Keeps the conversion to size_t and the added byte from overflowing.
    if (size > SIZE_MAX / 2) return kErrNotEnoughMemory;
    // One spare byte so an empty file still has a buffer.
    char* data = new (std::nothrow) char[static_cast<size_t>(size) + 1];
    if (!data) return kErrNotEnoughMemory;
    out.data.reset(data);
    size_t done = 0;
    if (ErrorCode rc = file.Read(data, static_cast<size_t>(size), done)) {
        out = FileBuffer();
        return rc;
    }
    out.size = done;  // a file that shrank meanwhile is taken as it now is
    return kNoError;
}

// Tabs become blanks, and a run of them shrinks to one: "a\t  b" becomes "a b". Writing never
// overtakes reading, so one buffer is enough. The new size is returned, and the bytes behind it
// are leftovers.
size_t CompressWhiteSpace(char* data, size_t size) {
    size_t out = 0;
    bool lastBlank = false;
    for (size_t in = 0; in < size; ++in) {
        char c = data[in];
        if (c == '\t') c = ' ';
        if (c == ' ' && lastBlank) continue;
        lastBlank = c == ' ';
        data[out++] = c;
    }
    return out;
}

int LineNumberColumnWidth(size_t lineCount) {
    int digits = 1;
    // One digit more for each division by ten; the added column is the blank after the number.
    // 123456 lines need 6 + 1 = 7 columns.
    for (size_t n = lineCount; n >= 10; n /= 10) ++digits;
    return std::max(kMinLineNumberWidth, digits + 1);
}

size_t HexRecordLength(const CompareOptions& options, uint64_t largestFileSize) {
    const int width = options.horizontalSplit ? 80 : 40;
    // A byte takes four columns, three in the hex part and one in the character part: 37 / 4 = 9
    // bytes side by side, 77 / 4 = 19 with the horizontal split.
    if (options.lineNumbersHidden) return static_cast<size_t>((width - 3) / 4);
    // A wider number column shortens the records, which may make more of them.
    int numbers = kMinLineNumberWidth;
    for (;;) {
        // With a smallest number column of 5 and a width of 40, records hold 32 / 4 = 8 bytes. A
        // file of 80000 bytes then has 10000 records and needs 6 columns, which leaves 31 / 4 = 7
        // bytes. The column only grows, so the loop ends.
        const size_t length = static_cast<size_t>((width - 3 - numbers) / 4);
        const uint64_t records = (largestFileSize + length - 1) / length;
        const int needed = LineNumberColumnWidth(static_cast<size_t>(records));
        if (needed <= numbers) return length;
        numbers = needed;
    }
}

bool CutIntoLines(char* data, size_t& size, const CompareOptions& options, LineSpans& out,
                  uint64_t largestFileSize) {
    out = LineSpans();
    // Hex mode works on the bytes as loaded; neither compression nor the suppression of empty
    // lines applies to it.
    if (options.hexMode)
        return CutRecords(data, size, HexRecordLength(options, largestFileSize), out);
    // The caller's size is updated too, because the text in its buffer is now shorter.
    if (options.compressWhite) size = CompressWhiteSpace(data, size);
    return CutText(data, size, options.suppressEmpty, out);
}

const uint8_t* CaseFoldTable() {
    return kCaseFold.table;
}

bool LinesEqual(const LineSpan& a, const LineSpan& b, bool caseInsensitive) {
    // Folding replaces byte by byte and keeps the length, so lines of unequal length differ in
    // either mode.
    if (a.length != b.length) return false;
    if (!caseInsensitive) return std::memcmp(a.text, b.text, a.length) == 0;
    const uint8_t* fold = kCaseFold.table;
    const auto* x = reinterpret_cast<const uint8_t*>(a.text);
    const auto* y = reinterpret_cast<const uint8_t*>(b.text);
    for (size_t k = 0; k < a.length; ++k)
        if (x[k] != y[k] && fold[x[k]] != fold[y[k]]) return false;
    return true;
}

bool FindSync(const LineSpans& spans1, const LineSpans& spans2, const CompareOptions& options,
              size_t& i, size_t& j) {
    return SyncSearch(spans1, spans2, options).Find(i, j);
}

bool AlignFiles(const LineSpans& spans1, const LineSpans& spans2, const CompareOptions& options,
                AlignedRows& out) {
    out = AlignedRows();
    // The worst case is that no line finds a partner, which gives one row per line of both files,
    // plus the terminator.
    AlignedRow* rows = new (std::nothrow) AlignedRow[spans1.count + spans2.count + 1];
    if (!rows) return false;
    out.rows.reset(rows);

    SyncSearch search(spans1, spans2, options);
    size_t n = 0, i = 0, j = 0;
    auto only1 = [&](size_t a) {
        const LineSpan& s = spans1.spans[a];
        // The absent side gets an empty text and line number 0. Its pointer is not null, unlike
        // that of the terminator.
        rows[n++] = AlignedRow{s.text, Clamp32(s.length), Clamp32(a + 1), kEmptyText, 0, 0, 0};
    };
    auto only2 = [&](size_t b) {
        const LineSpan& s = spans2.spans[b];
        rows[n++] = AlignedRow{kEmptyText, 0, 0, s.text, Clamp32(s.length), Clamp32(b + 1), 0};
    };
    // Each pass either uses up a line of both files or takes the remaining lines of one, so the
    // loop comes to an end.
    while (i < spans1.count || j < spans2.count) {
        size_t oldI = i, oldJ = j;
        bool equal = search.Find(i, j);
        // Lines that the search skipped come out alone, ahead of the pair it found. It moves only
        // one of the indexes, so at most one of these two loops has work.
        for (size_t a = oldI; a < i; ++a) only1(a);
        for (size_t b = oldJ; b < j; ++b) only2(b);
        // Unequal lines are paired as well and make a changed row; only `equal` tells them apart.
        if (i < spans1.count && j < spans2.count) {
            const LineSpan& s1 = spans1.spans[i];
            const LineSpan& s2 = spans2.spans[j];
            rows[n++] = AlignedRow{s1.text,        Clamp32(s1.length), Clamp32(i + 1),
                                   s2.text,        Clamp32(s2.length), Clamp32(j + 1),
                                   equal ? 1u : 0u};
            ++i;
            ++j;
        }
    }
    rows[n] = AlignedRow{nullptr, 0, 0, nullptr, 0, 0, 0};
    out.count = n;
    return true;
}

// Lets scrolling go on until only the last five rows are in view: 100 rows give 95, five or fewer
// give 0.
size_t LastScrollPosition(size_t rowCount) {
    return rowCount > 5 ? rowCount - 5 : 0;
}

// Returns 0 for equal, 1 for different and 2 for a failure, with failedFile then 1 or 2 for the
// file concerned.
int CompareFilesBinary(const std::string& path1, const std::string& path2, int& failedFile) {
    failedFile = 0;
    File files[2];
    uint64_t sizes[2] = {0, 0};
    const std::string* paths[2] = {&path1, &path2};
    for (int f = 0; f < 2; ++f) {
        if (files[f].Open(*paths[f], OpenMode::kRead) || files[f].Size(sizes[f])) {
            failedFile = f + 1;
            return 2;
        }
    }
    // Different sizes settle the question without reading.
    if (sizes[0] != sizes[1]) return 1;
    // Blocks small enough that both stay in the processor cache while they are compared.
    constexpr size_t kBlock = 1 << 16;
    std::unique_ptr<char[]> blocks[2] = {std::make_unique<char[]>(kBlock),
                                         std::make_unique<char[]>(kBlock)};
    for (;;) {
        size_t done[2] = {0, 0};
        for (int f = 0; f < 2; ++f) {
            if (files[f].Read(blocks[f].get(), kBlock, done[f])) {
                failedFile = f + 1;
                return 2;
            }
        }
        if (done[0] != done[1] || std::memcmp(blocks[0].get(), blocks[1].get(), done[0]) != 0)
            return 1;
        // A block that is not full marks the end. Files of exactly 65536 bytes take a second
        // round, which reads nothing, compares zero bytes as equal and returns here.
        if (done[0] < kBlock) return 0;
    }
}
