/*
 * Checks that the file, match and tag totals of a directory, its drive and a file list stay exact
 * while records are tagged, released, matched again or deleted. Each test builds a small tree by
 * hand and threads it before adding records, and each record is counted in as it is added. From
 * then on the totals are changed by the calls under test, and the expected numbers follow from the
 * sizes given to the records. The matcher is global state, so the test that sets one clears it
 * again at its end.
 */
#include "model_fixture.h"

namespace {

// Count and bytes are checked apart, so a failure shows which of the two went wrong.
void ExpectCounter(const Counter& c, uint32_t count, uint64_t bytes) {
    EXPECT_EQ(c.count, count);
    EXPECT_EQ(c.bytes, bytes);
}

TEST(Counters, TagsInBothPanesMoveDirectoryDriveAndList) {
    HandDisk d;
    SubdirInfo* dir = AppendChildNode(d.root(), "dir");
    SortAndThreadTree(d.root());
    AddRecord(dir, "a", 100);
    AddRecord(dir, "b", 20);
    AddRecord(dir, "c", 3);
    EXPECT_EQ(d.disk.fileCount, 3u);
    EXPECT_EQ(d.disk.fileBytes, 123u);
    // The list holds pointers into the directory's records. No record may be added after this
    // point, because growth can move the records and leave the pointers dangling.
    FileList list;
    for (FileEntry& e : dir->files) list.entries.push_back(&e);
    EXPECT_TRUE(SetRecordTag(dir->files[0], 0, true, &list));
    EXPECT_TRUE(SetRecordTag(dir->files[1], 0, true, &list));
    // A false result means that nothing changed. If the second call counted again, pane 0 would
    // show 3 files and 140 bytes instead of 2 and 120.
    EXPECT_FALSE(SetRecordTag(dir->files[1], 0, true, &list));  // already tagged
    EXPECT_TRUE(SetRecordTag(dir->files[2], 1, true, &list));
    ExpectCounter(dir->Tag(0), 2, 120);
    ExpectCounter(d.disk.tag[0], 2, 120);
    ExpectCounter(list.tag[0], 2, 120);
    ExpectCounter(d.disk.tag[1], 1, 3);
    EXPECT_TRUE(SetRecordTag(dir->files[0], 0, false, &list));
    ExpectCounter(list.tag[0], 1, 20);
    ExpectCounter(d.disk.tag[0], 1, 20);
    // A record tagged through the second bit alone still counts as tagged.
    dir->files[1].flags[0] = kSecondTagBit | kMatchBit;
    // The flags were written directly, past the counters. The record was already tagged and
    // counted with its 20 bytes, so the totals still agree with it, and removing the tag must
    // bring them to exactly zero.
    EXPECT_TRUE(dir->files[1].IsTagged(0));
    EXPECT_TRUE(SetRecordTag(dir->files[1], 0, false, &list));
    ExpectCounter(d.disk.tag[0], 0, 0);
}

TEST(Counters, ReleasingSubtractsEachPaneExactly) {
    HandDisk d;
    SubdirInfo* keep = AppendChildNode(d.root(), "keep");
    SubdirInfo* go = AppendChildNode(d.root(), "go");
    SubdirInfo* below = AppendChildNode(go, "below");
    SortAndThreadTree(d.root());
    // The state of an opened branch is set by hand: releasing it takes the line of its one shown
    // child away, so the line count goes from 3 to 2.
    go->expanded = true;
    below->shown = true;
    d.disk.treeLineCount = 3;
    // The last two arguments are the flags for pane 0 and pane 1, and they differ on purpose so
    // that a mix-up of the panes shows. Tagged in pane 0 are k1 and b1, 5 + 13 = 18 bytes; in pane
    // 1 g1 and b1, 7 + 13 = 20. Matching in pane 1 are k1, g1 and b1, 25 bytes in all.
    AddRecord(keep, "k1", 5, kMatchBit | kTagMask, kMatchBit);
    AddRecord(go, "g1", 7, kMatchBit, kMatchBit | kTagMask);
    AddRecord(go, "g2", 11, kMatchBit, 0);  // not matching in pane 1
    AddRecord(below, "b1", 13, kMatchBit | kTagMask, kMatchBit | kTagMask);
    ExpectCounter(d.disk.tag[0], 2, 18);
    ExpectCounter(d.disk.tag[1], 2, 20);
    ExpectCounter(d.disk.match[1], 3, 25);
    // Any value but zero will do here; it makes visible that the release sets the field back to 0.
    d.disk.slackSpace = 1;
    ReleaseDirectory(go);
    // Only k1 with its 5 bytes is left. The files of the directory below the released one must
    // have been subtracted too, each from the pane totals it was counted in.
    EXPECT_EQ(d.disk.fileCount, 1u);
    EXPECT_EQ(d.disk.fileBytes, 5u);
    ExpectCounter(d.disk.tag[0], 1, 5);
    ExpectCounter(d.disk.tag[1], 0, 0);
    ExpectCounter(d.disk.match[0], 1, 5);
    ExpectCounter(d.disk.match[1], 1, 5);
    EXPECT_EQ(d.disk.treeLineCount, 2u);
    EXPECT_EQ(d.disk.slackSpace, 0u);
    EXPECT_FALSE(go->expanded || go->filesRead);
    EXPECT_EQ(go->firstChild, nullptr);
    ExpectTreeRules(&d.disk);
}

TEST(Counters, ReleaseFilesOfABranchKeepsDirectories) {
    HandDisk d;
    SubdirInfo* a = AppendChildNode(d.root(), "a");
    SubdirInfo* b = AppendChildNode(a, "b");
    SortAndThreadTree(d.root());
    AddRecord(a, "x", 1);
    AddRecord(b, "y", 2);
    // With true the files of the directories below go as well. The nodes themselves stay, linked
    // as before.
    ReleaseFiles(a, true);
    EXPECT_EQ(d.disk.fileCount, 0u);
    EXPECT_FALSE(a->filesRead || b->filesRead);
    EXPECT_EQ(a->firstChild, b);
}

// Pane 0 takes every record and pane 1 only those above 10 bytes, so the two panes must come out
// with different totals.
bool MatchBigInPaneOne(const FileEntry& e, int pane) {
    return pane == 0 || e.size > 10;
}

TEST(Counters, RecountMatchesPerPaneSpecification) {
    HandDisk d;
    SubdirInfo* dir = AppendChildNode(d.root(), "dir");
    SortAndThreadTree(d.root());
    AddRecord(dir, "small", 5);
    AddRecord(dir, "big", 50);
    gTree.matcher = MatchBigInPaneOne;
    // Both records came in with the match bit set for both panes. The recount has to clear it for
    // the 5-byte record in pane 1 and rebuild the totals from there, 50 bytes instead of 55.
    RecountMatches(&d.disk);
    ExpectCounter(d.disk.match[0], 2, 55);
    ExpectCounter(d.disk.match[1], 1, 50);
    ExpectCounter(dir->Match(1), 1, 50);
    EXPECT_FALSE(dir->files[0].Matches(1));
    RecountMatches(&d.disk);  // recounting again changes nothing
    ExpectCounter(d.disk.match[1], 1, 50);
    gTree.matcher = nullptr;
}

TEST(Counters, TotalsOverFourGigabytesAreExact) {
    HandDisk d;
    SubdirInfo* dir = AppendChildNode(d.root(), "dir");
    SortAndThreadTree(d.root());
    // This is 5368709120 bytes, already more than 32 bits can hold, so even the tag total of a
    // single file would be cut by a narrow counter.
    const uint64_t five = 5ull << 30;
    AddRecord(dir, "huge1", five);
    AddRecord(dir, "huge2", five);
    EXPECT_EQ(dir->FileBytes(), 2 * five);
    EXPECT_EQ(d.disk.fileBytes, 2 * five);
    SetRecordTag(dir->files[0], 0, true, nullptr);
    ExpectCounter(d.disk.tag[0], 1, five);
}

TEST(Counters, DeletedRecordsLeaveTheCounters) {
    HandDisk d;
    SubdirInfo* dir = AppendChildNode(d.root(), "dir");
    SortAndThreadTree(d.root());
    AddRecord(dir, "a", 4, kMatchBit | kTagMask);
    AddRecord(dir, "b", 6);
    // The record is only marked and keeps its place, so index 0 still names it below and index 1
    // still names the other one. Its 4 bytes leave the tag and match totals, and tagging it
    // afterwards is refused.
    MarkRecordDeleted(dir->files[0]);
    EXPECT_TRUE(dir->files[0].IsDeleted());
    EXPECT_EQ(dir->FileCount(), 1u);
    ExpectCounter(d.disk.tag[0], 0, 0);
    ExpectCounter(d.disk.match[0], 1, 6);
    EXPECT_FALSE(SetRecordTag(dir->files[0], 0, true, nullptr));
}

}  // namespace
