#include "manager/fileops/compare_bytes.h"

#include <cstring>
#include <memory>

#include "platform/file.h"
#include "screen/error_report.h"

namespace {

// Fills as much of the block as the file still holds (a read may return less).
ErrorCode ReadBlock(File& file, char* block, size_t& got) {
    got = 0;
    while (got < kCompareBlockBytes) {
        size_t done = 0;
        if (ErrorCode rc = file.Read(block + got, kCompareBlockBytes - got, done)) return rc;
        if (done == 0) break;
        got += done;
    }
    return kNoError;
}

}  // namespace

int CompareFileBytes(std::string_view first, std::string_view second) {
    File a, b;
    if (a.Open(first, OpenMode::kRead) != kNoError) return kFileNotOpened;
    if (b.Open(second, OpenMode::kRead) != kNoError) return kFileNotOpened;
    uint64_t sizeA = 0, sizeB = 0;
    if (a.Size(sizeA) != kNoError || b.Size(sizeB) != kNoError) return kFileNotOpened;
    if (sizeA != sizeB) return kFilesDifferent;

    // Inside a longer command the busy mark stays on afterwards.
    const bool wasBusy = gErrors.busy;
    SetBusy(true);
    const auto blocks = std::make_unique<char[]>(2 * kCompareBlockBytes);
    char* const blockA = blocks.get();
    char* const blockB = blockA + kCompareBlockBytes;
    int result = kFilesIdentical;
    for (;;) {
        size_t gotA = 0, gotB = 0;
        if (ReadBlock(a, blockA, gotA) != kNoError || ReadBlock(b, blockB, gotB) != kNoError) {
            result = kFilesDifferent;  // what cannot be read is not shown as identical
            break;
        }
        // A file that changed length while it was read differs.
        if (gotA != gotB || std::memcmp(blockA, blockB, gotA) != 0) {
            result = kFilesDifferent;
            break;
        }
        if (gotA < kCompareBlockBytes) break;
    }
    if (!wasBusy) SetBusy(false);
    return result;
}
