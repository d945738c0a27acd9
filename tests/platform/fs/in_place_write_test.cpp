// Writing changed bytes over a file where they stand: only the runs change, the size stays,
// a file changed since it was read is left alone, and a failure at any host call leaves either
// the whole change on the disk (success) or none of it (failure).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "support/temp_drive.h"

namespace {

class InPlaceWriteTest : public ::testing::Test {
  protected:
    void TearDown() override { FaultInjector::Reset(); }

    FileStatus StatusOf(const std::string& path) {
        FileStatus status;
        EXPECT_EQ(QueryPathInfo(path, status), kNoError);
        return status;
    }
    // Two runs over "0123456789": "AB" at 1 and "Z" at 8.
    static std::vector<ByteRun> TwoRuns() { return {{1, "AB", "12"}, {8, "Z", "8"}}; }

    TempDrives drives{"C"};
};

TEST_F(InPlaceWriteTest, OnlyTheRunsChangeAndTheSizeStays) {
    drives.MakeFile('C', "F.BIN", "0123456789");
    const FileStatus before = StatusOf("C:\\F.BIN");
    // A run reaching past the end is cut there: the file is never extended.
    std::vector<ByteRun> runs = TwoRuns();
    runs.push_back({9, "XYZ", "9??"});
    const InPlaceWrite w = WriteInPlace("C:\\F.BIN", before, runs);
    EXPECT_EQ(w.rc, kNoError);
    EXPECT_FALSE(w.changedOnDisk);
    EXPECT_EQ(drives.ReadFile('C', "F.BIN"), "0AB34567ZX");
    EXPECT_EQ(w.after.size, 10u);
    // The status it gives back is the file's own: a second save from it goes through.
    const InPlaceWrite again = WriteInPlace("C:\\F.BIN", w.after, {{0, "x", "0"}});
    EXPECT_EQ(again.rc, kNoError);
    EXPECT_FALSE(again.changedOnDisk);
    EXPECT_EQ(drives.ReadFile('C', "F.BIN"), "xAB34567ZX");
}

TEST_F(InPlaceWriteTest, AFileChangedSinceItWasReadIsNotWritten) {
    struct Case {
        const char* what;
        void (*change)(const std::string& host);
    };
    const Case cases[] = {
        {"grown", [](const std::string& h) { truncate(h.c_str(), 11); }},
        {"rewritten, same size",
         [](const std::string& h) {
             const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
             utimensat(AT_FDCWD, h.c_str(), times, 0);
         }},
        {"replaced by another file",
         [](const std::string& h) {
             const std::string other = h + ".other";
             link(h.c_str(), other.c_str());
             unlink(h.c_str());
             FILE* f = fopen(h.c_str(), "w");
             fputs("0123456789", f);
             fclose(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drives.MakeFile('C', "F.BIN", "0123456789");
        const FileStatus before = StatusOf("C:\\F.BIN");
        c.change(drives.Host('C', "F.BIN"));
        const std::string now = drives.ReadFile('C', "F.BIN");
        const InPlaceWrite w = WriteInPlace("C:\\F.BIN", before, TwoRuns());
        EXPECT_TRUE(w.changedOnDisk);
        EXPECT_EQ(drives.ReadFile('C', "F.BIN"), now);
        unlink(drives.Host('C', "F.BIN.other").c_str());
    }
}

TEST_F(InPlaceWriteTest, AReadOnlyFileIsRefusedAndKept) {
    drives.MakeFile('C', "F.BIN", "0123456789");
    chmod(drives.Host('C', "F.BIN").c_str(), 0444);
    const FileStatus before = StatusOf("C:\\F.BIN");
    // Root may write it all the same: there the open is made to fail as it would for others.
    if (geteuid() == 0) FaultInjector::FailNth(1, EACCES);
    const InPlaceWrite w = WriteInPlace("C:\\F.BIN", before, TwoRuns());
    EXPECT_EQ(w.rc, kErrAccessDenied);
    EXPECT_EQ(drives.ReadFile('C', "F.BIN"), "0123456789");
}

TEST_F(InPlaceWriteTest, AFailureAtAnyCallLeavesAllOrNothing) {
    drives.MakeFile('C', "F.BIN", "0123456789");
    FaultInjector::CountCalls();
    ASSERT_EQ(WriteInPlace("C:\\F.BIN", StatusOf("C:\\F.BIN"), TwoRuns()).rc, kNoError);
    const int calls = FaultInjector::Calls();
    ASSERT_GE(calls, 5);  // open, status, two writes, sync, ...
    for (int n = 1; n <= calls; ++n) {
        for (int err : {EIO, ENOSPC}) {
            SCOPED_TRACE("call " + std::to_string(n) + " errno " + std::to_string(err));
            drives.MakeFile('C', "F.BIN", "0123456789");
            const FileStatus before = StatusOf("C:\\F.BIN");
            FaultInjector::FailNth(n, err);
            const InPlaceWrite w = WriteInPlace("C:\\F.BIN", before, TwoRuns());
            FaultInjector::Reset();
            const std::string now = drives.ReadFile('C', "F.BIN");
            if (w.rc == kNoError) {
                EXPECT_EQ(now, "0AB34567Z9");  // claimed saved: all of it is there
            } else {
                EXPECT_TRUE(w.restored);
                EXPECT_EQ(now, "0123456789");  // failed: none of it is
            }
            EXPECT_FALSE(w.changedOnDisk);
        }
    }
}

}  // namespace
