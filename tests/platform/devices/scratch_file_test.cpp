// The wash's scratch file: made private, never through a planted name, stopped by a full
// drive, and deleted on every way out, signals included.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "devices_support.h"
#include "platform/fault_injection.h"
#include "platform/scratch_file.h"
#include "support/child_process.h"
#include "support/temp_drive.h"

namespace {

// A bare name: Create takes the drive letter apart from it, so the file lies in the root of that
// drive.
constexpr char kName[] = "x$temp$x.$$$";

class ScratchFileTest : public ::testing::Test {
  protected:
    // Armed faults are state of the whole process, not of one test. Several tests here leave them
    // armed at the end, and one left over could strike the next test's calls.
    void TearDown() override { FaultInjector::Reset(); }
    // The same file seen from the host, so that checks do not rely on what ScratchFile says of
    // itself.
    std::string Scratch() const { return drives.Host('C', kName); }
    TempDrives drives{"CD"};
};

TEST_F(ScratchFileTest, MadePrivateInTheRootAndGoneAfterwards) {
    // Left over from an earlier run: emptied, not appended to.
    WriteHostFile(Scratch(), "an earlier run's text");
    // WriteHostFile leaves the mode to the umask, so the leftover is given the mode a scratch file
    // has.
    chmod(Scratch().c_str(), 0600);
    ScratchFile scratch;
    ASSERT_EQ(scratch.Create('C', kName), kNoError);
    EXPECT_EQ(scratch.HostPath(), Scratch());
    size_t done = 0;
    // The length is passed apart, so zero bytes count as data. The size of 4 checked below also
    // shows that the 21 characters of the earlier run are gone.
    EXPECT_EQ(scratch.Write("\0\0\0\0", 4, done), kNoError);
    EXPECT_EQ(done, 4u);
    struct stat st;
    ASSERT_EQ(stat(Scratch().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 4);
    EXPECT_EQ(scratch.Remove(), kNoError);
    EXPECT_FALSE(HostExists(Scratch()));
    EXPECT_EQ(scratch.Remove(), kNoError);  // once is enough

    // The destructor deletes it too.
    {
        ScratchFile again;
        ASSERT_EQ(again.Create('C', kName), kNoError);
    }
    EXPECT_FALSE(HostExists(Scratch()));
}

TEST_F(ScratchFileTest, WhatElseLiesAtTheNameIsLeftAlone) {
    const std::string victim = drives.Host('D', "victim");
    struct Case {
        const char* what;
        // Plain function pointers suffice because the lambdas capture nothing. An ASSERT inside
        // one leaves only the lambda, not the test.
        void (*plant)(const std::string& scratch, const std::string& victim);
    };
    const Case cases[] = {
        {"link to a file",
         [](const std::string& s, const std::string& v) {
             ASSERT_EQ(symlink(v.c_str(), s.c_str()), 0);
         }},
        {"dangling link",
         [](const std::string& s, const std::string&) {
             ASSERT_EQ(symlink("/nonexistent/target", s.c_str()), 0);
         }},
        {"hard link to a file",
         [](const std::string& s, const std::string& v) {
             // This is an ordinary file to stat, unlike a symbolic link, so it must be refused for
             // another reason: its content also belongs to the other name. Hard links need both
             // drives on one host file system.
             ASSERT_EQ(link(v.c_str(), s.c_str()), 0);
         }},
        {"directory",
         [](const std::string& s, const std::string&) { ASSERT_EQ(mkdir(s.c_str(), 0700), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteHostFile(victim, "keep me");
        c.plant(Scratch(), victim);
        ScratchFile scratch;
        EXPECT_EQ(scratch.Create('C', kName), kErrAccessDenied);
        EXPECT_FALSE(scratch.IsOpen());
        EXPECT_EQ(ReadHostFile(victim), "keep me");
        // HostExists uses lstat, so the dangling link counts as present too.
        EXPECT_TRUE(HostExists(Scratch()));  // not removed either
        // Takes away the link itself, not its target. The next case could not plant anything while
        // the name is taken.
        std::filesystem::remove(Scratch());
    }
}

TEST_F(ScratchFileTest, AFullDriveStopsTheWritesAndTheFileStillGoes) {
    ScratchFile scratch;
    ASSERT_EQ(scratch.Create('C', kName), kNoError);
    const std::string buffer(100, '\0');
    // Armed after Create, so the count starts with the writes: the first two put 200 bytes in the
    // file and the third fails.
    FaultInjector::FailNth(3, ENOSPC);
    size_t done = 0;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(scratch.Write(buffer.data(), buffer.size(), done), kNoError);
        EXPECT_EQ(done, buffer.size());
    }
    EXPECT_EQ(scratch.Write(buffer.data(), buffer.size(), done), kErrDiskFull);
    // The value was 100 from the write before, so a failing Write has to set it itself.
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(scratch.Remove(), kNoError);
    EXPECT_FALSE(HostExists(Scratch()));
}

TEST_F(ScratchFileTest, AFailedFlushOrDeletionIsTriedAgain) {
    // Removing makes two calls: the flush and the deletion.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ScratchFile scratch;
        ASSERT_EQ(scratch.Create('C', kName), kNoError);
        // One call fails and the next try succeeds: n = 1 strikes the flush, n = 2 the deletion.
        // Either way the caller sees success, and Fired proves that the fault was really met.
        FaultInjector::FailNth(n, EIO);
        EXPECT_EQ(scratch.Remove(), kNoError);
        EXPECT_TRUE(FaultInjector::Fired());
        EXPECT_FALSE(HostExists(Scratch()));
    }
    ScratchFile stuck;
    ASSERT_EQ(stuck.Create('C', kName), kNoError);
    // Two failures in a row from the second call on: the deletion and its repetition both fail, so
    // the error has to come out.
    FaultInjector::FailNth(2, EIO, 2);
    EXPECT_EQ(stuck.Remove(), kErrCrc);  // said, never taken as done
    std::filesystem::remove(Scratch());
}

// The handler that was there before: the terminal's, which gives the terminal back.
void NoteSignal(int sig) {
    const char mark = 'T';
    ssize_t ignored = write(STDOUT_FILENO, &mark, 1);
    (void)ignored;
    // The default action must be back before the raise; otherwise the signal would come here again
    // instead of ending the process.
    signal(sig, SIG_DFL);
    raise(sig);
}

class ScratchSignalTest : public ScratchFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScratchSignalTest, TheSignalDeletesTheFileThenEndsAsBefore) {
    const int sig = GetParam();
    for (bool earlierHandler : {false, true}) {
        SCOPED_TRACE(earlierHandler ? "with a handler before" : "default action before");
        const std::string path = Scratch();
        // The signal ends the process, so each round runs in a child. Exits with 3 or 4 are no
        // signal and fail the check of the outcome. Since _exit runs no destructors, only the
        // signal handling can have deleted the file.
        const ChildOutcome outcome = RunInChild([&] {
            // Set before Create, which installs its own handling and has to remember this one to
            // pass the signal on.
            if (earlierHandler) signal(sig, NoteSignal);
            ScratchFile scratch;
            if (scratch.Create('C', kName) != kNoError) _exit(3);
            // The signal comes from within Write, while the file surely exists.
            FaultInjector::AtPoint(FaultPoint::kScratchWritten, [sig] { raise(sig); });
            size_t done = 0;
            scratch.Write("data", 4, done);
            _exit(4);  // not reached
        });
        EXPECT_EQ(outcome.signal, sig);
        EXPECT_EQ(outcome.output, earlierHandler ? "T" : "");
        EXPECT_FALSE(HostExists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(TermAndHangUp, ScratchSignalTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "HangUp");
                         });

TEST_F(ScratchFileTest, SignalsActAsBeforeOnceTheFileIsGone) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        ScratchFile scratch;
        ASSERT_EQ(scratch.Create('C', kName), kNoError);
        struct sigaction during {};
        sigaction(SIGTERM, nullptr, &during);
        // The flag marks the handler ScratchFile installs, and tells it from the action that was
        // there before.
        EXPECT_TRUE(during.sa_flags & SA_SIGINFO);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
}

}  // namespace
