// Prune from the directory window: the confirmation of each setting, the force choice and the
// protected-files dialog, the branch deleted deepest first with the tree in step, the Delete
// prompt that follows, links and other file systems left alone, and a failure on the way.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "manager/dircmd/dircmd_fixture.h"
#include "settings/settings_record.h"

namespace fs = std::filesystem;

namespace {

// Runs Prune on a small branch and checks what goes, what stays and which prompts come up. The
// command takes a confirmation, looks through the branch for protected files, deletes from the
// deepest directories up and leaves the branch root empty; a Delete prompt then asks about the
// root itself. WhenIdle steps are used up one per stop, so each test queues them in the order in
// which the dialogs appear. After a run the tree's lines, counters and panes must agree with the
// disk.
constexpr int kRow1 = 22;
constexpr int kRow2 = 23;
constexpr int kRow3 = 24;
// Nine cells wide, the same as the blank stretch that stands in its place when the force choice
// does not allow a retry.
const std::string kRetryHint = "\u25C4\u2500\u2518 retry";

class PruneTest : public DirCmdTest {
  protected:
    void SetUp() override {
        DirCmdTest::SetUp();
        // Sizes and counts here are used below: 100 is the byte figure of P alone, Q, R and S are
        // the three lines that vanish, and the failing call in the fault test is counted from this
        // set of files.
        drives.MakeFile('C', "P/a.txt", std::string(100, 'a'));
        drives.MakeFile('C', "P/Q/b.txt", std::string(20, 'b'));
        drives.MakeFile('C', "P/Q/R/c.txt", "c");
        drives.MakeFile('C', "P/S/d.txt", "d");
        drives.MakeFile('C', "keep/k.txt", "k");
    }
    // The branch root P is left with nothing in it, on the disk and in the tree.
    void ExpectEmptyBranchRoot(DiskInfo* disk) {
        // Prune stops short of the branch root, so its node must still be there, with counters
        // back at zero.
        SubdirInfo* p = Node("C:\\P");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->firstChild, nullptr);
        EXPECT_EQ(p->FileCount(), 0u);
        EXPECT_EQ(p->FileBytes(), 0u);
        EXPECT_TRUE(fs::is_empty(drives.Host('C', "P")));
        EXPECT_TRUE(drives.Exists('C', "keep/k.txt"));
        ExpectTreeRules(disk);
        ExpectTreeMatchesDisk(disk);
    }
    // The Delete prompt that follows a whole prune, answered.
    void AnswerDeletePrompt(int key) {
        // Has to be queued after the steps for earlier dialogs and before Press. Answering n keeps
        // P so that it can be examined; y removes it.
        WhenIdle([this, key] {
            EXPECT_EQ(Row(kRow3).substr(0, 22), "Delete this directory?") << vt->Dump();
            Keys({key});
        });
    }
};

struct ConfirmCase {
    const char* name;
    uint8_t setting;
    const char* answer;
    // Whether the answer counts as consent under this setting; if not, the branch must stay whole.
    bool confirms;
};

class PruneConfirmTest : public PruneTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(PruneConfirmTest, TheSettingDecidesTheAnswerAndOnlyItDeletes) {
    const ConfirmCase& c = GetParam();
    gSettings.pruneConfirmation = c.setting;
    DiskInfo* disk = ShowTree('C', "C:\\P");
    const uint32_t lines = disk->treeLineCount;
    // The statistics of the current directory: its bytes.
    EXPECT_EQ(vt->Text(20, 67, 11), "        100") << vt->Dump();
    Type(c.answer);
    Keys({kKeyEnter});
    // Queued just for a prune that goes through, as a refused one brings up no Delete prompt to
    // use the step.
    if (c.confirms) AnswerDeletePrompt('n');
    Press(kKeyAltP);
    if (c.confirms) {
        ExpectEmptyBranchRoot(disk);
        EXPECT_EQ(disk->treeLineCount, lines - 3);  // Q, R and S
        EXPECT_EQ(gTree.psiCurrent, Node("C:\\P"));
        EXPECT_EQ(vt->Text(20, 67, 11), "          0") << vt->Dump();
    } else {
        EXPECT_TRUE(drives.Exists('C', "P/Q/R/c.txt"));
        // An unchanged line count shows that the refused prune took no directory out of the tree.
        EXPECT_EQ(disk->treeLineCount, lines);
    }
    EXPECT_EQ(Row(kRow1).substr(0, 3), "DIR");
}

// The word and the name are both accepted in either case, but must be complete: "prun" is one
// letter short, and Q is a directory inside the branch, not the branch itself.
INSTANTIATE_TEST_SUITE_P(
    Settings, PruneConfirmTest,
    ::testing::Values(ConfirmCase{"WordUpperCased", kPruneConfirmWord, "prune", true},
                      ConfirmCase{"WrongWord", kPruneConfirmWord, "prun", false},
                      ConfirmCase{"NameWithoutCase", kPruneConfirmName, "p", true},
                      ConfirmCase{"OtherName", kPruneConfirmName, "Q", false},
                      ConfirmCase{"Yes", kPruneConfirmY, "y", true},
                      ConfirmCase{"No", kPruneConfirmY, "n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PruneTest, ThePromptShowsTheForceChoiceAndAWholePruneEndsInTheDeletePrompt) {
    DiskInfo* disk = ShowTree('C', "C:\\P");
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow1).substr(0, 49), "PRUNE:  Delete the highlighted branch of the tree");
        // The text before the bracketed choice takes 31 cells, so the choice starts at column 43 +
        // 31 = 74, where the later checks read its four cells.
        EXPECT_EQ(vt->Text(kRow2, 43, 36), " F2 Force delete of RSH files (no  )");
        EXPECT_EQ(Row(kRow3).substr(0, 21), "Enter the word PRUNE:");
        EXPECT_EQ(vt->Text(kRow3, 52, 27), "\u25C4\u2500\u2518 ok  F1 help  Esc cancel");
        // Column 60 is the F of "F1 help", 8 cells after the hint's start at 52; it is drawn in
        // the inactive colour.
        EXPECT_EQ(vt->AttrAt(kRow3, 60), gColours.inactiveColour);
        Keys({kKeyF2});
    });
    // A second step, because F2 redraws the prompt and it waits again; the new choice can be read
    // just then.
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow2).substr(74, 4), "+R  ");
        Type("PRUNE");
        Keys({kKeyEnter});
    });
    AnswerDeletePrompt('y');
    Press(kKeyAltP);
    EXPECT_FALSE(drives.Exists('C', "P"));
    EXPECT_EQ(Node("C:\\P"), nullptr);
    EXPECT_TRUE(drives.Exists('C', "keep/k.txt"));
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

TEST_F(PruneTest, InSplitScreenTheOtherPaneInsideTheBranchComesBackToWhatIsLeft) {
    DiskInfo* disk = ShowTree('C', "C:\\P\\Q\\R");
    Press(kKeyF8);  // both panes on C:\P\Q\R
    MoveTo("C:\\P");
    Type("PRUNE");
    Keys({kKeyEnter});
    AnswerDeletePrompt('n');
    Press(kKeyAltP);
    ExpectEmptyBranchRoot(disk);
    // Pane 1 stood on R, which is gone together with Q, so it falls back to P, the nearest
    // directory that is left.
    EXPECT_EQ(gPanes.pane[1].path, "C:\\P");
    // The lines hold pointers to nodes, so a list not rebuilt after the prune would still point at
    // deleted directories. Lines without a directory are passed over.
    for (const TreeLine& line : gPanes.pane[1].treeLines) {
        if (line.dir) {
            EXPECT_NE(Node(line.dir->FullPath()), nullptr);
        }
    }
    Press(kKeyTab);
    EXPECT_EQ(gPanes.current, 1);
    EXPECT_EQ(gTree.psiCurrent, Node("C:\\P"));
}

TEST_F(PruneTest, ReadOnlyFilesAskForForceAndGoWithIt) {
    // Mode 0444 takes away write permission, which makes the file read-only to the check before
    // deletion.
    chmod(drives.Host('C', "P/Q/b.txt").c_str(), 0444);
    DiskInfo* disk = ShowTree('C', "C:\\P");
    Type("PRUNE");
    Keys({kKeyEnter});
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow1).substr(0, 50), "PRUNE:  The selected sub-directory branch contains");
        EXPECT_EQ(Row(kRow2).substr(8, 28), "read-only, system or hidden.");
        EXPECT_EQ(vt->Text(kRow3, 58, 9), std::string(9, ' '));  // no force: nothing to retry
        EXPECT_EQ(vt->Text(kRow3, 69, 10), "Esc cancel");
        Keys({kKeyEnter});  // Enter without force gives up
    });
    Press(kKeyAltP);
    // The protected file and an ordinary one are both still there: the check covers the whole
    // branch before the first deletion.
    EXPECT_TRUE(drives.Exists('C', "P/Q/b.txt"));
    EXPECT_TRUE(drives.Exists('C', "P/Q/R/c.txt"));

    Type("PRUNE");
    Keys({kKeyEnter});
    // The dialog opens with no force; one F2 moves it to +R, which covers b.txt, and the retry
    // hint appears.
    WhenIdle([this] { Keys({kKeyF2}); });
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow2).substr(74, 4), "+R  ");
        EXPECT_EQ(vt->Text(kRow3, 58, 9), kRetryHint);
        Keys({kKeyEnter});
    });
    AnswerDeletePrompt('n');
    Press(kKeyAltP);
    ExpectEmptyBranchRoot(disk);
}

TEST_F(PruneTest, TheForceChoiceMustCoverEveryKindFoundAndEveryKindAlreadyCovered) {
    struct Case {
        const char* file;
        mode_t mode;
        int f2InPrompt;          // force chosen before confirming
        // One letter per choice, y where Enter may retry. "nnyy" starts at no force and runs
        // through +R, +SH and +RSH. "nyn" starts at +SH after two F2 in the prompt: it lacks
        // read-only, +RSH has both, and the choice after that does not do.
        const char* acceptable;  // per dialog choice from the one it opens with
    };
    // A hidden file: +SH and +RSH only. A read-only file with +SH already chosen: +RSH only.
    const Case cases[] = {
        {"P/S/.hidden", 0644, 0, "nnyy"},
        {"P/Q/ro.txt", 0444, 2, "nyn"},
    };
    for (const Case& c : cases) {
        drives.MakeFile('C', c.file, "x");
        chmod(drives.Host('C', c.file).c_str(), c.mode);
        // Drops the tree of the round before, so that the file just made is read when the drive is
        // logged again.
        ResetModel();
        DiskInfo* disk = ShowTree('C', "C:\\P");
        for (int i = 0; i < c.f2InPrompt; ++i) Keys({kKeyF2});
        Type("PRUNE");
        Keys({kKeyEnter});
        const std::string acceptable = c.acceptable;
        for (size_t i = 0; i < acceptable.size(); ++i) {
            WhenIdle([this, i, acceptable] {
                EXPECT_EQ(vt->Text(kRow3, 58, 9) == kRetryHint, acceptable[i] == 'y')
                    << i << " " << Row(kRow2).substr(74, 4) << "\n"
                    << vt->Dump();
                // F2 goes on to the next choice and Esc ends after the last, so "nnyy" takes three
                // F2 and one Esc and nothing is deleted.
                Keys({i + 1 < acceptable.size() ? kKeyF2 : kKeyEsc});
            });
        }
        Press(kKeyAltP);
        EXPECT_TRUE(drives.Exists('C', c.file));
        EXPECT_TRUE(drives.Exists('C', "P/Q/R/c.txt"));
        ExpectTreeMatchesDisk(disk);
        // Left in place, this file would add its own kind to what the next case finds.
        fs::remove(drives.Host('C', c.file));
    }
}

TEST_F(PruneTest, ABranchNotFullyLoggedOrNotLoggedIsRefused) {
    DiskInfo* disk = ShowTree('C', "C:\\P\\Q");
    Press(kKeyCtrlBackspace);  // Q's files released
    MoveTo("C:\\P");
    // P itself is still logged, so the word is asked for first; the gap at Q is found when the
    // branch is looked through.
    Type("PRUNE");
    Keys({kKeyEnter});
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow3).substr(0, 62),
                  "Error:  The selected sub-directory branch is not fully logged.");
        EXPECT_EQ(vt->Text(kRow3, 69, 10), "\u25C4\u2500\u2518 cancel");
        Keys({kKeyEnter});
    });
    Press(kKeyAltP);
    Press('-');  // P released from memory
    // No word is queued this time: a released directory is refused before the prompt.
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow3).substr(0, 27), "Error: Directory not logged");
        Keys({kKeyEnter});
    });
    Press(kKeyAltP);
    EXPECT_TRUE(drives.Exists('C', "P/Q/R/c.txt"));
    EXPECT_TRUE(drives.Exists('C', "P/a.txt"));
    ExpectTreeMatchesDisk(disk);
}

TEST_F(PruneTest, LinksGoThemselvesAndWhatTheyPointAtStays) {
    drives.MakeFile('C', "OUT/target.txt", "t");
    fs::create_directory_symlink(drives.Host('C', "OUT"), drives.Host('C', "P/Q/dirlink"));
    fs::create_symlink(drives.Host('C', "OUT/target.txt"), drives.Host('C', "P/filelink"));
    DiskInfo* disk = ShowTree('C', "C:\\P");
    Type("PRUNE");
    Keys({kKeyEnter});
    AnswerDeletePrompt('n');
    Press(kKeyAltP);
    // symlink_status looks at the link itself; a check that followed it would answer for OUT
    // instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(drives.Host('C', "P/Q/dirlink"))));
    EXPECT_EQ(drives.ReadFile('C', "OUT/target.txt"), "t");
    ExpectEmptyBranchRoot(disk);
}

TEST_F(PruneTest, AFileThatCannotGoIsReportedTheRestGoesAndNoDeletePromptFollows) {
    DiskInfo* disk = ShowTree('C', "C:\\P");
    Type("PRUNE");
    Keys({kKeyEnter});
    WhenIdle([this] {
        FaultInjector::Reset();
        EXPECT_EQ(Row(kRow3).substr(0, 25), "Error: [05] Access Denied") << vt->Dump();
        Keys({kKeyEnter});
    });
    // Deepest last first: S's d.txt and S, then R's c.txt and R, then Q's b.txt.
    FaultInjector::FailNth(5, EACCES);
    Press(kKeyAltP);
    // Each deletion is one counted call: d.txt 1, S 2, c.txt 3, R 4, b.txt 5. The fifth fails, so
    // b.txt stays and holds Q, while a.txt after it still goes.
    EXPECT_TRUE(drives.Exists('C', "P/Q/b.txt"));
    EXPECT_FALSE(drives.Exists('C', "P/Q/R"));
    EXPECT_FALSE(drives.Exists('C', "P/S"));
    EXPECT_FALSE(drives.Exists('C', "P/a.txt"));
    EXPECT_NE(Node("C:\\P\\Q"), nullptr);
    EXPECT_EQ(Row(kRow1).substr(0, 3), "DIR");
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

TEST_F(PruneTest, AFileSystemMountedInsideTheBranchIsReportedAndLeftAsItIs) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    // A mount namespace of this process's own, so the mount is gone with it whatever happens.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        GTEST_SKIP() << "no mount namespace here";
    drives.MakeDir('C', "P/Q/mnt");
    const std::string mountPoint = drives.Host('C', "P/Q/mnt");
    ASSERT_EQ(mount("vpktest", mountPoint.c_str(), "tmpfs", 0, "size=1m"), 0) << errno;
    // Made after the mount, so the file is on the mounted file system and not in the directory
    // underneath.
    drives.MakeFile('C', "P/Q/mnt/inside/deep.txt", "in");
    DiskInfo* disk = ShowTree('C', "C:\\P");
    // The walk does not enter it; reading it by hand does.
    MoveTo("C:\\P\\Q\\mnt");
    Press(kKeyEnter);
    // Both levels are read by hand, so the branch holds nodes from the other file system that the
    // prune has to leave alone.
    ASSERT_NE(Node("C:\\P\\Q\\mnt\\inside"), nullptr);
    MoveTo("C:\\P\\Q\\mnt\\inside");
    Press(kKeyEnter);
    MoveTo("C:\\P");
    Type("PRUNE");
    Keys({kKeyEnter});
    // Two messages are expected in this order: first the mount point, then its parent Q, which
    // cannot be removed while mnt is in it.
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow3).substr(0, 28), "Error: [16] Directory in use") << vt->Dump();
        Keys({kKeyEnter});
    });
    WhenIdle([this] {
        // Q, which holds the mount point, cannot go: the prune ends there.
        EXPECT_EQ(Row(kRow3).substr(0, 25), "Error: [05] Access Denied") << vt->Dump();
        Keys({kKeyEnter});
    });
    Press(kKeyAltP);
    EXPECT_EQ(drives.ReadFile('C', "P/Q/mnt/inside/deep.txt"), "in");
    EXPECT_FALSE(drives.Exists('C', "P/Q/R"));
    umount2(mountPoint.c_str(), MNT_DETACH);
    // The unmount takes inside off the disk while its node stays, so what follows checks the
    // tree's own rules and does not compare it with the disk.
    EXPECT_NE(Node("C:\\P\\Q\\mnt\\inside"), nullptr);
    ExpectTreeRules(disk);
}

}  // namespace
