// Graft from the directory window: a branch moved under another directory of its drive, on
// the disk and in the tree (levels, paths, order, threading, counters, both panes).

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "manager/dircmd/dircmd_fixture.h"

namespace {

constexpr int kRow1 = 22;
constexpr int kRow3 = 24;

class GraftTest : public DirCmdTest {
  protected:
    void SetUp() override {
        DirCmdTest::SetUp();
        drives.MakeFile('C', "A/B/b.txt", std::string(300, 'b'));
        drives.MakeFile('C', "A/B/C/c.txt", std::string(40, 'c'));
        drives.MakeFile('C', "A/B/C/D/d.txt", "d");
        drives.MakeFile('C', "A/a.txt", "a");
        drives.MakeDir('C', "X/M");
        drives.MakeDir('C', "X/Z");
    }
    // Alt+G with the destination typed and Enter.
    void Graft(const std::string& dest) {
        Keys({kKeyCtrlBackspace});
        Type(dest);
        Keys({kKeyEnter});
        Press(kKeyAltG);
    }
};

TEST_F(GraftTest, MovesTheBranchUnderTheDestinationWithLevelsPathsAndCountersInStep) {
    DiskInfo* disk = ShowTree('C', "C:\\A\\B");
    const uint32_t files = disk->fileCount;
    const uint64_t bytes = disk->fileBytes;
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow1).substr(0, 21), "GRAFT branch: C:\\A\\B ");
        EXPECT_EQ(Row(kRow3).substr(0, 39), "Enter destination path         F2 point");
        EXPECT_EQ(vt->AttrAt(kRow3, 31), gColours.hotColour);
        Type("C:\\X");
        Keys({kKeyEnter});
    });
    Press(kKeyAltG);
    EXPECT_TRUE(drives.Exists('C', "X/B/C/D/d.txt"));
    EXPECT_FALSE(drives.Exists('C', "A/B"));
    SubdirInfo* b = Node("C:\\X\\B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->level, 2u);
    ASSERT_NE(Node("C:\\X\\B\\C\\D"), nullptr);
    EXPECT_EQ(Node("C:\\X\\B\\C\\D")->level, 4u);
    EXPECT_EQ(Node("C:\\A\\B"), nullptr);
    EXPECT_TRUE(Node("C:\\X")->expanded);
    // Before M and Z, in name order.
    EXPECT_EQ(Node("C:\\X")->firstChild, b);
    EXPECT_EQ(b->nextSibling, Node("C:\\X\\M"));
    EXPECT_EQ(disk->fileCount, files);
    EXPECT_EQ(disk->fileBytes, bytes);
    const std::vector<std::string> lines = TreeText();
    size_t x = 0;
    while (x < lines.size() && lines[x].find("X") == std::string::npos) ++x;
    ASSERT_LT(x + 1, lines.size());
    EXPECT_NE(lines[x + 1].find("B"), std::string::npos) << lines[x + 1];
    EXPECT_EQ(Row(kRow1).substr(0, 3), "DIR");
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

TEST_F(GraftTest, RefusesTheRootOtherDrivesMissingPathsAndItsOwnBranch) {
    drives.MakeDir('D', "T");
    Log('D');
    DiskInfo* disk = ShowTree('C', "C:\\");
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow3).substr(0, 38), "Error: Cannot graft the root directory");
        Keys({kKeyEnter});
    });
    Press(kKeyAltG);
    MoveTo("C:\\A\\B");
    for (const char* dest : {"D:\\T", "C:\\NOWHERE", "C:\\A\\B\\C", "C:\\A\\B"}) {
        Keys({kKeyCtrlBackspace});
        Type(dest);
        Keys({kKeyEnter});
        WhenIdle([this, dest] {
            EXPECT_EQ(Row(kRow3).substr(0, 37), "Error: Cannot graft to this directory")
                << dest << "\n"
                << vt->Dump();
            Keys({kKeyEnter});
        });
        Press(kKeyAltG);
    }
    EXPECT_TRUE(drives.Exists('C', "A/B/C/D/d.txt"));
    EXPECT_EQ(gTree.psiCurrent, Node("C:\\A\\B"));
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

TEST_F(GraftTest, AKernelRefusalIsReportedAndNothingMoves) {
    DiskInfo* disk = ShowTree('C', "C:\\A\\B");
    Type("C:\\X");
    Keys({kKeyEnter});
    // The rename is refused as between two file systems: the device box answers it.
    WhenIdle([this] {
        FaultInjector::Reset();
        EXPECT_NE(vt->Dump().find("Not same device [17]"), std::string::npos) << vt->Dump();
        Keys({'c'});
    });
    FaultInjector::FailNth(2, EXDEV);  // the first call looks at the branch, the second renames
    Press(kKeyAltG);
    EXPECT_TRUE(drives.Exists('C', "A/B/C/D/d.txt"));
    EXPECT_NE(Node("C:\\A\\B\\C\\D"), nullptr);
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

TEST_F(GraftTest, BetweenSplitPanesTheOtherPaneFollowsTheBranchItShows) {
    DiskInfo* disk = ShowTree('C', "C:\\A\\B\\C");
    Press(kKeyF8);  // both panes on C:\A\B\C
    ASSERT_TRUE(gPanes.split);
    MoveTo("C:\\A\\B");
    Graft("C:\\X\\Z");
    EXPECT_TRUE(drives.Exists('C', "X/Z/B/C/c.txt"));
    EXPECT_EQ(gPanes.pane[1].path, "C:\\X\\Z\\B\\C");
    // Pane 1's lines show the moved branch (and no directory that left the tree).
    bool found = false;
    for (const TreeLine& line : gPanes.pane[1].treeLines) {
        if (!line.dir) continue;
        EXPECT_NE(Node(line.dir->FullPath()), nullptr);
        found = found || line.dir == Node("C:\\X\\Z\\B\\C");
    }
    EXPECT_TRUE(found);
    // Tab: pane 1 is on its directory at the new place.
    Press(kKeyTab);
    EXPECT_EQ(gPanes.current, 1);
    EXPECT_EQ(gTree.psiCurrent, Node("C:\\X\\Z\\B\\C"));
    EXPECT_NE(Row(0).find("C:\\X\\Z\\B\\C"), std::string::npos) << vt->Dump();
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

TEST_F(GraftTest, IntoADirectoryNotLoggedBelowItsSubdirectoriesAreReadFirst) {
    DiskInfo* disk = ShowTree('C', "C:\\A\\B");
    // X as a one-level log leaves it: listed, its subdirectories unknown.
    MoveTo("C:\\X");
    Press('-');
    ASSERT_FALSE(Node("C:\\X")->expanded);
    MoveTo("C:\\A\\B");
    Graft("C:\\X");
    ASSERT_NE(Node("C:\\X\\B\\C"), nullptr);
    EXPECT_NE(Node("C:\\X\\M"), nullptr);
    EXPECT_NE(Node("C:\\X\\Z"), nullptr);
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

TEST_F(GraftTest, IntoAPartOfTheDriveNotInTheTreeTheBranchLeavesItAndTheDestinationIsListed) {
    DiskInfo* disk = ShowTree('C', "C:\\A\\B");
    // Made after the log: the tree does not know it.
    drives.MakeDir('C', "X/NEW");
    Graft("C:\\X\\NEW");
    EXPECT_TRUE(drives.Exists('C', "X/NEW/B/C/D/d.txt"));
    EXPECT_EQ(Node("C:\\A\\B"), nullptr);
    SubdirInfo* added = Node("C:\\X\\NEW");
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->expanded);
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

}  // namespace
