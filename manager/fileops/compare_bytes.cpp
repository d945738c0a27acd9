#include "manager/fileops/compare_bytes.h"

#include <cstring>
#include <memory>

#include "platform/file.h"
#include "screen/error_report.h"

namespace {

// Fills `block` with the next `want` bytes of the file; false when the file cannot be read or
// ends before them.
bool ReadBlock(File& file, char* block, size_t want) {
    size_t done = 0;
    return file.Read(block, want, done) == kNoError && done == want;
}

bool SizeOf(File& file, uint64_t& size) {
    return file.OpenedSize(size) || file.Size(size) == kNoError;
}

int CompareOpenFiles(File& a, File& b) {
    uint64_t sizeA = 0, sizeB = 0;
    if (!SizeOf(a, sizeA) || !SizeOf(b, sizeB)) return kFileNotOpened;
    if (sizeA != sizeB) return kFilesDifferent;

    // Inside a longer command the busy mark stays on afterwards.
    const bool wasBusy = gErrors.busy;
    SetBusy(true);
    // Two blocks apart: each stays below the size the allocator maps afresh for every call.
    const auto blockA = std::make_unique_for_overwrite<char[]>(kCompareBlockBytes);
    const auto blockB = std::make_unique_for_overwrite<char[]>(kCompareBlockBytes);
    int result = kFilesIdentical;
    // The length both had when opened is read; what cannot be read (a file that shrank or an
    // error) is not shown as identical.
    for (uint64_t left = sizeA; left > 0 && result == kFilesIdentical;) {
        const size_t want =
            left < kCompareBlockBytes ? static_cast<size_t>(left) : kCompareBlockBytes;
        if (!ReadBlock(a, blockA.get(), want) || !ReadBlock(b, blockB.get(), want) ||
            std::memcmp(blockA.get(), blockB.get(), want) != 0) {
            result = kFilesDifferent;
        }
        left -= want;
    }
    if (!wasBusy) SetBusy(false);
    return result;
}

}  // namespace

int CompareFileBytes(std::string_view first, std::string_view second) {
    // Only plain files: a FIFO or a device would make the compare wait, or never end.
    File a, b;
    if (a.Open(first, OpenMode::kReadRegular) != kNoError) return kFileNotOpened;
    if (b.Open(second, OpenMode::kReadRegular) != kNoError) return kFileNotOpened;
    return CompareOpenFiles(a, b);
}

int CompareFileBytesIn(const WalkDirectory& firstDir, std::string_view first,
                       const WalkDirectory& secondDir, std::string_view second) {
    File a, b;
    if (a.OpenIn(firstDir, first) != kNoError) return kFileNotOpened;
    if (b.OpenIn(secondDir, second) != kNoError) return kFileNotOpened;
    return CompareOpenFiles(a, b);
}
