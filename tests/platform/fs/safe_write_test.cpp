// The one routine that writes whole files, and the fault-injection seam it is proven with.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "support/temp_drive.h"

namespace {

// Gives an empty set for a directory that cannot be opened, just as for an empty one, so callers
// make the directory first.
std::set<std::string> NamesIn(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        closedir(d);
    }
    return names;
}

bool IsLink(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself; stat would follow it, and would fail on a dangling one. A
    // missing path counts as no link.
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class SafeWriteTest : public ::testing::Test {
  protected:
    // The injector's state is static and outlives a test, so it is cleared even when an ASSERT
    // ends the test early.
    void TearDown() override { FaultInjector::Reset(); }
    // The name the routine tries first for its temporary.
    std::string FirstTemporary(const std::string& host) const {
        return host + ".new-" + std::to_string(getpid());
    }
    TempDrives drives{"CD"};
};

TEST_F(SafeWriteTest, LinkPlantedAtTheTemporaryNameIsNeitherFollowedNorRemoved) {
    struct Case {
        const char* what;
        bool victimExists;
        bool targetExists;
    };
    // Following the link would overwrite the victim in the first two cases and create it in the
    // third.
    const Case cases[] = {
        {"link to a file, new target", true, false},
        {"link to a file, target replaced", true, true},
        {"dangling link, new target", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drives.MakeDir('C', "cfg");
        const std::string victim = drives.Host('D', "victim");
        if (c.victimExists) drives.MakeFile('D', "victim", "precious");
        const std::string target = drives.Host('C', "cfg/VORPAK.INI");
        if (c.targetExists) drives.MakeFile('C', "cfg/VORPAK.INI", "old");
        // The link takes the very name the routine tries first, so the write has to go on to
        // another one.
        ASSERT_EQ(symlink(victim.c_str(), FirstTemporary(target).c_str()), 0);

        ASSERT_EQ(WriteFileReplacing(target, "new contents"), kNoError);
        EXPECT_EQ(drives.ReadFile('C', "cfg/VORPAK.INI"), "new contents");
        EXPECT_FALSE(IsLink(target));
        EXPECT_TRUE(IsLink(FirstTemporary(target)));
        if (c.victimExists) {
            EXPECT_EQ(drives.ReadFile('D', "victim"), "precious");
        } else {
            EXPECT_FALSE(drives.Exists('D', "victim"));
        }
        // Besides the target only the planted link: the temporary taken instead is gone.
        EXPECT_EQ(NamesIn(drives.Host('C', "cfg")).size(), 2u);
        // The next round needs these names free: symlink fails on an existing name, and a case
        // without a target must start without one.
        unlink(FirstTemporary(target).c_str());
        unlink(target.c_str());
        unlink(victim.c_str());
    }
}

TEST_F(SafeWriteTest, NewFilesArePrivateAndReplacedFilesKeepTheirMode) {
    ASSERT_EQ(WriteFileReplacing("C:\\fresh", "x"), kNoError);
    struct stat st;
    ASSERT_EQ(stat(drives.Host('C', "fresh").c_str(), &st), 0);
    // The new file can be read and written by its owner alone, while the replaced one below keeps
    // the 0644 it had.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    drives.MakeFile('C', "shared", "old");
    ASSERT_EQ(chmod(drives.Host('C', "shared").c_str(), 0644), 0);
    ASSERT_EQ(WriteFileReplacing("C:\\SHARED", "new"), kNoError);  // found without case
    ASSERT_EQ(stat(drives.Host('C', "shared").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(drives.ReadFile('C', "shared"), "new");
    EXPECT_EQ(NamesIn(drives.Host('C')), (std::set<std::string>{"fresh", "shared"}));
}

TEST_F(SafeWriteTest, EveryFailingCallLeavesTheOldFileAndNoTemporary) {
    drives.MakeFile('C', "VORPAK.HST", "old history");
    // A run without faults counts the host calls, and the loop then repeats the same write once
    // for each, failing call n. The file exists in both, so that the calls are the same.
    FaultInjector::CountCalls();
    ASSERT_EQ(WriteFileReplacing("C:\\VORPAK.HST", "first"), kNoError);
    const int calls = FaultInjector::Calls();
    // A count of zero would leave the loop empty and the test would pass without checking
    // anything.
    ASSERT_GE(calls, 5);  // stat, create, write, sync, close, rename
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        drives.MakeFile('C', "VORPAK.HST", "old history");
        FaultInjector::FailNth(n, EIO);
        EXPECT_EQ(WriteFileReplacing("C:\\VORPAK.HST", "new history"), kErrCrc);
        // Shows that the error came from the injected fault, not from something else.
        ASSERT_TRUE(FaultInjector::Fired());
        EXPECT_EQ(drives.ReadFile('C', "VORPAK.HST"), "old history");
        // Nothing but the target may remain, so the temporary is removed whichever call failed.
        EXPECT_EQ(NamesIn(drives.Host('C')), std::set<std::string>{"VORPAK.HST"});
    }
}

TEST_F(SafeWriteTest, InjectorFailsTheChosenCallsOnlyWhileArmed) {
    drives.MakeFile('C', "data", "0123456789");
    File file;
    char buffer[4];
    size_t done = 0;

    // Arming starts the count again at zero. Opening takes calls 1 and 2, so the first read is
    // call 3 and fails, and the second is call 4 and goes through.
    FaultInjector::FailNth(3, ENOSPC);
    ASSERT_EQ(file.Open("C:\\data", OpenMode::kRead), kNoError);  // calls 1 and 2
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), kErrDiskFull);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), kNoError);  // only the third call
    EXPECT_EQ(FaultInjector::Calls(), 4);

    // The third argument is how many calls in a row fail from the chosen one on: here calls 1 and
    // 2, while call 3 works again.
    FaultInjector::FailNth(1, EACCES, 2);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), kErrAccessDenied);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), kErrAccessDenied);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), kNoError);

    FaultInjector::Reset();
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), kNoError);
    EXPECT_EQ(FaultInjector::Calls(), 0);  // off: nothing counted
    EXPECT_FALSE(FaultInjector::Fired());
}

TEST_F(SafeWriteTest, CopyWithoutReplaceLosesToATargetCreatedWhileItRan) {
    drives.MakeFile('C', "source", "copied bytes");
    drives.MakeDir('D', "dest");
    bool reached = false;
    // The action runs inside CopyFile just before the rename, so the target appears after any
    // earlier check for it. The final step itself must therefore refuse an existing name, or the
    // other program's file would be lost.
    FaultInjector::AtPoint(FaultPoint::kCopyBeforeRename, [&] {
        reached = true;
        drives.MakeFile('D', "dest/target", "the other program's");
    });
    EXPECT_EQ(CopyFile("C:\\source", "D:\\dest\\target", false), kErrFileExists);
    // Without this the copy could have been refused early, and the moment before the rename would
    // go untested.
    EXPECT_TRUE(reached);
    EXPECT_EQ(drives.ReadFile('D', "dest/target"), "the other program's");
    EXPECT_EQ(NamesIn(drives.Host('D', "dest")), std::set<std::string>{"target"});

    // The point's action ran once; with replace the copy now takes the name.
    EXPECT_EQ(CopyFile("C:\\source", "D:\\dest\\target", true), kNoError);
    EXPECT_EQ(drives.ReadFile('D', "dest/target"), "copied bytes");
}

TEST_F(SafeWriteTest, CopyFailingAtAnyCallLeavesNoPartialTarget) {
    drives.MakeFile('C', "source", std::string(100000, 'x'));
    drives.MakeDir('D', "dest");
    FaultInjector::CountCalls();
    ASSERT_EQ(CopyFile("C:\\source", "D:\\dest\\copy", false), kNoError);
    const int calls = FaultInjector::Calls();
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        // Removes the copy left by the counting run or the last round; otherwise the copy without
        // replace would stop at the existing name.
        unlink(drives.Host('D', "dest/copy").c_str());
        FaultInjector::FailNth(n, ENOSPC);
        const ErrorCode rc = CopyFile("C:\\source", "D:\\dest\\copy", false);
        // Not every failed call has to fail the copy. If it reports success, all 100000 bytes must
        // be there; if it reports an error, dest must be empty, with neither a target nor a
        // temporary.
        if (rc == kNoError) {
            EXPECT_EQ(drives.ReadFile('D', "dest/copy").size(), 100000u);
        } else {
            EXPECT_TRUE(NamesIn(drives.Host('D', "dest")).empty());
        }
    }
}

}  // namespace
