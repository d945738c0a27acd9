// The keys of the commands that change files in place, through the file loop on a temporary
// drive: the window's rows and the statistics panel after each delete, rename, attribute change
// and new date, of the highlighted file and of the tagged files.

#include <string>

#include "manager/fileloop/file_loop.h"
#include "manager/fileops/fileops_fixture.h"
#include "screen/date_text.h"

namespace {

constexpr int kRow1 = 22, kRow3 = 24;
constexpr int kFilesRow = 10, kMatchRow = 13, kTagRow = 16, kValueColumn = 67;

class FileChangeKeysTest : public FileOpsTest {
  protected:
    void SetUp() override {
        FileOpsTest::SetUp();
        gSettings.fileDisplay = kFormatOneColumn;
        SetDateFormat(gSettings.dateFormat);
        SetTwelveHourClock(false);
        for (const char* name : {"a.txt", "bb.txt", "ccc.txt"}) drives.MakeFile('C', name, name);
        disk = Log('C');
        gTree.psiCurrent = disk->root;
        DrawMainFrame(false, true);
    }
    // The page row of the k-th entry: its name and the rest of the cell.
    std::string Cell(int k) { return vt->Text(2 + k, 1, 57); }
    // The name shown in it (base and extension stand in their own columns).
    std::string NameAt(int k) {
        std::string name = vt->Text(2 + k, 2, 21);
        std::erase(name, ' ');
        return name;
    }
    // Files, bytes; matching files, bytes; tagged files, bytes, as the panel shows them.
    std::string Panel() {
        std::string out;
        for (int row : {kFilesRow, kMatchRow, kTagRow})
            for (int line : {0, 1}) out += vt->Text(row + line, kValueColumn, 11) + "|";
        return out;
    }
    static std::string Counts(int files, int bytes, int tagged, int taggedBytes) {
        char text[128];
        std::snprintf(text, sizeof text, "%11d|%11d|%11d|%11d|%11d|%11d|", files, bytes, files,
                      bytes, tagged, taggedBytes);
        return text;
    }
    DiskInfo* disk = nullptr;
};

TEST_F(FileChangeKeysTest, DeleteKeysTakeTheFilesOutOfTheWindowAndTheCounters) {
    std::string before, afterOne, afterTagged;
    WhenIdle([&] {
        before = Panel();
        Keys({kKeyEnd, 'd', 'y'});  // the last entry
    });
    WhenIdle([&] {
        afterOne = Panel();
        EXPECT_FALSE(drives.Exists('C', "ccc.txt"));
        EXPECT_EQ(CurrentFileCount(), 2u);
        // The cursor moved up onto the entry that is now the last.
        EXPECT_EQ(Pane().cursor, 1);
        EXPECT_EQ(NameAt(0), "a.txt");
        EXPECT_EQ(NameAt(1), "bb.txt");
        EXPECT_EQ(Cell(2), std::string(57, ' '));
        EXPECT_EQ(Row(kRow1).substr(0, 4), "FILE");
        Keys({kKeyHome, 't', kKeyCtrlD, 'n'});
    });
    WhenIdle([&] {
        afterTagged = Panel();
        EXPECT_FALSE(drives.Exists('C', "a.txt"));
        ASSERT_EQ(CurrentFileCount(), 1u);
        EXPECT_EQ(NameAt(0), "bb.txt");
        EXPECT_EQ(Pane().cursor, 0);
        // No tags left: Ctrl+D shows the message and deletes nothing.
        Keys({kKeyCtrlD});
    });
    WhenIdle([&] {
        EXPECT_EQ(Row(kRow3).substr(0, 48), "Error: There are no tagged files to operate with");
        Keys({kKeyEnter, 'd', 'y'});  // the last file: the window closes
    });
    const KeyCode result = OpenFileWindowFromTree(ViewMode::kDirectory, false, false, 0);
    EXPECT_EQ(result, kKeyRefresh);
    EXPECT_EQ(before, Counts(3, 18, 0, 0));
    EXPECT_EQ(afterOne, Counts(2, 11, 0, 0));
    EXPECT_EQ(afterTagged, Counts(1, 6, 0, 0));
    EXPECT_FALSE(drives.Exists('C', "bb.txt"));
    // The directory was read again when the window closed.
    EXPECT_EQ(disk->root->FileCount(), 0u);
    EXPECT_FALSE(disk->root->stale);
    ExpectCountersAgree(disk);
}

TEST_F(FileChangeKeysTest, RenameAttributesAndDateRedrawTheEntriesInPlace) {
    WhenIdle([&] {
        Keys({'r'});
        Type("first.txt");
        Keys({kKeyEnter, 'a'});
        Type("+r+h");
        Keys({kKeyEnter, 'n', kKeyHome});
        Type("123199235958");
        Keys({kKeyEnter});
    });
    std::string one, oneName;
    WhenIdle([&] {
        one = Cell(0);
        oneName = NameAt(0);
        EXPECT_EQ(Pane().cursor, 0);
        Keys({kKeyCtrlT, kKeyCtrlR, kKeyTab, kKeyEnter, kKeyCtrlA});
        Type("-r+s");
        Keys({kKeyEnter, kKeyCtrlN, kKeyHome});
        Type("010200000000");
        Keys({kKeyEnter});
    });
    std::string tagged[3], taggedNames[3], panel;
    WhenIdle([&] {
        for (int k = 0; k < 3; ++k) tagged[k] = Cell(k), taggedNames[k] = NameAt(k);
        panel = Panel();
        Keys({kKeyEsc});
    });
    OpenFileWindowFromTree(ViewMode::kDirectory, false, false, 0);
    // The highlighted file: new name, read-only and hidden, 31 December 1999 at 23:59 (the
    // window shows hours and minutes).
    EXPECT_EQ(oneName, "first.txt") << one;
    EXPECT_NE(one.find("ra.h 12-31-99 23:59"), std::string::npos) << one;
    // Every tagged file: upper case, system instead of read-only, 2 January 2000 at midnight.
    const char* names[] = {"FIRST.TXT", "BB.TXT", "CCC.TXT"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(taggedNames[k], names[k]) << tagged[k];
        EXPECT_NE(tagged[k].find(" 1-02-00  0:00"), std::string::npos) << tagged[k];
        FileStatus status;
        ASSERT_EQ(QueryPathInfo(std::string("C:\\") + names[k], status), kNoError) << names[k];
        EXPECT_EQ(status.lastWrite.date, 2 | 1 << 5 | 20 << 9);
        EXPECT_EQ(status.attributes & (kAttrReadOnly | kAttrSystem), kAttrSystem);
    }
    EXPECT_NE(tagged[0].find(".ash"), std::string::npos) << tagged[0];
    EXPECT_NE(tagged[1].find(".as."), std::string::npos) << tagged[1];
    // Nothing left the list: the counts stand, every file still tagged.
    EXPECT_EQ(panel, Counts(3, 18, 3, 18));
    ExpectCountersAgree(disk);
}

}  // namespace
