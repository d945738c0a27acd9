// The delete and rename commands on a temporary drive: their questions on the command rows,
// the protection of read-only, system and hidden files and the force setting, templates and
// case modes, and the files on disk, the records and the counters afterwards.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "manager/fileops/delete_commands.h"
#include "manager/fileops/fileops_fixture.h"
#include "manager/fileops/rename_commands.h"

namespace {

constexpr int kRow1 = 22, kRow2 = 23, kRow3 = 24;

class DeleteRenameTest : public FileOpsTest {
  protected:
    // The files made in C:\ and its list opened; `tagged` tagged in pane 0.
    // The text of bar row 3 when the next key is wanted, and then the keys.
    void Answer(std::string* row3, std::vector<int> keys) {
        WhenIdle([this, row3, keys] {
            if (row3) *row3 = Row(kRow3);
            for (int k : keys) Keys({k});
        });
    }
};

TEST_F(DeleteRenameTest, DeleteOneAsksAndGuardsReadOnlySystemAndHidden) {
    struct Case {
        uint16_t attributes;
        std::vector<int> keys;
        int result;
        const char* firstQuestion;
    } cases[] = {
        {0, {'y'}, kDeleted, "Delete this file?"},
        {0, {'n'}, 'N', "Delete this file?"},
        {0, {'a', kKeyEnter}, kKeyEnter, "Delete this file?"},  // no All outside Ctrl+D
        {0, {kKeyEsc}, kKeyEsc, "Delete this file?"},
        {kAttrHidden, {kKeyEnter}, kKeyEsc, "Error: File is hidden"},
        {kAttrHidden, {'x', kKeyEsc}, kKeyEsc, "Error: File is hidden"},
        {kAttrReadOnly, {'o', 'y'}, kDeleted, "Error: File is read-only"},
        {kAttrReadOnly | kAttrSystem | kAttrHidden,
         {'o', 'n'},
         'N',
         "Error: File is read-only/system/hidden"},
    };
    for (const Case& k : cases) {
        drives.MakeFile('C', "A.TXT", "a");
        ASSERT_EQ(SetPathAttributes("C:\\A.TXT", k.attributes | kAttrArchive), kNoError);
        DiskInfo* disk = Reopen();
        std::string first, hint, second;
        WhenIdle([&] {
            first = Row(kRow3);
            hint = vt->Text(kRow3, 59, 20);
            EXPECT_EQ(Row(kRow1).substr(0, 18), "DELETE file: A.TXT");
            Keys({k.keys[0]});
        });
        for (size_t i = 1; i < k.keys.size(); ++i) Answer(&second, {k.keys[i]});
        bool all = false;
        EXPECT_EQ(DeleteOne(0, false, all), k.result) << first;
        EXPECT_EQ(first.substr(0, std::string(k.firstQuestion).size()), k.firstQuestion);
        if (k.attributes) {
            EXPECT_EQ(hint, "Override  Esc cancel") << first;
            if (k.keys[0] == 'o') {
                EXPECT_EQ(second.substr(0, 17), "Delete this file?");
            }
        } else {
            EXPECT_EQ(hint, " Yes  No  Esc cancel");
        }
        EXPECT_FALSE(all);
        EXPECT_EQ(drives.Exists('C', "A.TXT"), k.result != kDeleted) << first;
        // The caller takes the record out; until then the model is untouched.
        EXPECT_EQ(disk->root->FileCount(), 1u);
        if (k.result == kDeleted) {
            TakeDeletedRecordOut(*Pane().fileList.entries[0]);
            EXPECT_EQ(CurrentFileCount(), 0u);
            EXPECT_TRUE(disk->root->stale && disk->dirty);
        }
        ExpectCountersAgree(disk);
    }
}

TEST_F(DeleteRenameTest, DeleteOneRemovesALinkAndReportsAVanishedOrChangedFile) {
    drives.MakeFile('D', "TARGET.TXT", "kept");
    ASSERT_EQ(symlink(drives.Host('D', "TARGET.TXT").c_str(), drives.Host('C', "LINK").c_str()), 0);
    drives.MakeFile('C', "GONE.TXT", "g");
    drives.MakeFile('C', "GROWN.TXT", "1");
    DiskInfo* disk = Reopen();
    bool all = false;
    // The link itself goes; what it points at stays.
    Answer(nullptr, {'y'});
    ASSERT_EQ(DeleteOne(IndexOf("LINK"), false, all), kDeleted);
    EXPECT_FALSE(drives.Exists('C', "LINK"));
    EXPECT_EQ(drives.ReadFile('D', "TARGET.TXT"), "kept");
    TakeDeletedRecordOut(Entry("LINK"));

    // Deleted by another program meanwhile: reported, the record stays.
    unlink(drives.Host('C', "GONE.TXT").c_str());
    std::string message;
    Answer(nullptr, {'y'});
    Answer(&message, {kKeyEnter});
    EXPECT_EQ(DeleteOne(IndexOf("GONE.TXT"), false, all), kKeyEnter);
    EXPECT_EQ(message.substr(0, 26), "Error: [02] File Not Found");

    // Written meanwhile: reported and kept, the record takes its new figures; asked again,
    // the file as it now is goes.
    drives.MakeFile('C', "GROWN.TXT", "grown by another program");
    Answer(nullptr, {'y'});
    Answer(&message, {kKeyEnter});
    EXPECT_EQ(DeleteOne(IndexOf("GROWN.TXT"), false, all), kKeyEnter);
    EXPECT_EQ(message.substr(0, 43), "Error: File has changed since it was listed");
    EXPECT_TRUE(drives.Exists('C', "GROWN.TXT"));
    EXPECT_EQ(Entry("GROWN.TXT").size, 24u);
    ExpectCountersAgree(disk);
    Answer(nullptr, {'y'});
    EXPECT_EQ(DeleteOne(IndexOf("GROWN.TXT"), false, all), kDeleted);
    EXPECT_FALSE(drives.Exists('C', "GROWN.TXT"));
}

TEST_F(DeleteRenameTest, DeleteTaggedWithForceAndNoQuestions) {
    DiskInfo* disk = Open({"R.TXT", "S.TXT", "H.TXT", "P.TXT", "KEEP.TXT"},
                          {"R.TXT", "S.TXT", "H.TXT", "P.TXT"});
    for (auto [name, attrs] : {std::pair{"R.TXT", kAttrReadOnly}, std::pair{"S.TXT", kAttrSystem},
                               std::pair{"H.TXT", kAttrHidden}})
        ASSERT_EQ(SetPathAttributes(std::string("C:\\") + name, attrs), kNoError);
    disk = Reopen({"R.TXT", "S.TXT", "H.TXT", "P.TXT"});
    std::string force;
    WhenIdle([&] {
        EXPECT_EQ(Row(kRow1).substr(0, 23), "DELETE all tagged files");
        EXPECT_EQ(Row(kRow3).substr(0, 29), "Confirm delete for each file?");
        Keys({kKeyF2, kKeyF2, kKeyF2});
    });
    WhenIdle([&] {
        force = vt->Text(kRow2, 43, 36);
        Keys({'n'});
    });
    int questions = 0;
    WhenNothingLeft([&] { ++questions; });
    EXPECT_EQ(DeleteTagged(r, c), 1);
    EXPECT_EQ(force, " F2 Force delete of RSH files (+RSH)");
    EXPECT_EQ(questions, 0);
    for (const char* n : {"R.TXT", "S.TXT", "H.TXT", "P.TXT"}) EXPECT_FALSE(drives.Exists('C', n));
    ASSERT_EQ(CurrentFileCount(), 1u);
    EXPECT_EQ(EntryName(*Pane().fileList.entries[0]), "KEEP.TXT");
    EXPECT_EQ(Pane().cursor, 0);
    EXPECT_EQ(disk->root->FileCount(), 1u);
    EXPECT_EQ(disk->root->FileBytes(), 8u);
    EXPECT_EQ(disk->tag[0].count, 0u);
    EXPECT_EQ(Pane().fileList.tag[0].count, 0u);
    EXPECT_FALSE(gErrors.fileMode);
    ExpectCountersAgree(disk);
}

TEST_F(DeleteRenameTest, DeleteTaggedAsksEachFileUntilAllFiles) {
    DiskInfo* disk =
        Open({"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"}, {"A.TXT", "B.TXT", "D.TXT", "E.TXT"});
    std::string question;
    Answer(nullptr, {kKeyEnter});  // Enter is Yes: ask for each file
    WhenIdle([&] {
        question = Row(kRow3);
        EXPECT_EQ(Row(kRow1).substr(0, 18), "DELETE file: A.TXT");
        Keys({'n'});
    });
    Answer(nullptr, {'a'});  // B.TXT and every one after it
    EXPECT_EQ(DeleteTagged(r, c), 1);
    EXPECT_EQ(question.substr(0, 17), "Delete this file?");
    EXPECT_EQ(question.substr(49, 30), "Yes  No  All files  Esc cancel");
    for (const char* n : {"B.TXT", "D.TXT", "E.TXT"}) EXPECT_FALSE(drives.Exists('C', n)) << n;
    // The file answered No keeps its record, its tag and its pending bit; C was never tagged.
    ASSERT_EQ(CurrentFileCount(), 2u);
    EXPECT_TRUE(Entry("A.TXT").IsTagged(0) && Pending("A.TXT"));
    EXPECT_FALSE(Entry("C.TXT").IsTagged(0));
    EXPECT_EQ(Pane().fileList.tag[0].count, 1u);
    // The cursor stayed on an entry while the last ones left.
    EXPECT_LT(Pane().cursor, 2);
    ExpectCountersAgree(disk);
}

TEST_F(DeleteRenameTest, DeleteTaggedAsksAboutReadOnlyWithoutForce) {
    drives.MakeFile('C', "A.TXT", "a");
    drives.MakeFile('C', "B.TXT", "b");
    drives.MakeFile('C', "C.TXT", "c");
    for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) MakeReadOnly('C', n);
    DiskInfo* disk = Reopen({"A.TXT", "B.TXT", "C.TXT"});
    std::string first, retryHint;
    Answer(nullptr, {'n'});
    WhenIdle([&] {
        first = Row(kRow3);
        Keys({'o'});  // A: OK, delete anyway
    });
    Answer(nullptr, {kKeyEnter});  // B: skipped
    WhenIdle([&] {
        Keys({kKeyF2});  // C: +R covers it, Enter retries
    });
    WhenIdle([&] {
        retryHint = vt->Text(kRow3, 58, 9);
        Keys({kKeyEnter});
    });
    EXPECT_EQ(DeleteTagged(r, c), 1);
    EXPECT_EQ(first.substr(0, 24), "Error: File is read-only");
    EXPECT_EQ(first.substr(40, 17), "OK, delete anyway");
    EXPECT_EQ(retryHint, "\u25C4\u2500\u2518 retry");
    EXPECT_FALSE(drives.Exists('C', "A.TXT"));
    EXPECT_EQ(drives.ReadFile('C', "B.TXT"), "b");
    EXPECT_FALSE(drives.Exists('C', "C.TXT"));
    ASSERT_EQ(CurrentFileCount(), 1u);
    EXPECT_TRUE(Pending("B.TXT"));
    ExpectCountersAgree(disk);
}

TEST_F(DeleteRenameTest, RenameOneInPlaceWithTheTemplateAndTab) {
    DiskInfo* disk = Open({"README.TXT", "B.TXT"});
    const size_t at = static_cast<size_t>(IndexOf("README.TXT"));
    std::string prompt, tabbed;
    WhenIdle([&] {
        prompt = Row(kRow3);
        EXPECT_EQ(Row(kRow1).substr(0, 23), "RENAME file: README.TXT");
        EXPECT_EQ(Row(kRow2).substr(9, 4), "to: ");
        EXPECT_EQ(vt->Text(kRow2, 13, 10), "          ");  // the name is the template
        Keys({kKeyTab});
    });
    WhenIdle([&] {
        tabbed = vt->Text(kRow2, 13, 10);
        Keys({kKeyCtrlBackspace});
        Type("readme.txt");
        Keys({kKeyEnter});
    });
    EXPECT_EQ(RenameOne(at), 1);
    EXPECT_EQ(prompt.substr(0, 39), "Enter file specification  Tab dupe/case");
    EXPECT_EQ(tabbed, "README.TXT");
    EXPECT_TRUE(drives.Exists('C', "readme.txt"));
    EXPECT_FALSE(drives.Exists('C', "README.TXT"));
    // The same record, at the same place, with the 8.3 form of its new name.
    const FileEntry& e = *Pane().fileList.entries[at];
    EXPECT_EQ(EntryName(e), "readme.txt");
    EXPECT_FALSE(e.HasLongName());
    EXPECT_EQ(std::string(e.DisplayName().data()), "readme  .txt");

    // A name of 14 characters becomes a long name, cut in the window's 8.3 cell.
    WhenIdle([&] {
        Type("FOURTEEN_CHARS");
        Keys({kKeyEnter});
    });
    EXPECT_EQ(RenameOne(at), 1);
    EXPECT_TRUE(drives.Exists('C', "FOURTEEN_CHARS"));
    EXPECT_TRUE(Pane().fileList.entries[at]->HasLongName());
    EXPECT_EQ(FileNameField(*Pane().fileList.entries[at], kFormatThreeColumns, 12),
              "FOURTEEN_CH" + kCut);
    // Esc or an empty field: nothing.
    WhenIdle([&] { Keys({kKeyEnter}); });
    EXPECT_EQ(RenameOne(at), 0);
    EXPECT_TRUE(drives.Exists('C', "FOURTEEN_CHARS"));
    ExpectCountersAgree(disk);
}

TEST_F(DeleteRenameTest, RenameNeverReplacesAnotherFile) {
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"B.TXT", "Error: [80] File exists"},
        {"b.txt", "Error: [80] File exists"},  // the same name but for case
        {"SUB\\A.TXT", "Error: [123] Invalid Name"},
        {"..", "Error: [123] Invalid Name"},
    };
    drives.MakeDir('C', "SUB");
    DiskInfo* disk = Open({"A.TXT", "B.TXT"});
    for (const Case& k : cases) {
        std::string message;
        WhenIdle([&] {
            Type(k.typed);
            Keys({kKeyEnter});
        });
        Answer(&message, {kKeyEnter});
        EXPECT_EQ(RenameOne(static_cast<size_t>(IndexOf("A.TXT"))), 0) << k.typed;
        EXPECT_EQ(message.substr(0, std::string(k.message).size()), k.message) << k.typed;
        EXPECT_EQ(drives.ReadFile('C', "A.TXT"), "A.TXT");
        EXPECT_EQ(drives.ReadFile('C', "B.TXT"), "B.TXT");
        EXPECT_FALSE(drives.Exists('C', "SUB/A.TXT"));
        EXPECT_GE(IndexOf("A.TXT"), 0);
    }
    // Esc at the message cancels.
    Answer(nullptr, {kKeyEsc});
    EXPECT_EQ(RenameEntry(static_cast<size_t>(IndexOf("A.TXT")), "B.TXT"), kKeyEsc);
    ExpectCountersAgree(disk);
}

TEST_F(DeleteRenameTest, RenameTaggedWithATemplate) {
    DiskInfo* disk = Open({"A.TXT", "A.DOC", "B.DOC", "C.TXT"}, {"A.TXT", "A.DOC", "B.DOC"});
    std::string prompt, message;
    WhenIdle([&] {
        prompt = Row(kRow3);
        EXPECT_EQ(Row(kRow1).substr(0, 23), "RENAME all tagged files");
        Type("*.OLD");
        Keys({kKeyEnter});
    });
    // A.TXT and A.DOC would both become A.OLD: the second is reported and kept.
    Answer(&message, {kKeyEnter});
    EXPECT_EQ(RenameTagged(r, c), 1);
    EXPECT_EQ(prompt.substr(0, 39), "Enter file specification     Tab Mask  ");
    EXPECT_EQ(message.substr(0, 23), "Error: [80] File exists");
    const std::string moved = drives.ReadFile('C', "A.OLD");
    ASSERT_TRUE(moved == "A.TXT" || moved == "A.DOC") << moved;
    const std::string kept = moved == "A.TXT" ? "A.DOC" : "A.TXT";
    EXPECT_EQ(drives.ReadFile('C', kept), kept);
    EXPECT_EQ(drives.ReadFile('C', "B.OLD"), "B.DOC");
    EXPECT_EQ(drives.ReadFile('C', "C.TXT"), "C.TXT");
    // Renamed records lose their pending bit; the one that failed keeps it and its tag.
    EXPECT_FALSE(Pending("A.OLD"));
    EXPECT_FALSE(Pending("B.OLD"));
    EXPECT_TRUE(Pending(kept));
    EXPECT_TRUE(Entry(kept).IsTagged(0));
    EXPECT_EQ(disk->root->FileCount(), 4u);
    ExpectCountersAgree(disk);
}

TEST_F(DeleteRenameTest, RenameTaggedByCaseModeRemembersTheMode) {
    DiskInfo* disk = Open({"one.txt", "Two.Txt", "keep.txt"}, {"one.txt", "Two.Txt"});
    std::string second;
    WhenIdle([&] { Keys({kKeyTab}); });  // Mask -> UPPER
    WhenIdle([&] {
        second = Row(kRow3);
        Keys({kKeyEnter});
    });
    EXPECT_EQ(RenameTagged(r, c), 1);
    EXPECT_EQ(second.substr(33, 6), "UPPER ");
    EXPECT_TRUE(drives.Exists('C', "ONE.TXT"));
    EXPECT_TRUE(drives.Exists('C', "TWO.TXT"));
    EXPECT_TRUE(drives.Exists('C', "keep.txt"));
    EXPECT_EQ(EntryName(Entry("ONE.TXT")), "ONE.TXT");
    // Kept for the next command, and with the history's remembered settings.
    EXPECT_EQ(RememberedNumber(kRenameCaseSetting), kCaseUpper);
    const std::string saved = SerializeHistory();
    ResetHistory();
    ParseHistory(saved);
    EXPECT_EQ(RememberedNumber(kRenameCaseSetting), kCaseUpper);
    std::string next;
    WhenIdle([&] {
        next = Row(kRow3);
        Keys({kKeyTab, kKeyTab});  // lower, Proper
    });
    WhenIdle([&] { Keys({kKeyEnter}); });
    Tag({"keep.txt"});
    EXPECT_EQ(RenameTagged(r, c), 1);
    EXPECT_EQ(next.substr(33, 6), "UPPER ");
    EXPECT_TRUE(drives.Exists('C', "One.Txt"));
    EXPECT_TRUE(drives.Exists('C', "Keep.Txt"));
    ExpectCountersAgree(disk);

    // A name converted by each mode.
    EXPECT_EQ(NameInCase("my file.tar.GZ", kCaseUpper), "MY FILE.TAR.GZ");
    EXPECT_EQ(NameInCase("my file.tar.GZ", kCaseLower), "my file.tar.gz");
    EXPECT_EQ(NameInCase("my file.tar.GZ", kCaseProper), "My File.Tar.Gz");
    EXPECT_EQ(NameInCase("\u00e9t\u00e9.txt", kCaseUpper), "\u00c9T\u00c9.TXT");
}

}  // namespace
