/*
 * Checks the byte-by-byte comparison of two files and the loading of a whole file into a buffer,
 * using real files on a temporary drive C.
 */
#include <gtest/gtest.h>

#include <string>

#include "compare/compare_engine.h"
#include "support/temp_drive.h"

namespace {

TEST(QdxBatchCompare, IdenticalDifferentAndMissing) {
    TempDrives drives("C");
    std::string big(600000, 'x');
    drives.MakeFile('C', "a", big);
    drives.MakeFile('C', "same", big);
    std::string late = big;
    late[550000] = 'y';  // past the first block
    drives.MakeFile('C', "late", late);
    // Equal over its first 600000 bytes, so only the extra tail can tell it from "a".
    drives.MakeFile('C', "longer", big + "tail");
    drives.MakeFile('C', "empty1", "");
    drives.MakeFile('C', "empty2", "");
    struct Case {
        const char* one;
        const char* two;
        int result;
        int failed;
    } cases[] = {
        {"C:\\a", "C:\\same", 0, 0},    {"C:\\a", "C:\\late", 1, 0},
        {"C:\\a", "C:\\longer", 1, 0},  {"C:\\empty1", "C:\\empty2", 0, 0},
        {"C:\\missing", "C:\\a", 2, 1}, {"C:\\a", "C:\\missing", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.one) + " " + c.two);
        // Starts at a value no case expects, so the call itself has to store the 0.
        int failed = -1;
        EXPECT_EQ(CompareFilesBinary(c.one, c.two, failed), c.result);
        EXPECT_EQ(failed, c.failed);
    }
}

TEST(QdxLoading, WholeFileAndFailures) {
    TempDrives drives("C");
    drives.MakeFile('C', "f.txt", "abc\n");
    drives.MakeDir('C', "dir");
    FileBuffer buffer;
    ASSERT_EQ(LoadFileBuffer("C:\\f.txt", buffer), kNoError);
    EXPECT_EQ(std::string(buffer.data.get(), buffer.size), "abc\n");
    EXPECT_NE(LoadFileBuffer("C:\\nothing", buffer), kNoError);
    // A directory must give an error, not an empty buffer.
    EXPECT_NE(LoadFileBuffer("C:\\dir", buffer), kNoError);
}

}  // namespace
