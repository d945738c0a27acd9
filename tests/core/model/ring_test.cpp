/*
 * Checks the ring of logged drives: its order by letter, its links, and what the current drive
 * becomes when drives come and go. Temporary drives stand behind the letters, and the model is
 * reset before each test because the ring and the panes are global. Drives are then added and
 * removed, and the ring is read back as a string of letters.
 */
#include "model_fixture.h"
#include "support/temp_drive.h"

namespace {

// The ring has no null end, so the walk is bounded by the drive count; with no drives the loop
// does not run. Each step also checks that the back link agrees with the forward one.
std::string RingLetters() {
    std::string out;
    DiskInfo* d = gTree.firstDisk;
    for (uint16_t i = 0; i < gTree.diskCount; ++i, d = d->next) {
        out += d->driveLetter;
        EXPECT_EQ(d->next->prev, d);
    }
    if (gTree.lastDisk) {
        EXPECT_EQ(gTree.lastDisk->next, gTree.firstDisk);
    }
    return out;
}

TEST(DriveRing, SortedByLetterAndCurrentMovesOnRemoval) {
    TempDrives drives("CDEF");
    ResetModel();
    gTree.highlightBarRow = 4;
    // The order E, C, F, D covers the cases of linking: into an empty ring, before the first,
    // after the last, and between two others.
    ASSERT_NE(AddDisk('E', true, nullptr), nullptr);
    ASSERT_NE(AddDisk('C', true, nullptr), nullptr);
    ASSERT_NE(AddDisk('F', true, nullptr), nullptr);
    DiskInfo* d = AddDisk('D', true, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(RingLetters(), "CDEF");
    EXPECT_EQ(gTree.firstDisk->driveLetter, 'C');
    EXPECT_EQ(gTree.lastDisk->driveLetter, 'F');
    EXPECT_EQ(gTree.pdiCurrent, d);
    EXPECT_EQ(d->treeRow[1], 4u);
    EXPECT_NE(d->volumeSerial, 0u);
    EXPECT_GT(d->totalBytes, 0u);
    EXPECT_EQ(FindDisk('E')->driveLetter, 'E');
    EXPECT_EQ(FindDisk('Z'), nullptr);
    gPanes.pane[1].disk = d;
    // D is both the current drive and the one shown in pane 1, so both have to move on to the next
    // letter, E, and not keep a pointer to the removed record.
    RemoveDisk(d);
    EXPECT_EQ(RingLetters(), "CEF");
    EXPECT_EQ(gTree.pdiCurrent->driveLetter, 'E');
    EXPECT_EQ(gPanes.pane[1].disk->driveLetter, 'E');
    // Taking the last and then the first drive moves both ends of the ring, until E is its only
    // member and is first and last at once.
    RemoveDisk(FindDisk('F'));
    RemoveDisk(FindDisk('C'));
    EXPECT_EQ(RingLetters(), "E");
    EXPECT_EQ(gTree.firstDisk, gTree.lastDisk);
    RemoveDisk(FindDisk('E'));
    EXPECT_EQ(gTree.diskCount, 0u);
    EXPECT_EQ(gTree.pdiCurrent, nullptr);
    EXPECT_EQ(gTree.firstDisk, nullptr);
}

TEST(DriveRing, AFailedVolumeQueryLinksNothing) {
    TempDrives drives("C");
    ResetModel();
    int result = 0;
    EXPECT_EQ(AddDisk('Q', true, nullptr, &result), nullptr);  // not in the drive table
    EXPECT_GT(result, 1);
    EXPECT_EQ(gTree.diskCount, 0u);
}

TEST(DriveRing, ReusedSlotIsQueriedAgainAndZeroed) {
    TempDrives drives("C");
    ResetModel();
    DiskInfo* c = AddDisk('C', true, nullptr);
    ASSERT_NE(c, nullptr);
    MakeRootNode(c);
    AddRecord(c->root, "f", 9);
    EXPECT_EQ(c->fileCount, 1u);
    FreeDiskTree(c);
    // Passing the drive's own record asks for it to be filled again in place: the same pointer
    // comes back and the ring still counts one drive.
    EXPECT_EQ(AddDisk('C', false, c), c);
    EXPECT_EQ(c->fileCount, 0u);
    EXPECT_EQ(gTree.diskCount, 1u);
    ResetModel();
}

}  // namespace
