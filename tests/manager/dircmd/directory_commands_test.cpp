// Make, Rename, Delete, Hide and the volume label from the directory window: the prompts, the
// disk afterwards, and the tree with its lines and statistics in step with it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "manager/dircmd/dircmd_fixture.h"
#include "screen/bar_texts.h"

namespace fs = std::filesystem;

namespace {

// Drives the directory window by its keys over real host directories, then compares screen, disk
// and in-memory tree. ShowTree logs the drive and puts the bar on a directory; Type, Keys and
// WhenIdle queue the answers, and Press runs the command, which uses them up before it returns. So
// answers are queued before Press, in the order in which the command stops for input. A WhenIdle
// step reads the screen while a prompt or message stands, then gives the key that ends it.
constexpr int kRow1 = 22;
constexpr int kRow2 = 23;
constexpr int kRow3 = 24;

// Matches the end of a line, because the branch drawing stands before the name. The size test
// comes first so that the subtraction cannot wrap: "NEW" in a line of 8 bytes is compared from
// offset 5. A longer name with the same ending matches too.
bool HasLine(const std::vector<std::string>& lines, const std::string& end) {
    for (const std::string& l : lines)
        if (l.size() >= end.size() && l.compare(l.size() - end.size(), end.size(), end) == 0)
            return true;
    return false;
}

class DirectoryCommandsTest : public DirCmdTest {
  protected:
    // The base set-up runs first because the drives used here belong to it. WORK gets SRC as its
    // single subdirectory, which the Make tests below rely on.
    void SetUp() override {
        DirCmdTest::SetUp();
        drives.MakeFile('C', "WORK/SRC/main.c", "int main;");
        drives.MakeFile('C', "WORK/notes.txt", "notes");
        drives.MakeDir('C', "docs");
    }
    // What an error line or message on bar row 3 reads when the command waits on it.
    void ExpectRow3AtNextKey(const std::string& text, int key = kKeyEnter) {
        // The text and key are captured by value: the step runs later, inside Press, when the
        // caller's temporary string is gone. Just the start of the row is compared, so hints
        // further right do not matter.
        WhenIdle([this, text, key] {
            EXPECT_EQ(Row(kRow3).substr(0, text.size()), text) << vt->Dump();
            Keys({key});
        });
    }
};

// ---- Make -----------------------------------------------------------------------------------

struct MakeCase {
    const char* name;
    const char* from;
    const char* typed;
    // Full path the new directory must have, in the tree's spelling with drive and backslashes.
    const char* made;
};

class MakeTest : public DirectoryCommandsTest, public ::testing::WithParamInterface<MakeCase> {};

TEST_P(MakeTest, MakesTheDirectoryWhereTheTextSaysAndListsItInNameOrder) {
    const MakeCase& c = GetParam();
    DiskInfo* disk = ShowTree('C', c.from);
    // Kept to show that Make leaves the bar on the directory it started from, even when the new
    // one is elsewhere.
    SubdirInfo* from = gTree.psiCurrent;
    Type(c.typed);
    Keys({kKeyEnter});
    Press('m');
    SubdirInfo* made = Node(c.made);
    ASSERT_NE(made, nullptr) << c.made;
    // Turns the tree's path into one for the host: "C:\WORK\NEW" loses its first 3 characters and
    // becomes "WORK/NEW".
    std::string rel = std::string(c.made).substr(3);
    for (char& ch : rel)
        if (ch == '\\') ch = '/';
    EXPECT_TRUE(fs::is_directory(drives.Host('C', rel)));
    // A new directory counts as fully logged at once: there is nothing in it left to read.
    EXPECT_TRUE(made->shown && made->expanded && made->filesRead);
    EXPECT_EQ(gTree.psiCurrent, from);
    EXPECT_TRUE(HasLine(TreeText(), std::string(made->name()))) << vt->Dump();
    // The bar's first row is back to the directory window's own text, so the prompt has been
    // closed.
    EXPECT_EQ(Row(kRow1).substr(0, 3), "DIR");
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

// Relative texts start at the current directory: "..\AAA" typed on C:\WORK\SRC gives C:\WORK\AAA,
// while a leading backslash starts at the root. The names become part of the test names, where
// gtest accepts letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, MakeTest,
    ::testing::Values(MakeCase{"Below", "C:\\WORK", "NEW", "C:\\WORK\\NEW"},
                      MakeCase{"BesideWithDotDot", "C:\\WORK\\SRC", "..\\AAA", "C:\\WORK\\AAA"},
                      MakeCase{"UnderTheRoot", "C:\\WORK\\SRC", "\\NEW", "C:\\NEW"},
                      MakeCase{"DotDotOnTheRootStaysThere", "C:\\", "..\\NEW", "C:\\NEW"},
                      MakeCase{"EveryMissingLevel", "C:\\WORK", "A\\B\\C", "C:\\WORK\\A\\B\\C"},
                      MakeCase{"SlashSeparatesLevels", "C:\\WORK", "P/Q", "C:\\WORK\\P\\Q"},
                      MakeCase{"ThroughLevelsThatExist", "C:\\", "WORK\\SRC\\NEW",
                               "C:\\WORK\\SRC\\NEW"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectoryCommandsTest, MakePromptsInTheCommandAreaAndEscLeavesEverything) {
    DiskInfo* disk = ShowTree('C', "C:\\WORK");
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow1).substr(0, 30), "MAKE sub-directory under: WORK");
        // "MAKE sub-directory under: " is 26 characters long, so column 26 is the first letter of
        // WORK and column 0 belongs to the fixed text.
        EXPECT_EQ(vt->AttrAt(kRow1, 26), gColours.hotColour);
        EXPECT_EQ(vt->AttrAt(kRow1, 0), gColours.framesColour);
        EXPECT_EQ(Row(kRow2).substr(22, 3), "as:");
        EXPECT_EQ(Row(kRow3).substr(0, 24), "Enter new directory name");
        EXPECT_EQ(vt->Text(kRow3, 41, CellCount(kHintHistory.text)), kHintHistory.text);
        Type("NEW");
        Keys({kKeyEsc});
    });
    Press('m');
    EXPECT_FALSE(drives.Exists('C', "WORK/NEW"));
    EXPECT_EQ(Row(kRow1).substr(0, 3), "DIR");
    // An empty field ended with Enter makes nothing either.
    Keys({kKeyEnter});
    Press('m');
    // SRC is the first child, so a missing sibling after it means that neither attempt added a
    // node.
    EXPECT_EQ(Node("C:\\WORK")->firstChild->nextSibling, nullptr);
    ExpectTreeMatchesDisk(disk);
}

TEST_F(DirectoryCommandsTest, MakeRefusesWhatItCannotMakeAndChangesNothing) {
    DiskInfo* disk = ShowTree('C', "C:\\WORK");
    // A name that is there already: the file system's refusal.
    Type("SRC");
    Keys({kKeyEnter});
    ExpectRow3AtNextKey("Error: [05] Access Denied");
    Press('m');
    // Names the tree cannot hold one per node.
    Type("A\\..\\B");
    Keys({kKeyEnter});
    ExpectRow3AtNextKey("Error: [123] Invalid Name");
    Press('m');
    ExpectTreeMatchesDisk(disk);
    // The text is refused as a whole: its first level must not be left behind on the disk.
    EXPECT_FALSE(drives.Exists('C', "WORK/A"));
    // A directory released from memory is not logged below.
    Press('-');
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow3).substr(0, 27), "Error: Directory not logged");
        // The count is in screen cells, not bytes: three drawing characters and " ok" make 6
        // cells.
        EXPECT_EQ(vt->Text(kRow3, 73, 6), "\u25C4\u2500\u2518 ok");
        Keys({kKeyEnter});
    });
    Press('m');
    EXPECT_EQ(Row(kRow1).substr(0, 3), "DIR");
}

// ---- Rename ---------------------------------------------------------------------------------

TEST_F(DirectoryCommandsTest, RenameEditsTheOldNameWithTheTypedTemplateAndPathsBelowFollow) {
    drives.MakeFile('C', "OLD.DIR/SUB/deep.txt", "d");
    drives.MakeDir('C', "A");
    drives.MakeDir('C', "P");
    DiskInfo* disk = ShowTree('C', "C:\\OLD.DIR");
    // The lines before any rename, to find later which one OLD.DIR stood on.
    const std::vector<std::string> before = TreeText();
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow1).substr(0, 29), "RENAME sub-directory: OLD.DIR");
        EXPECT_EQ(Row(kRow2).substr(18, 3), "to:");
        EXPECT_EQ(Row(kRow3).substr(31, 8), "Tab dupe");
        EXPECT_EQ(vt->AttrAt(kRow3, 31), gColours.hotColour);
        // The star keeps the old base name and the rest replaces the extension, so OLD.DIR becomes
        // OLD.BAK.
        Type("*.BAK");
        Keys({kKeyEnter});
    });
    Press('r');
    EXPECT_TRUE(drives.Exists('C', "OLD.BAK/SUB/deep.txt"));
    EXPECT_FALSE(drives.Exists('C', "OLD.DIR"));
    ASSERT_NE(Node("C:\\OLD.BAK\\SUB"), nullptr);
    // The file record stays with its directory, so a rename higher up needs no new reading of the
    // branch.
    EXPECT_EQ(Node("C:\\OLD.BAK\\SUB")->files.size(), 1u);
    EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\OLD.BAK");
    // The path remembered for the drive is text of its own and has to follow the rename too.
    EXPECT_EQ(disk->savedPath[0], "C:\\OLD.BAK");
    ExpectTreeMatchesDisk(disk);

    // A name that sorts elsewhere keeps the directory on its line until the tree is sorted.
    Type("ZED");
    Keys({kKeyEnter});
    Press('r');
    std::vector<std::string> after = TreeText();
    // Equal counts let one index serve both lists. If OLD.DIR is not found, the search ends at
    // that count and the next assertion fails before after[line] is read.
    ASSERT_EQ(after.size(), before.size());
    size_t line = 0;
    while (line < before.size() && before[line].find("OLD.DIR") == std::string::npos) ++line;
    ASSERT_LT(line, after.size());
    EXPECT_NE(after[line].find("ZED"), std::string::npos) << after[line];
    EXPECT_TRUE(drives.Exists('C', "ZED/SUB/deep.txt"));
    // ZED now stands before P and WORK, out of name order, so this check passes false where the
    // other tests leave the argument out.
    ExpectTreeRules(disk, false);
    ExpectTreeMatchesDisk(disk);
}

TEST_F(DirectoryCommandsTest, RenameRefusalsLeaveDiskAndTreeAsTheyWere) {
    drives.MakeDir('C', "OTHER");
    DiskInfo* disk = ShowTree('C', "C:\\");
    // No text is queued for the root: the refusal comes before the name prompt.
    ExpectRow3AtNextKey("Error: Cannot rename the root directory");
    Press('r');
    MoveTo("C:\\OTHER");
    // Onto a sibling's name: refused by the file system, reported once.
    Type("docs");
    Keys({kKeyEnter});
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow3).substr(0, 11), "Error: [80]") << vt->Dump();
        Keys({kKeyEnter});
    });
    Press('r');
    // An empty text edits the old name into nothing.
    Keys({kKeyEnter});
    ExpectRow3AtNextKey("Error: [123] Invalid Name");
    Press('r');
    EXPECT_TRUE(drives.Exists('C', "OTHER"));
    EXPECT_NE(Node("C:\\OTHER"), nullptr);
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

// ---- Delete ---------------------------------------------------------------------------------

TEST_F(DirectoryCommandsTest, DeleteRemovesAnEmptyDirectoryAndTheBarGoesUpOneLine) {
    drives.MakeDir('C', "empty");
    DiskInfo* disk = ShowTree('C', "C:\\empty");
    // Line count and bar row are taken before the command, since both must drop by exactly one.
    const uint32_t lines = disk->treeLineCount;
    const int row = gDirLoop.pos.row;
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow1).substr(0, 27), "DELETE sub-directory: empty");
        EXPECT_EQ(Row(kRow3).substr(0, 22), "Delete this directory?");
        EXPECT_EQ(vt->Text(kRow3, 60, 19), "Yes  No  Esc cancel");
        Keys({'n'});
    });
    Press('d');
    EXPECT_TRUE(drives.Exists('C', "empty"));
    Keys({'y'});
    Press('d');
    EXPECT_FALSE(drives.Exists('C', "empty"));
    EXPECT_EQ(Node("C:\\empty"), nullptr);
    EXPECT_EQ(disk->treeLineCount, lines - 1);
    EXPECT_EQ(gDirLoop.pos.row, row - 1);
    // docs sorts just before empty, so it is the line above the deleted one.
    EXPECT_EQ(gTree.psiCurrent->FullPath(), "C:\\docs");
    EXPECT_FALSE(HasLine(TreeText(), "empty"));
    EXPECT_EQ(Row(kRow1).substr(0, 3), "DIR");
    ExpectTreeRules(disk);
    ExpectTreeMatchesDisk(disk);
}

TEST_F(DirectoryCommandsTest, DeleteRefusesWhatIsNotAnEmptyLoggedDirectory) {
    struct Case {
        const char* path;
        const char* message;
        // Key pressed on the directory before Delete to bring it into the wanted state; 0 presses
        // nothing.
        KeyCode before;
        bool asked;  // the refusal comes after Y
    };
    // The cases share one tree, so their order matters. SRC is first refused from its file
    // records, without a question. Once Ctrl+Backspace has released those records the tree cannot
    // tell that main.c is there, so the question is asked and the refusal comes from the disk.
    const Case cases[] = {
        {"C:\\", "Error: Cannot delete root directory", 0, false},
        {"C:\\WORK\\SRC", "Error: Directory not empty", 0, false},
        {"C:\\WORK", "Error: Directory not empty", 0, false},
        {"C:\\docs", "Error: Directory not logged", '-', false},
        // Its files were never read: the file system refuses.
        {"C:\\WORK\\SRC", "Error: [05] Access Denied", kKeyCtrlBackspace, true},
    };
    DiskInfo* disk = ShowTree('C');
    for (const Case& c : cases) {
        MoveTo(c.path);
        if (c.before) Press(c.before);
        if (c.asked) Keys({'y'});
        ExpectRow3AtNextKey(c.message);
        Press('d');
        EXPECT_NE(Node(c.path), nullptr) << c.path;
    }
    EXPECT_TRUE(drives.Exists('C', "WORK/SRC/main.c"));
    EXPECT_TRUE(drives.Exists('C', "docs"));
    ExpectTreeRules(disk);
}

// ---- Hide -----------------------------------------------------------------------------------

TEST_F(DirectoryCommandsTest, HideAndUnhideChangeOnlyTheHiddenBitAndTheNameColour) {
    // Without write permission the directory reads as read-only, a second attribute that both
    // changes of the hidden bit must leave alone.
    chmod(drives.Host('C', "docs").c_str(), 0555);
    DiskInfo* disk = ShowTree('C', "C:\\docs");
    const int nameColumn = 1 + TreeNameStart(gTree.psiCurrent);
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow1).substr(0, 34), "HIDE/UNHIDE sub-directory: C:\\docs");
        EXPECT_EQ(Row(kRow3).substr(0, 20), "Hide this directory?");
        Keys({'y'});
    });
    Press(kKeyAltH);
    FileStatus status;
    ASSERT_EQ(QueryPathInfo("C:\\docs", status), kNoError);
    EXPECT_EQ(status.attributes & (kAttrHidden | kAttrReadOnly), kAttrHidden | kAttrReadOnly);
    EXPECT_TRUE(gTree.psiCurrent->attributes & kAttrHidden);
    // The bar is on the line; moving it off shows the hidden colour.
    Press(kKeyUp);
    // Up has moved the bar to the line above, so the 1 added leads back to docs: from tree row r
    // the bar is now on r - 1, and screen row 2 + r is read.
    EXPECT_EQ(vt->AttrAt(2 + gDirLoop.pos.row + 1, nameColumn), gColours.hiddenColour);
    Press(kKeyDown);
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow3).substr(0, 22), "Unhide this directory?");
        Keys({'y'});
    });
    Press(kKeyAltH);
    ASSERT_EQ(QueryPathInfo("C:\\docs", status), kNoError);
    // The mask covers both bits, so this fails if hidden stays set and also if read-only was lost.
    EXPECT_EQ(status.attributes & (kAttrHidden | kAttrReadOnly), kAttrReadOnly);
    ExpectTreeMatchesDisk(disk);
}

// ---- Volume ---------------------------------------------------------------------------------

TEST_F(DirectoryCommandsTest, VolumeWritesTheTypedLabelAndTheStatisticsShowIt) {
    DiskInfo* disk = ShowTree('C');
    WhenIdle([this] {
        EXPECT_EQ(Row(kRow1).substr(0, 24), "CHANGE DISK VOLUME NAME:");
        EXPECT_EQ(Row(kRow2).substr(21, 3), "to:");
        EXPECT_EQ(Row(kRow3).substr(0, 21), "Enter new volume name");
        Type("backup 1");
        Keys({kKeyEnter});
    });
    Press('v');
    ASSERT_EQ(labelsWritten.size(), 1u);
    // The typed text is in lower case; the label is upper-cased before it reaches the writer, and
    // the tree and the statistics take the same form.
    EXPECT_EQ(labelsWritten[0], "BACKUP 1");
    EXPECT_EQ(disk->volumeLabel, "BACKUP 1");
    EXPECT_EQ(vt->Text(4, 65, 10), "C:BACKUP 1") << vt->Dump();
    // Esc writes nothing.
    Type("X");
    Keys({kKeyEsc});
    Press('v');
    EXPECT_EQ(labelsWritten.size(), 1u);
}

TEST_F(DirectoryCommandsTest, VolumeRefusedByTheKernelShowsAccessDeniedAndKeepsTheLabel) {
    // The platform's own writer, its one host call failed as a kernel without the right to
    // relabel fails it (the machine's label is never touched).
    gDirCommands.setVolumeLabel = SetVolumeLabel;
    // The drive is logged before the fault is armed, because an armed fault would fail the calls
    // that read the tree as well.
    DiskInfo* disk = ShowTree('C');
    const std::string label = disk->volumeLabel;
    Type("NEW");
    Keys({kKeyEnter});
    WhenIdle([this] {
        // Shows that the refusal came from the injected fault. The reset follows at once, so that
        // host calls after this message work again.
        EXPECT_TRUE(FaultInjector::Fired());
        FaultInjector::Reset();
        EXPECT_EQ(Row(kRow3).substr(0, 25), "Error: [05] Access Denied") << vt->Dump();
        Keys({kKeyEnter});
    });
    // Every counted call fails, so the label call cannot get through whatever comes first.
    FaultInjector::FailNth(1, EPERM, 1 << 30);
    Press('v');
    EXPECT_EQ(disk->volumeLabel, label);
}

}  // namespace
