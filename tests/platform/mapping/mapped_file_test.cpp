// Lazily mapped files on real temporary files: the zero tail, pages read once and again after a
// drop, the table's limits and results, files that shrink, grow or are replaced while mapped,
// and the read-through of absent pages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/mapped_file.h"
#include "support/temp_drive.h"

namespace {

class MappedFileTest : public ::testing::Test {
  protected:
    void TearDown() override { ResetMappings(); }

    // A file of `pages` pages, each filled with its own letter ("A" * 4096, "B" * 4096, ...).
    std::string PagedFile(const std::string& name, int pages) {
        std::string text;
        for (int p = 0; p < pages; ++p) text += std::string(kMappedPageSize, char('A' + p));
        drives.MakeFile('C', name, text);
        return "C:\\" + name;
    }

    const uint8_t* Map(const std::string& path) {
        const uint8_t* base = nullptr;
        EXPECT_EQ(OpenMapped(path, &base, 1), 0) << path;
        return base;
    }

    static uint8_t Byte(const uint8_t* base, uint64_t offset) {
        EXPECT_TRUE(TouchMapped(base + offset, 1));
        return base[offset];
    }

    TempDrives drives{"C"};
};

TEST_F(MappedFileTest, ReadsPagesOnceOnFirstUseAndZerosPastTheEnd) {
    const uint8_t* base = Map(PagedFile("TWO.BIN", 2));  // exactly 8192 bytes
    EXPECT_EQ(MappedFileSize(base), 8192u);
    EXPECT_EQ(MappedPagesRead(base), 0u);  // nothing is read in advance
    EXPECT_EQ(Byte(base, 4095), 'A');
    EXPECT_EQ(Byte(base, 10), 'A');
    EXPECT_EQ(MappedPagesRead(base), 1u);
    for (uint64_t offset = 8192; offset <= 8212; ++offset)
        EXPECT_EQ(Byte(base, offset), 0) << offset;
    EXPECT_EQ(Byte(base, 4096), 'B');
    EXPECT_EQ(MappedPagesRead(base), 3u);  // the tail's page counts as one read (it is empty)
    // A range over both pages reads nothing more; one past the tail is no mapping.
    EXPECT_TRUE(TouchMapped(base, 8213));
    EXPECT_EQ(MappedPagesRead(base), 3u);
    EXPECT_FALSE(TouchMapped(base + 8213, 1));
}

TEST_F(MappedFileTest, ADroppedPageIsReadAgainWithTheFilesNewBytes) {
    const std::string path = PagedFile("DROP.BIN", 3);
    const uint8_t* base = Map(path);
    ASSERT_EQ(Byte(base, 4096), 'B');
    drives.MakeFile('C', "DROP.BIN", std::string(3 * kMappedPageSize, 'z'));
    EXPECT_EQ(Byte(base, 4097), 'B');  // a page once read stays as it was
    EXPECT_EQ(DropMappedPage(base + 5000), 0);
    EXPECT_EQ(Byte(base, 4097), 'z');
    EXPECT_EQ(Byte(base, 100), 'z');  // never read before: the new bytes
    EXPECT_EQ(DropMappedPage(base + 3 * kMappedPageSize + kMappedTailBytes), kMapNotMapped);
    const uint8_t other = 0;
    EXPECT_EQ(DropMappedPage(&other), kMapNotMapped);
}

TEST_F(MappedFileTest, ResultsOfOpeningAndClosing) {
    const std::string path = PagedFile("ONE.BIN", 1);
    const uint8_t* base = nullptr;
    EXPECT_EQ(OpenMapped("", &base, 1), kMapInvalidArgument);
    EXPECT_EQ(OpenMapped(path, nullptr, 1), kMapInvalidArgument);
    EXPECT_EQ(OpenMapped(path, &base, 3), kMapInvalidArgument);
    EXPECT_EQ(OpenMapped("C:\\MISSING.BIN", &base, 1), static_cast<int>(kErrFileNotFound));
    EXPECT_EQ(OpenMapped("C:\\NODIR\\MISSING.BIN", &base, 1), static_cast<int>(kErrPathNotFound));
    drives.MakeDir('C', "SUB");
    EXPECT_EQ(OpenMapped("C:\\SUB", &base, 1), static_cast<int>(kErrAccessDenied));
    drives.MakeFile('C', "EMPTY.BIN");
    EXPECT_EQ(OpenMapped("C:\\EMPTY.BIN", &base, 1), kMapEmptyFile);
    const std::string fifo = drives.Host('C', "PIPE");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(OpenMapped("C:\\PIPE", &base, 1), kMapEmptyFile);  // never waits for a writer
    for (const MappedFile& m : gMapping.entries) EXPECT_FALSE(m.inUse);

    std::vector<const uint8_t*> bases;
    for (int i = 0; i < kMappedFileSlots; ++i) bases.push_back(Map(path));
    EXPECT_EQ(OpenMapped(path, &base, 0), kMapNoFreeEntry);
    EXPECT_EQ(CloseMapped(bases[5]), 0);
    EXPECT_EQ(CloseMapped(bases[5]), kMapNotMapped);
    EXPECT_EQ(CloseMapped(nullptr), 0);
    EXPECT_EQ(OpenMapped(path, &base, 2), 0);  // the freed entry is taken again
}

TEST_F(MappedFileTest, AFileThatShrinksGrowsOrIsReplacedNeverFaults) {
    const std::string path = PagedFile("LIVE.BIN", 5);
    const std::string host = drives.Host('C', "LIVE.BIN");
    const uint8_t* base = Map(path);
    ASSERT_EQ(Byte(base, 0), 'A');
    // Cut to nothing: the page read keeps its bytes, the others read as zeros.
    ASSERT_EQ(truncate(host.c_str(), 0), 0);
    EXPECT_EQ(Byte(base, 1), 'A');
    EXPECT_EQ(Byte(base, kMappedPageSize), 0);
    EXPECT_EQ(Byte(base, 4 * kMappedPageSize - 1), 0);
    // Grown far beyond: nothing past the size at opening shows.
    drives.MakeFile('C', "LIVE.BIN", std::string(8 * kMappedPageSize, 'g'));
    EXPECT_EQ(Byte(base, 2 * kMappedPageSize + 7), 'g');
    EXPECT_EQ(Byte(base, 5 * kMappedPageSize), 0);
    EXPECT_EQ(MappedFileSize(base), 5 * kMappedPageSize);
    // Replaced by another file: the mapping goes on reading the file it opened.
    drives.MakeFile('C', "NEW.BIN", std::string(5 * kMappedPageSize, 'n'));
    std::filesystem::rename(drives.Host('C', "NEW.BIN"), host);
    EXPECT_EQ(Byte(base, 4 * kMappedPageSize), 'g');
}

TEST_F(MappedFileTest, ReadingThroughKeepsNothingAndPresentPagesComeFromMemory) {
    const std::string path = PagedFile("SCAN.BIN", 3);
    const uint8_t* base = Map(path);
    ASSERT_EQ(Byte(base, kMappedPageSize), 'B');  // page 1 present
    drives.MakeFile('C', "SCAN.BIN", std::string(3 * kMappedPageSize, 'x'));
    std::vector<uint8_t> out(3 * kMappedPageSize + kMappedTailBytes, 0xEE);
    ASSERT_TRUE(ReadMappedThrough(base, out.data(), out.size()));
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(out[kMappedPageSize], 'B');
    EXPECT_EQ(out[2 * kMappedPageSize + 5], 'x');
    EXPECT_EQ(out.back(), 0);
    EXPECT_EQ(MappedPagesRead(base), 1u);
    EXPECT_FALSE(ReadMappedThrough(base, out.data(), out.size() + 1));
}

TEST_F(MappedFileTest, AHugeSparseFileCostsOnlyThePagesTouched) {
    const std::string host = drives.Host('C', "SPARSE.BIN");
    FILE* f = std::fopen(host.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const uint64_t size = uint64_t{64} << 30;  // 64 GiB of holes
    if (truncate(host.c_str(), static_cast<off_t>(size)) != 0) GTEST_SKIP() << "no sparse files";
    const uint8_t* base = Map("C:\\SPARSE.BIN");
    EXPECT_EQ(Byte(base, size - 1), 0);
    EXPECT_EQ(Byte(base, size / 2), 0);
    EXPECT_EQ(MappedPagesRead(base), 2u);
}

TEST_F(MappedFileTest, SmallFilesAreReadWholeAndSpecialFilesGiveNothing) {
    drives.MakeFile('C', "SMALL.TXT", "hello");
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadFileStart("C:\\SMALL.TXT", 100, out), kNoError);
    EXPECT_EQ(std::string(out.begin(), out.end()), "hello");
    EXPECT_EQ(ReadFileStart("C:\\SMALL.TXT", 3, out), kNoError);
    EXPECT_EQ(std::string(out.begin(), out.end()), "hel");
    ASSERT_EQ(mkfifo(drives.Host('C', "PIPE").c_str(), 0600), 0);
    EXPECT_EQ(ReadFileStart("C:\\PIPE", 10, out), kNoError);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ReadFileStart("C:\\NONE.TXT", 10, out), kErrFileNotFound);
}

}  // namespace
