// Reading a directory again while the file window is open: tags kept by name, the list
// rebuilt, and a drive that cannot be used.

#include <filesystem>

#include "core/read_dir_files.h"
#include "list_fixture.h"
#include "support/temp_drive.h"

namespace {

int CancelBox(std::string_view, ErrorCode) {
    return 9927;
}

class RelogDirTest : public ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        drives.MakeFile('C', "a.txt", "1");
        drives.MakeFile('C', "b.txt", "22");
        drives.MakeFile('C', "a long name.txt", "333");
        disk = AddDisk('C', true, nullptr);
        ASSERT_NE(disk, nullptr);
        MakeRootNode(disk);
        ASSERT_EQ(ReadDirFiles(disk, disk->root), 3);
        gTree.psiCurrent = disk->root;
        SetDeviceErrorHook(CancelBox);
    }
    void TearDown() override {
        SetDeviceErrorHook(nullptr);
        ListTest::TearDown();
    }

    FileEntry* Find(const std::string& name) {
        for (FileEntry& e : disk->root->files) {
            if (!e.IsDeleted() && EntryName(e) == name) return &e;
        }
        return nullptr;
    }

    TempDrives drives{"C"};
    DiskInfo* disk = nullptr;
};

TEST_F(RelogDirTest, KeepsTagsByNameAndRebuildsTheList) {
    SetRecordTag(*Find("b.txt"), 0, true, nullptr);
    SetRecordTag(*Find("a long name.txt"), 1, true, nullptr);
    // A tagged command processed b.txt: its pending bit is clear and stays so.
    Find("b.txt")->flags[0] &= static_cast<uint8_t>(~kSecondTagBit);
    BuildDirFileList(false);
    drives.MakeFile('C', "c.txt", "4444");
    std::filesystem::remove(drives.Host('C', "a.txt"));
    EXPECT_EQ(RelogDir(disk->root, true, true), 1);
    EXPECT_EQ(Labels(CurrentFileList().entries),
              (std::vector<std::string>{"C:\\a long name.txt", "C:\\b.txt", "C:\\c.txt"}));
    EXPECT_TRUE(Find("b.txt")->IsTagged(0));
    EXPECT_FALSE(Find("b.txt")->IsTagged(1));
    EXPECT_TRUE(Find("a long name.txt")->IsTagged(1));
    EXPECT_FALSE(Find("b.txt")->flags[0] & kSecondTagBit);
    EXPECT_TRUE(Find("a long name.txt")->flags[1] & kSecondTagBit);
    EXPECT_EQ(disk->root->Tag(0).count, 1u);
    EXPECT_EQ(disk->root->Tag(0).bytes, 2u);
    EXPECT_EQ(disk->tag[1].count, 1u);
    EXPECT_EQ(disk->tag[1].bytes, 3u);
    EXPECT_EQ(disk->fileCount, 3u);
    EXPECT_EQ(disk->fileBytes, 9u);
    EXPECT_EQ(CurrentFileList().tag[0].count, 1u);
    // Without keeping tags they are gone, from the records and the counters.
    EXPECT_EQ(RelogDir(disk->root, false, true), 1);
    EXPECT_EQ(disk->tag[0].count, 0u);
    EXPECT_EQ(disk->tag[1].count, 0u);
    EXPECT_FALSE(Find("b.txt")->IsTagged(0));
}

TEST_F(RelogDirTest, TheOtherPanesListKeepsNoOldReferences) {
    // The second pane lists the same directory while the first is current.
    gPanes.current = 1;
    BuildDirFileList(false);
    gPanes.current = 0;
    drives.MakeFile('C', "c.txt", "4444");
    EXPECT_EQ(RelogDir(disk->root, true, false), 1);
    EXPECT_EQ(
        Labels(gPanes.pane[1].fileList.entries),
        (std::vector<std::string>{"C:\\a.txt", "C:\\a long name.txt", "C:\\b.txt", "C:\\c.txt"}));
    // A list of another view drops the directory's records.
    gPanes.pane[1].viewMode = ViewMode::kBranch;
    EXPECT_EQ(RelogDir(disk->root, true, false), 1);
    EXPECT_TRUE(gPanes.pane[1].fileList.entries.empty());
    EXPECT_EQ(gPanes.pane[1].fileList.tag[0].count, 0u);
}

TEST_F(RelogDirTest, TaggedOnlyListIsLeftAlone) {
    SetRecordTag(*Find("b.txt"), 0, true, nullptr);
    gPanes.pane[0].taggedOnly = true;
    BuildDirFileList(true);
    drives.MakeFile('C', "c.txt", "4444");
    EXPECT_EQ(RelogDir(disk->root, true, true), 1);
    EXPECT_EQ(disk->root->FileCount(), 3u);  // not read again
}

TEST_F(RelogDirTest, DriveThatCannotBeUsedChangesNothing) {
    BuildDirFileList(false);
    std::filesystem::remove_all(drives.Host('C'));
    EXPECT_EQ(RelogDir(disk->root, true, true), 0);
    EXPECT_EQ(disk->root->FileCount(), 3u);
    EXPECT_EQ(CurrentFileList().entries.size(), 3u);
}

}  // namespace
