// The list builders: directory, branch, showall and global views, tagged-only lists, the
// pane's filespec, the list's tag counters, the order of walk and sort, and the fatal stop.

#include <unistd.h>

#include <optional>

#include "list_fixture.h"

namespace {

using Order = std::vector<std::string>;

// C: root r.txt; A (a2.c, a1.h); A\A1 (x.c); B (b.c). D: root d.c; Q (q.h).
class FileListTest : public ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        a = AppendChildNode(c.root(), "A");
        a1 = AppendChildNode(a, "A1");
        b = AppendChildNode(c.root(), "B");
        SortAndThreadTree(c.root());
        q = AppendChildNode(d.root(), "Q");
        SortAndThreadTree(d.root());
        Add(c.root(), "r.txt", 1);
        Add(a, "a2.c", 20);
        Add(a, "a1.h", 30);
        Add(a1, "x.c", 400);
        Add(b, "b.c", 5000);
        Add(d.root(), "d.c", 60000);
        Add(q, "q.h", 700000);
        ring.emplace(std::vector<DiskInfo*>{&c.disk, &d.disk});
    }
    void TearDown() override {
        ring.reset();
        ListTest::TearDown();
    }

    void UseView(ViewMode view, bool taggedOnly = false) {
        gPanes.pane[gPanes.current].viewMode = view;
        gPanes.pane[gPanes.current].taggedOnly = taggedOnly;
    }

    void ApplyEverywhere() { ApplyFilespecEverywhere(); }

    Order List() { return Labels(CurrentFileList().entries); }

    HandDisk c{'C'};
    HandDisk d{'D'};
    std::optional<HandRing> ring;
    SubdirInfo *a = nullptr, *a1 = nullptr, *b = nullptr, *q = nullptr;
};

TEST_F(FileListTest, BranchShowallAndGlobalWalks) {
    gTree.psiCurrent = a;
    UseView(ViewMode::kBranch);
    EXPECT_EQ(BuildGlobalFileList(&c.disk), 3u);
    EXPECT_EQ(List(), (Order{"C:A\\a1.h", "C:A\\a2.c", "C:A\\A1\\x.c"}));  // sorted by name
    UseView(ViewMode::kShowall);
    EXPECT_EQ(BuildGlobalFileList(&c.disk), 5u);
    UseView(ViewMode::kGlobal);
    EXPECT_EQ(BuildGlobalFileList(&c.disk), 7u);
    EXPECT_EQ(List().front(), "C:A\\a1.h");
    // With the path setting on the list stays in walk order: the current drive's tree, then
    // the other drives round the ring.
    gSort.sortPath = true;
    BuildGlobalFileList(&c.disk);
    EXPECT_EQ(List(), (Order{"C:\\r.txt", "C:A\\a2.c", "C:A\\a1.h", "C:A\\A1\\x.c", "C:B\\b.c",
                             "D:\\d.c", "D:Q\\q.h"}));
    BuildGlobalFileList(&d.disk);
    EXPECT_EQ(List().front(), "D:\\d.c");
    EXPECT_EQ(List().back(), "C:B\\b.c");
    // Unsorted keeps the walk order too.
    gSort = {kSortCriterionUnsorted, false, false};
    BuildGlobalFileList(&c.disk);
    EXPECT_EQ(List()[1], "C:A\\a2.c");
}

TEST_F(FileListTest, FilespecOfThePaneAndTaggedOnly) {
    ASSERT_TRUE(SetPaneFilespec(0, "*.C"));
    ApplyEverywhere();
    UseView(ViewMode::kGlobal);
    BuildGlobalFileList(&c.disk);
    EXPECT_EQ(List(), (Order{"C:A\\a2.c", "C:B\\b.c", "D:\\d.c", "C:A\\A1\\x.c"}));
    // The other pane still sees everything.
    gPanes.current = 1;
    UseView(ViewMode::kShowall);
    EXPECT_EQ(BuildGlobalFileList(&c.disk), 5u);
    gPanes.current = 0;
    // Tagged in pane 0: a2.c and a1.h (which does not match), b.c in pane 1 only.
    SetRecordTag(a->files[0], 0, true, nullptr);
    SetRecordTag(a->files[1], 0, true, nullptr);
    SetRecordTag(b->files[0], 1, true, nullptr);
    UseView(ViewMode::kGlobal, true);
    EXPECT_EQ(BuildGlobalFileList(&c.disk), 1u);
    EXPECT_EQ(List(), (Order{"C:A\\a2.c"}));
    // The list counts the tagged records it holds.
    EXPECT_EQ(CurrentFileList().tag[0].count, 1u);
    EXPECT_EQ(CurrentFileList().tag[0].bytes, 20u);
    UseView(ViewMode::kGlobal, false);
    BuildGlobalFileList(&c.disk);
    EXPECT_EQ(CurrentFileList().tag[0].count, 1u);
    EXPECT_EQ(CurrentFileList().tag[1].count, 1u);
    EXPECT_EQ(CurrentFileList().tag[1].bytes, 5000u);
    // Nothing qualifies: an empty list.
    ASSERT_TRUE(SetPaneFilespec(0, "*.NONE"));
    ApplyEverywhere();
    EXPECT_EQ(BuildGlobalFileList(&c.disk), 0u);
    EXPECT_TRUE(CurrentFileList().entries.empty());
}

TEST_F(FileListTest, DirectoryListInArrayOrder) {
    gTree.psiCurrent = a;
    EXPECT_EQ(BuildDirFileList(false), 2u);
    EXPECT_EQ(List(), (Order{"C:A\\a2.c", "C:A\\a1.h"}));
    SetRecordTag(a->files[1], 0, true, nullptr);
    EXPECT_EQ(BuildDirFileList(true), 1u);
    EXPECT_EQ(List(), (Order{"C:A\\a1.h"}));
    EXPECT_EQ(CurrentFileList().tag[0].count, 1u);
    EXPECT_EQ(CurrentFileList().tag[0].bytes, 30u);
    MarkRecordDeleted(a->files[0]);
    EXPECT_EQ(BuildDirFileList(false), 1u);
    gTree.psiCurrent = nullptr;
    EXPECT_EQ(BuildDirFileList(false), 0u);
}

TEST_F(FileListTest, ListsHoldReferencesToTheRecords) {
    UseView(ViewMode::kGlobal);
    BuildGlobalFileList(&c.disk);
    for (FileEntry* e : CurrentFileList().entries) {
        const DirectoryRecords& files = e->Owner()->files;
        EXPECT_TRUE(e >= files.data() && e < files.data() + files.size());
    }
}

using FileListDeathTest = FileListTest;

TEST_F(FileListDeathTest, MoreRecordsThanCountedEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UseView(ViewMode::kShowall);
    c.disk.match[0].count = 2;  // the drive's counters promise fewer than there are
    // The message goes to the standard output; the death test reads the error output.
    EXPECT_EXIT((dup2(2, 1), BuildGlobalFileList(&c.disk)), ::testing::ExitedWithCode(255),
                "Fatal Memory error in module: .\\\\vpk");
}

}  // namespace
