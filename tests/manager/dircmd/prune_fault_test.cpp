// Nothing lost when Prune stops part-way: every host call of a prune is made to fail in turn,
// and Esc is pressed at every point where the work looks at the keyboard; after each run the
// tree agrees with what is left on the disk (directories, records, counters, threading), and
// nothing outside the branch was touched.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "manager/dircmd/dircmd_fixture.h"
#include "manager/dircmd/directory_commands.h"
#include "manager/dircmd/prune_engine.h"

namespace fs = std::filesystem;

namespace {

class PruneFaultTest : public DirCmdTest {
  protected:
    // A branch of three levels, a file in every directory (a read-only one among them, and
    // enough in one directory for the keyboard to be asked between its files), and a
    // neighbour.
    DiskInfo* MakeBranch() {
        ResetModel();
        for (const auto& e : fs::directory_iterator(drives.Host('C'))) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
            fs::remove_all(e.path());
        }
        drives.MakeFile('C', "B/top.txt", "t");
        drives.MakeFile('C', "B/one/a.txt", std::string(10, 'a'));
        drives.MakeFile('C', "B/one/deep/b.txt", std::string(20, 'b'));
        drives.MakeFile('C', "B/one/deep/ro.txt", "r");
        fs::permissions(drives.Host('C', "B/one/deep/ro.txt"), fs::perms::owner_read);
        for (int i = 0; i < 40; ++i)
            drives.MakeFile('C', "B/two/f" + std::to_string(i) + ".txt", std::string(i, 'x'));
        drives.MakeFile('C', "N/n.txt", "n");
        DiskInfo* disk = Log('C');
        // Tags in both panes, so their counters are checked too.
        for (FileEntry& e : Node("C:\\B\\two")->files) SetRecordTag(e, 0, true, nullptr);
        SetRecordTag(Node("C:\\B\\one")->files[0], 1, true, nullptr);
        return disk;
    }
    PruneOutcome Run(int force, std::function<bool()> cancelled = nullptr) {
        PruneHooks hooks;
        hooks.report = [this](const SubdirInfo*, ErrorCode) { ++reported; };
        hooks.cancelled = std::move(cancelled);
        return PruneNodes(Node("C:\\B"), force, hooks);
    }
    void ExpectConsistent(DiskInfo* disk, const std::string& label) {
        ExpectTreeRules(disk);
        ExpectTreeMatchesDisk(disk, label);
        EXPECT_EQ(drives.ReadFile('C', "N/n.txt"), "n") << label;
        EXPECT_NE(Node("C:\\B"), nullptr) << label;
    }
    int reported = 0;
};

TEST_F(PruneFaultTest, EveryFailingCallLeavesTheTreeMatchingTheDisk) {
    MakeBranch();
    FaultInjector::CountCalls();
    const PruneOutcome whole = Run(kPruneForceAll);
    const int calls = FaultInjector::Calls();
    FaultInjector::Reset();
    ASSERT_EQ(whole.failures, 0u);
    ASSERT_EQ(whole.filesDeleted, 44u);
    ASSERT_GT(calls, 44);
    for (int err : {EACCES, EIO, EROFS}) {
        for (int n = 1; n <= calls; ++n) {
            DiskInfo* disk = MakeBranch();
            reported = 0;
            FaultInjector::FailNth(n, err);
            const PruneOutcome out = Run(kPruneForceAll);
            FaultInjector::Reset();
            const std::string label = "errno " + std::to_string(err) + " call " + std::to_string(n);
            EXPECT_GE(out.failures, 1u) << label;
            EXPECT_GE(reported, 1) << label;
            ExpectConsistent(disk, label);
        }
    }
}

TEST_F(PruneFaultTest, EscBetweenEntriesStopsWithTheTreeMatchingWhatIsLeft) {
    MakeBranch();
    int checks = 0;
    Run(kPruneForceAll, [&checks] {
        ++checks;
        return false;
    });
    ASSERT_GT(checks, 4);
    for (int stopAt = 1; stopAt <= checks; ++stopAt) {
        DiskInfo* disk = MakeBranch();
        int seen = 0;
        const PruneOutcome out = Run(kPruneForceAll, [&] { return ++seen == stopAt; });
        const std::string label = "stop at " + std::to_string(stopAt);
        EXPECT_TRUE(out.cancelled) << label;
        EXPECT_EQ(reported, 0) << label;
        ExpectConsistent(disk, label);
    }
}

TEST_F(PruneFaultTest, ReadOnlyDirectoriesAreMadeWritableOnlyWhenReadOnlyIsCovered) {
    DiskInfo* disk = MakeBranch();
    fs::permissions(drives.Host('C', "B/one/deep"), fs::perms::owner_read | fs::perms::owner_exec);
    ResetModel();
    disk = Log('C');
    EXPECT_EQ(CheckPruneBranch(Node("C:\\B"), kPruneForceSystemHidden), kPruneReadOnlyFound);
    EXPECT_EQ(CheckPruneBranch(Node("C:\\B"), kPruneForceReadOnly), 0);
    const PruneOutcome out = Run(kPruneForceReadOnly);
    EXPECT_EQ(out.failures, 0u);
    EXPECT_EQ(Node("C:\\B")->firstChild, nullptr);
    EXPECT_TRUE(fs::is_empty(drives.Host('C', "B")));
    ExpectConsistent(disk, "forced");
}

}  // namespace
