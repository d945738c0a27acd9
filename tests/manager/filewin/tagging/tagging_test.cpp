// Tagging: the counters of directories, drives and the list kept in step in each pane, the
// bulk forms over lists, directories, branches and drives, attribute conditions, merging into
// the other pane, the partial untag, the no-tags check and the tree's tag keys.

#include <initializer_list>

#include "manager/filewin/display/file_window_fixture.h"
#include "manager/filewin/tagging.h"
#include "screen/command_bar.h"

namespace {

class TaggingTest : public FileWindowTest {
  protected:
    void SetUp() override {
        FileWindowTest::SetUp();
        OpenKeyboard();
        disk = MakeDisk();
        gTree.diskCount = 1;
        sub = AddDir(disk->root, "SUB");
        deep = AddDir(sub, "DEEP");
        other = AddDir(disk->root, "OTHER");
        for (SubdirInfo* dir : {disk->root, sub, deep, other}) AddNumberedFiles(dir, 4, 100);
    }

    void TearDown() override {
        gTree.diskCount = 0;  // the fixture frees its own drives
        FileWindowTest::TearDown();
    }

    struct Counts {
        uint32_t dir, drive, list;
        uint64_t dirBytes, driveBytes, listBytes;
        bool operator==(const Counts&) const = default;
    };
    Counts CountsOf(const SubdirInfo* dir, int pane) const {
        const FileList& list = gPanes.pane[gPanes.current].fileList;
        return {dir->Tag(pane).count, dir->disk->tag[pane].count, list.tag[pane].count,
                dir->Tag(pane).bytes, dir->disk->tag[pane].bytes, list.tag[pane].bytes};
    }
    // Counters recomputed from the records' bits, as the counter rules define them.
    static Counter Recount(const SubdirInfo* dir, int pane) {
        Counter c;
        for (const FileEntry& e : dir->files)
            if (!e.IsDeleted() && e.IsTagged(pane)) {
                ++c.count;
                c.bytes += e.size;
            }
        return c;
    }
    void ExpectConsistent() const {
        for (int p = 0; p < kPaneCount; ++p) {
            Counter drive;
            for (const SubdirInfo* d : {disk->root, sub, deep, other}) {
                const Counter c = Recount(d, p);
                EXPECT_EQ(d->Tag(p).count, c.count) << d->FullPath() << " pane " << p;
                EXPECT_EQ(d->Tag(p).bytes, c.bytes) << d->FullPath() << " pane " << p;
                drive.count += c.count;
                drive.bytes += c.bytes;
            }
            EXPECT_EQ(disk->tag[p].count, drive.count) << "pane " << p;
            EXPECT_EQ(disk->tag[p].bytes, drive.bytes) << "pane " << p;
        }
    }

    DiskInfo* disk = nullptr;
    SubdirInfo* sub = nullptr;
    SubdirInfo* deep = nullptr;
    SubdirInfo* other = nullptr;
};

TEST_F(TaggingTest, SingleEntriesThroughTheListAndThroughTheDirectory) {
    ListFiles({sub}, ViewMode::kDirectory);
    TagEntry(nullptr, 1);
    TagEntry(nullptr, 2);
    EXPECT_EQ(CountsOf(sub, 0), (Counts{2, 2, 2, 200, 200, 200}));
    EXPECT_EQ(sub->files[1].flags[0] & kTagMask, kTagMask);   // tagged and pending
    EXPECT_EQ(CountsOf(sub, 1), (Counts{0, 0, 0, 0, 0, 0}));  // the other pane is untouched
    UntagEntry(nullptr, 1);
    EXPECT_EQ(CountsOf(sub, 0), (Counts{1, 1, 1, 100, 100, 100}));
    EXPECT_EQ(sub->files[1].flags[0] & kTagMask, 0);
    // The directory form indexes the array and leaves the list alone.
    TagEntry(other, 3);
    EXPECT_EQ(CountsOf(other, 0), (Counts{1, 2, 1, 100, 200, 100}));
    // Indexes past the end change nothing.
    TagEntry(nullptr, 99);
    TagEntry(other, 99);
    EXPECT_EQ(disk->tag[0].count, 2u);
    ExpectConsistent();
}

TEST_F(TaggingTest, BulkFormsTouchOnlyMatchingRecords) {
    // The last record of SUB does not match in pane 0.
    FileEntry& hidden = sub->files[3];
    CountRecordOut(hidden);
    hidden.flags[0] = 0;
    CountRecordIn(hidden);
    ListFiles({sub}, ViewMode::kDirectory);  // lists every record; the bulk forms skip it
    TagAll(nullptr);
    EXPECT_EQ(CountsOf(sub, 0), (Counts{3, 3, 3, 300, 300, 300}));
    EXPECT_FALSE(hidden.IsTagged(0));
    UntagEntry(nullptr, 0);
    InvertTags(nullptr);
    EXPECT_TRUE(sub->files[0].IsTagged(0));
    EXPECT_FALSE(sub->files[1].IsTagged(0));
    EXPECT_FALSE(sub->files[2].IsTagged(0));
    EXPECT_EQ(CountsOf(sub, 0), (Counts{1, 1, 1, 100, 100, 100}));
    UntagAll(nullptr);
    EXPECT_EQ(CountsOf(sub, 0), (Counts{0, 0, 0, 0, 0, 0}));
    // Directory forms.
    TagAll(other);
    InvertTags(deep);
    EXPECT_EQ(other->Tag(0).count, 4u);
    EXPECT_EQ(deep->Tag(0).count, 4u);
    UntagAll(deep);
    EXPECT_EQ(deep->Tag(0).count, 0u);
    EXPECT_EQ(disk->tag[0].count, 4u);
    ExpectConsistent();
}

TEST_F(TaggingTest, BranchAndDriveForms) {
    gTree.psiCurrent = sub;
    TagBranch(kTagOpTag);  // SUB and DEEP
    EXPECT_EQ(sub->Tag(0).count, 4u);
    EXPECT_EQ(deep->Tag(0).count, 4u);
    EXPECT_EQ(other->Tag(0).count, 0u);
    EXPECT_EQ(disk->root->Tag(0).count, 0u);
    TagEntry(other, 0);
    TagBranch(kTagOpInvert);
    EXPECT_EQ(disk->tag[0].count, 1u);
    TagBranch(kTagOpTag);
    TagBranch(kTagOpUntag);
    EXPECT_EQ(disk->tag[0].count, 1u);
    // The drive form reaches every directory whose subdirectories are known.
    deep->expanded = false;
    TagDiskDirs(kTagOpTag);
    EXPECT_EQ(disk->tag[0].count, 12u);
    EXPECT_EQ(deep->Tag(0).count, 0u);
    TagDiskDirs(kTagOpInvert);
    EXPECT_EQ(disk->tag[0].count, 0u);
    ExpectConsistent();
}

TEST_F(TaggingTest, AttributeConditions) {
    struct Case {
        const char* text;
        uint16_t required, forbidden;
    };
    const Case cases[] = {
        {"+R-H", kAttrReadOnly, kAttrHidden},
        {"RH", 0, 0},  // no signs: no conditions
        {"+r", 0, 0},  // lower case sets nothing
        {"-A+S", kAttrSystem, kAttrArchive},
        {"+R+R-R", kAttrReadOnly, 0},  // only the first occurrence counts
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const AttributeCondition cond = ParseAttributeCondition(c.text);
        EXPECT_EQ(cond.required, c.required) << c.text;
        EXPECT_EQ(cond.forbidden, c.forbidden) << c.text;
    }
    sub->files[0].attributes = kAttrReadOnly;
    sub->files[1].attributes = kAttrReadOnly | kAttrHidden;
    sub->files[2].attributes = kAttrArchive;
    other->files[0].attributes = kAttrReadOnly;
    ListFiles({sub}, ViewMode::kDirectory);
    EXPECT_EQ(ApplyAttributeTags(ParseAttributeCondition("+R-H"), false, true), 1u);
    EXPECT_TRUE(sub->files[0].IsTagged(0));
    EXPECT_EQ(CountsOf(sub, 0), (Counts{1, 1, 1, 100, 100, 100}));
    EXPECT_EQ(ApplyAttributeTags(ParseAttributeCondition("RH"), false, true), 0u);
    // The whole drive, then untagging.
    EXPECT_EQ(ApplyAttributeTags(ParseAttributeCondition("+R"), true, true), 2u);
    EXPECT_TRUE(other->files[0].IsTagged(0));
    EXPECT_EQ(ApplyAttributeTags(ParseAttributeCondition("-H+R"), true, false), 2u);
    EXPECT_EQ(disk->tag[0].count, 1u);  // SUB's hidden read-only file stays
    ExpectConsistent();
}

TEST_F(TaggingTest, AttributePromptOnTheCommandRows) {
    InstallCommandBar();
    sub->files[2].attributes = kAttrSystem;
    ListFiles({sub}, ViewMode::kDirectory);
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        EXPECT_EQ(t.RowText(22).substr(0, 38), "UNTAG ALL MATCHING FILES BY ATTRIBUTES");
        EXPECT_EQ(t.Text(23, 19, 1), ":");
        EXPECT_EQ(t.RowText(24).substr(0, 27), "Enter attributes (+/- RASH)");
        t.SetOnEmpty(nullptr);
        t.PushText("+S");
        t.PushKeyCode(kKeyEnter);
    });
    TagAll(nullptr);
    EXPECT_EQ(TagByAttributes(false, false), 1);
    EXPECT_EQ(CountsOf(sub, 0), (Counts{3, 3, 3, 300, 300, 300}));
    EXPECT_FALSE(sub->files[2].IsTagged(0));
    // Esc leaves everything as it was.
    vt->PushText("+R");
    vt->PushKeyCode(kKeyEsc);
    EXPECT_EQ(TagByAttributes(false, true), 0);
    EXPECT_EQ(sub->Tag(0).count, 3u);
}

TEST_F(TaggingTest, MergeTagsIntoTheOtherPaneWhateverItsFilespec) {
    // In pane 1 the first record does not match.
    FileEntry& first = sub->files[0];
    CountRecordOut(first);
    first.flags[1] = 0;
    CountRecordIn(first);
    ListFiles({sub}, ViewMode::kDirectory);
    TagEntry(nullptr, 0);
    TagEntry(nullptr, 1);
    SetRecordTag(sub->files[1], 1, true, &Pane().fileList);  // already tagged there
    MergeTags();
    EXPECT_TRUE(first.IsTagged(1));
    EXPECT_EQ(CountsOf(sub, 1), (Counts{2, 2, 2, 200, 200, 200}));
    EXPECT_EQ(CountsOf(sub, 0), (Counts{2, 2, 2, 200, 200, 200}));
    ExpectConsistent();
}

TEST_F(TaggingTest, PartialUntagKeepsThePendingRecords) {
    ListFiles({sub}, ViewMode::kDirectory);
    TagAll(nullptr);
    // A tagged command processed the first two; the third failed.
    sub->files[0].flags[0] &= static_cast<uint8_t>(~kSecondTagBit);
    sub->files[1].flags[0] &= static_cast<uint8_t>(~kSecondTagBit);
    PartialUntag();
    EXPECT_FALSE(sub->files[0].IsTagged(0));
    EXPECT_FALSE(sub->files[1].IsTagged(0));
    EXPECT_TRUE(sub->files[2].IsTagged(0));
    EXPECT_TRUE(sub->files[3].IsTagged(0));
    EXPECT_EQ(CountsOf(sub, 0), (Counts{2, 2, 2, 200, 200, 200}));
    ExpectConsistent();
}

TEST_F(TaggingTest, NoTaggedFilesMessage) {
    ListFiles({sub}, ViewMode::kDirectory);
    vt->ResetCounters();
    vt->PushKeyCode(kKeyEnter);
    EXPECT_FALSE(HasTaggedFiles());
    EXPECT_EQ(vt->BeepCount(), 1);
    EXPECT_EQ(vt->RowText(24).substr(0, 48), "Error: There are no tagged files to operate with");
    EXPECT_EQ(vt->Text(24, 73, 3), "\u25c4\u2500\u2518");
    EXPECT_EQ(vt->Text(24, 77, 2), "ok");
    EXPECT_EQ(vt->PendingKeys(), 0u);  // the key was waited for
    // A tagged record that no longer matches does not count.
    TagEntry(nullptr, 0);
    sub->files[0].flags[0] &= static_cast<uint8_t>(~kMatchBit);
    vt->PushKeyCode(kKeyEnter);
    EXPECT_FALSE(HasTaggedFiles());
    sub->files[0].flags[0] |= kMatchBit;
    vt->ResetCounters();
    EXPECT_TRUE(HasTaggedFiles());
    EXPECT_EQ(vt->BeepCount(), 0);
}

TEST_F(TaggingTest, TreeTagKeys) {
    InstallCommandBar();
    gTree.psiCurrent = sub;
    EXPECT_EQ(TreeTagCommand('t'), kKeyDown);
    EXPECT_EQ(sub->Tag(0).count, 4u);
    EXPECT_EQ(TreeTagCommand('u'), kKeyDown);
    EXPECT_EQ(sub->Tag(0).count, 0u);
    EXPECT_EQ(TreeTagCommand(kKeyCtrlF7), kKeyRefresh);
    EXPECT_EQ(disk->tag[0].count, 8u);
    EXPECT_EQ(TreeTagCommand(kKeyCtrlF9), kKeyRefresh);
    EXPECT_EQ(disk->tag[0].count, 0u);
    TreeTagCommand(kKeyCtrlT);
    EXPECT_EQ(disk->tag[0].count, 16u);
    TreeTagCommand(kKeyCtrlF8);
    EXPECT_EQ(disk->tag[0].count, 8u);
    TreeTagCommand(kKeyCtrlU);
    EXPECT_EQ(disk->tag[0].count, 0u);
    // i: the INVERT prompt; T inverts the directory, Ctrl+I's T the drive.
    vt->SetOnEmpty([](VirtualTerminal& t) {
        EXPECT_EQ(t.RowText(22).substr(0, 34), "INVERT    File specification  Tags");
        t.SetOnEmpty(nullptr);
        t.PushText("t");
    });
    EXPECT_EQ(TreeTagCommand('i'), kKeyRefresh);
    EXPECT_EQ(disk->tag[0].count, 4u);
    vt->PushText("i");
    TreeTagCommand(kKeyCtrlI);
    EXPECT_EQ(disk->tag[0].count, 12u);
    // F inverts the filespec: every record stops matching.
    vt->PushText("f");
    TreeTagCommand('i');
    EXPECT_TRUE(gFilespec.invert);
    EXPECT_EQ(disk->match[0].count, 0u);
    EXPECT_EQ(TreeTagCommand('x'), 0);
    ExpectConsistent();
}

}  // namespace
