// The file list compare and the branch compare: which files each option set tags, the prompts,
// and the remembered options.

#include <set>
#include <string>

#include "compare_fixture.h"
#include "manager/filewin/tagging.h"
#include "screen/history.h"
#include "screen/key_codes.h"

namespace {

constexpr int kRow1 = 22, kRow2 = 23, kRow3 = 24;
constexpr int64_t kWhen = 1262347200;  // 2010-01-01 12:00 UTC

using Names = std::set<std::string>;

class ListCompareTest : public CompareTest {
  protected:
    void MakeFile(char drive, const std::string& path, std::string_view content,
                  int64_t when = kWhen) {
        drives.MakeFile(drive, path, content);
        SetMtime(drive, path, when);
    }
    // The names tagged in the current pane among a directory's records.
    static Names Tagged(SubdirInfo* dir) {
        Names names;
        for (const FileEntry& e : dir->files)
            if (!e.IsDeleted() && e.IsTagged(gPanes.current)) names.insert(EntryName(e));
        return names;
    }
};

// C:\A against D:\B: one file of each kind.
class FileListCompareTest : public ListCompareTest {
  protected:
    void SetUp() override {
        ListCompareTest::SetUp();
        for (char d : {'C', 'D'}) {
            const std::string dir = d == 'C' ? "A/" : "B/";
            MakeFile(d, dir + "SAME.TXT", "same");
            MakeFile(d, dir + "NEWER.TXT", d == 'C' ? "x" : "y", d == 'C' ? kWhen + 100 : kWhen);
            MakeFile(d, dir + "OLDER.TXT", d == 'C' ? "x" : "y", d == 'C' ? kWhen - 100 : kWhen);
            MakeFile(d, dir + "SIZE.TXT", d == 'C' ? "abc" : "abcd");  // same date
            MakeFile(d, dir + "BYTES.TXT", d == 'C' ? "aaaa" : "bbbb");
            MakeFile(d, dir + "COPY.TXT", "copy", d == 'C' ? kWhen + 100 : kWhen);
            MakeFile(d, dir + (d == 'C' ? "Case.txt" : "CASE.TXT"), "case");
            MakeFile(d, dir + "a long name.txt", "long");
        }
        MakeFile('C', "A/UNIQUE.TXT", "u");
        MakeFile('C', "ABCDEFGHIJKLMN/SAME.TXT", "same");
        MakeFile('C', "ABCDEFGHIJKLMN/ONLY.TXT", "only");
        Log('C');
        Log('D');
    }
};

TEST_F(FileListCompareTest, EachOptionSetTagsItsFiles) {
    SubdirInfo* a = Node("C:\\A");
    struct Case {
        const char* what;
        ListCompareOptions options;
        Names tagged;
    } cases[] = {
        {"defaults",
         {false, true, true, false, true, false},
         {"UNIQUE.TXT", "NEWER.TXT", "COPY.TXT"}},
        {"only unique", {false, true, false, false, true, false}, {"UNIQUE.TXT"}},
        {"only unique, case counts",
         {false, true, false, false, false, false},
         {"UNIQUE.TXT", "Case.txt"}},
        {"identical: same date and size",
         {true, false, false, false, true, false},
         {"SAME.TXT", "BYTES.TXT", "Case.txt", "a long name.txt"}},
        {"newer", {false, false, true, false, true, false}, {"NEWER.TXT", "COPY.TXT"}},
        {"older", {false, false, false, true, true, false}, {"OLDER.TXT"}},
        // Binary: equal bytes alone decide for files with a partner, named without case.
        {"binary",
         {true, false, true, true, false, true},
         {"SAME.TXT", "COPY.TXT", "Case.txt", "a long name.txt"}},
        {"binary and unique",
         {false, true, false, false, true, true},
         {"SAME.TXT", "COPY.TXT", "Case.txt", "a long name.txt", "UNIQUE.TXT"}},
    };
    for (const Case& c : cases) {
        OpenList(a);
        UntagAll(nullptr);
        const long tagged = CompareListWith(a, "D:\\B\\", c.options);
        EXPECT_EQ(Tagged(a), c.tagged) << c.what;
        EXPECT_EQ(tagged, static_cast<long>(c.tagged.size())) << c.what;
        ExpectCountersAgree(a->disk);
    }
    // Entries already tagged stay so and are not counted again.
    OpenList(a);
    UntagAll(nullptr);
    Tag({"UNIQUE.TXT", "SAME.TXT"});
    EXPECT_EQ(CompareListWith(a, "D:\\B", {false, true, true, false, true, false}), 2);
    EXPECT_EQ(Tagged(a), (Names{"UNIQUE.TXT", "SAME.TXT", "NEWER.TXT", "COPY.TXT"}));
    ExpectCountersAgree(a->disk);
}

TEST_F(FileListCompareTest, PromptsAndRememberedOptions) {
    SubdirInfo* dir = Node("C:\\ABCDEFGHIJKLMN");
    ASSERT_NE(dir, nullptr);
    gTree.psiCurrent = dir;
    for (PaneState& ps : gPanes.pane) ps.fileList = FileList();  // the directory window's

    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow1, 0, 41), "COMPARE file list in: ABCDEFGHIJKLM\u25BAwith:");
        EXPECT_EQ(vt->AttrAt(kRow1, 22), gColours.hotColour);
        EXPECT_EQ(vt->Text(kRow3, 0, 40), "Enter compare path             F2 point ");
        EXPECT_EQ(vt->AttrAt(kRow3, 31), gColours.hotColour);
        EXPECT_EQ(vt->Text(kRow1, 42, 5), "     ");  // nothing offered outside the split
        Type("D:\\B");
        Keys({kKeyEnter});
    });
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow1, 42, 6), "D:\\B\\ ");
        EXPECT_EQ(vt->Text(kRow2, 0, 77),
                  "  tag files that are: Identical (no )  Unique (yes)  Newer (yes)  Older (no )");
        EXPECT_EQ(vt->Text(kRow3, 0, 52), "Select criteria     Binary (no )  Ignore Case (yes) ");
        EXPECT_EQ(vt->Text(kRow3, 52, 27), "\u25C4\u2500\u2518 ok  F1 help  Esc cancel");
        for (int column : {22, 39, 53, 66})
            EXPECT_EQ(vt->AttrAt(kRow2, column), gColours.hotColour) << column;
        for (int column : {20, 41})
            EXPECT_EQ(vt->AttrAt(kRow3, column), gColours.hotColour) << column;
        Keys({'i', 'N', 'x', 'c', 'b'});
    });
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow2, 33, 3), "yes");
        EXPECT_EQ(vt->Text(kRow2, 60, 3), "no ");
        EXPECT_EQ(vt->Text(kRow3, 28, 3), "yes");
        EXPECT_EQ(vt->Text(kRow3, 47, 3), "no ");
        Keys({kKeyEnter});
    });
    CompareFileList(dir);
    // Binary: SAME.TXT's namesake in D:\B holds the same bytes; ONLY.TXT is unique.
    EXPECT_EQ(Tagged(dir), (Names{"SAME.TXT", "ONLY.TXT"}));
    EXPECT_TRUE(CurrentFileList().entries.empty());  // the list made for it is gone again
    ExpectCountersAgree(dir->disk);
    // Identical, Unique, Newer, Older and Ignore Case in the history's record; Binary for the
    // run only.
    EXPECT_EQ(std::string(gHistory.remembered.begin(), gHistory.remembered.begin() + 6), "111000");
    EXPECT_TRUE(gCompare.binary);
    EXPECT_TRUE(RememberedCompareOptions().binary);

    // Esc in the options tags nothing; Esc in the path prompt asks no options.
    UntagAll(dir);
    Type("D:\\B");
    Keys({kKeyEnter, 'u', kKeyEsc});
    CompareFileList(dir);
    Keys({kKeyEsc});
    CompareFileList(dir);
    EXPECT_TRUE(Tagged(dir).empty());
}

// C:\SRC with LIB and LIB\DEEP below it, against D:\BAK and against D:\.
class BranchCompareTest : public ListCompareTest {
  protected:
    void SetUp() override {
        ListCompareTest::SetUp();
        MakeFile('C', "SRC/X.TXT", "x");
        MakeFile('C', "SRC/Y.TXT", "y", kWhen + 100);
        MakeFile('C', "SRC/Z.TXT", "z");
        MakeFile('C', "SRC/W.TXT", "w", kWhen - 100);
        MakeFile('C', "SRC/LIB/L1.TXT", "1");
        MakeFile('C', "SRC/LIB/L2.TXT", "2");
        MakeFile('C', "SRC/LIB/DEEP/D1.TXT", "d");
        MakeFile('D', "BAK/Y.TXT", "y");
        MakeFile('D', "BAK/z.txt", "z");  // names meet without case
        MakeFile('D', "BAK/W.TXT", "w");
        MakeFile('D', "BAK/LIB/L2.TXT", "2");
        MakeFile('D', "LIB/L1.TXT", "1", kWhen - 100);
        Log('C');
        Log('D');
    }
    Names TaggedInBranch() {
        Names names;
        for (const char* path : {"C:\\SRC", "C:\\SRC\\LIB", "C:\\SRC\\LIB\\DEEP"})
            for (const std::string& n : Tagged(Node(path))) names.insert(path + ("\\" + n));
        return names;
    }
    void UntagBranch() {
        for (const char* path : {"C:\\SRC", "C:\\SRC\\LIB", "C:\\SRC\\LIB\\DEEP"})
            UntagAll(Node(path));
    }
};

TEST_F(BranchCompareTest, UniqueAndNewerFilesOfEveryDirectoryAreTagged) {
    SubdirInfo* top = Node("C:\\SRC");
    struct Case {
        const char* partner;
        Names tagged;
    } cases[] = {
        // A partner directory that is missing (BAK\LIB\DEEP) makes every file unique.
        {"D:\\BAK\\",
         {"C:\\SRC\\X.TXT", "C:\\SRC\\Y.TXT", "C:\\SRC\\LIB\\L1.TXT",
          "C:\\SRC\\LIB\\DEEP\\D1.TXT"}},
        // Below a root the paths go on without a second "\": C:\SRC\LIB meets D:\LIB.
        {"D:\\",
         {"C:\\SRC\\X.TXT", "C:\\SRC\\Y.TXT", "C:\\SRC\\Z.TXT", "C:\\SRC\\W.TXT",
          "C:\\SRC\\LIB\\L1.TXT", "C:\\SRC\\LIB\\L2.TXT", "C:\\SRC\\LIB\\DEEP\\D1.TXT"}},
    };
    for (const Case& c : cases) {
        UntagBranch();
        gTree.psiCurrent = Node("C:\\SRC\\LIB");
        EXPECT_EQ(CompareBranchWith(top, c.partner), c.tagged.size()) << c.partner;
        EXPECT_EQ(TaggedInBranch(), c.tagged) << c.partner;
        EXPECT_EQ(gTree.psiCurrent, top);
        ExpectCountersAgree(top->disk);
    }
    // Nothing else of the drive was touched.
    drives.MakeDir('C', "SRC2");
    EXPECT_TRUE(Tagged(Node("C:\\")).empty());

    // Esc waiting stops the work on the directory at hand; the walk goes on below it.
    UntagBranch();
    vt->PushKeyCode(kKeyEsc);
    CompareBranchWith(top, "D:\\BAK\\");
    EXPECT_EQ(TaggedInBranch(), (Names{"C:\\SRC\\LIB\\L1.TXT", "C:\\SRC\\LIB\\DEEP\\D1.TXT"}));
}

TEST_F(BranchCompareTest, PromptOffersTheOtherPaneInTheSplitScreen) {
    SubdirInfo* top = Node("C:\\SRC");
    gTree.psiCurrent = top;
    gPanes.split = true;
    gPanes.pane[1].path = "D:\\BAK";
    gFileOps.lastDest = "C:\\COPIES\\";
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow1, 0, 22), "COMPARE branch: C:\\SRC");
        EXPECT_EQ(vt->AttrAt(kRow1, 16), gColours.hotColour);
        EXPECT_EQ(vt->Text(kRow2, 10, 12), "with: D:\\BAK");
        EXPECT_EQ(vt->Text(kRow3, 0, 39), "Enter compare path             F2 point");
        Keys({kKeyEnter});
    });
    CompareBranch(top);
    EXPECT_EQ(TaggedInBranch().size(), 4u);
    EXPECT_EQ(gFileOps.lastDest, "C:\\COPIES\\");  // the copy commands' default stays theirs
}

}  // namespace
