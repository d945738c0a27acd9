// The file loop over directories read from a temporary drive: "$" re-reads the highlighted
// entry's directory keeping the tags and the cursor's file, Ctrl+F8 keeps only the files a
// tagged command could not process, F3 re-reads without tags.

#include <filesystem>

#include "core/file_list.h"
#include "core/logging.h"
#include "manager/fileloop/file_loop.h"
#include "manager/filewin/display/file_window_fixture.h"
#include "screen/command_bar.h"
#include "support/temp_drive.h"

namespace {

class FileLoopDriveTest : public FileWindowTest {
  protected:
    void SetUp() override {
        FileWindowTest::SetUp();
        OpenKeyboard();
        for (const char* name : {"a.txt", "c.txt", "e.txt"}) drives.MakeFile('C', name, "12345");
        gLogSettings.logMethod = kLogFullDisk;
        disk = AddDisk('C', true, nullptr);
        ASSERT_NE(disk, nullptr);
        ASSERT_EQ(LogDisk(false), 1);
        gTree.psiCurrent = disk->root;
        DrawMainFrame(false, true);
    }
    void TearDown() override {
        ResetModel();
        FileWindowTest::TearDown();
    }

    std::string Name(int i) { return EntryName(*Pane().fileList.entries[i]); }

    TempDrives drives{"C"};
    DiskInfo* disk = nullptr;
};

TEST_F(FileLoopDriveTest, RelogKeepsTagsAndTheCursorsFile) {
    bool checked = false;
    int step = 0;
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        switch (step++) {
            case 0:
                t.PushKeyCodes({kKeyDown, 't', 't'});  // c.txt and e.txt; the cursor stays on e
                break;
            case 1:
                ASSERT_EQ(Pane().cursor, 2);
                // Another program adds two files in front of it.
                drives.MakeFile('C', "b.txt", "1");
                drives.MakeFile('C', "d.txt", "1");
                t.PushKeyCode('$');
                break;
            case 2:
                ASSERT_EQ(CurrentFileCount(), 5u);
                EXPECT_EQ(Name(Pane().cursor), "e.txt");
                EXPECT_TRUE(Pane().fileList.entries[2]->Owner()->files.size() == 5);
                EXPECT_EQ(disk->root->Tag(0).count, 2u);
                EXPECT_EQ(Pane().fileList.tag[0].count, 2u);
                EXPECT_EQ(t.Text(16, 67, 11), "          2");
                EXPECT_EQ(t.Text(17, 67, 11), "         10");
                // A tagged command processed c.txt but not e.txt.
                for (FileEntry* e : Pane().fileList.entries)
                    if (EntryName(*e) == "c.txt") e->flags[0] &= ~kSecondTagBit;
                t.PushKeyCode(kKeyCtrlF8);
                break;
            case 3:
                EXPECT_EQ(disk->root->Tag(0).count, 1u);
                EXPECT_EQ(disk->tag[0].count, 1u);
                EXPECT_EQ(t.Text(16, 67, 11), "          1");
                EXPECT_EQ(Name(Pane().cursor), "e.txt");
                t.PushKeyCode(kKeyF3);
                break;
            case 4:
                // Without tags, the cursor on the first entry.
                EXPECT_EQ(disk->tag[0].count, 0u);
                EXPECT_EQ(Pane().cursor, 0);
                EXPECT_EQ(t.Text(16, 67, 11), "          0");
                checked = true;
                t.PushKeyCode(kKeyEsc);
                break;
            default:
                break;
        }
    });
    // Back in the tree, which is drawn again: the directory under the bar is shown next.
    EXPECT_EQ(OpenFileWindowFromTree(ViewMode::kDirectory, false, false, 0), kKeyRefresh);
    EXPECT_TRUE(checked) << vt->Dump();
}

TEST_F(FileLoopDriveTest, DeletedEntriesLeaveTheListWithTheirCounters) {
    bool checked = false;
    int step = 0;
    vt->SetOnEmpty([&](VirtualTerminal& t) {
        switch (step++) {
            case 0:
                t.PushKeyCodes({kKeyDown, 't', 't'});  // c.txt and e.txt, the cursor on e.txt
                break;
            case 1: {
                // The delete command took e.txt off the disk.
                std::filesystem::remove(drives.Host('C', "e.txt"));
                EXPECT_EQ(RemoveHighlightedEntry(*gFileLoop.run), 0);
                EXPECT_EQ(CurrentFileCount(), 2u);
                EXPECT_EQ(Pane().cursor, 1);  // up one from the last entry
                EXPECT_EQ(Name(1), "c.txt");
                EXPECT_EQ(disk->fileCount, 2u);
                EXPECT_EQ(disk->root->Match(0).count, 2u);
                EXPECT_EQ(disk->tag[0].count, 1u);
                EXPECT_EQ(Pane().fileList.tag[0].count, 1u);
                EXPECT_TRUE(disk->root->stale);
                EXPECT_TRUE(disk->dirty);
                EXPECT_EQ(t.Text(16, 67, 11), "          1");
                EXPECT_EQ(t.Text(4, 2, 5), "     ");  // the page drawn without it
                EXPECT_TRUE(gFileLoop.run->resort);
                // The last two go as well: the window is to close.
                EXPECT_EQ(RemoveHighlightedEntry(*gFileLoop.run), 0);
                EXPECT_EQ(RemoveHighlightedEntry(*gFileLoop.run), kKeyFileExit);
                EXPECT_EQ(disk->tag[0].count, 0u);
                checked = true;
                t.PushKeyCode(kKeyEsc);
                break;
            }
            default:
                break;
        }
    });
    OpenFileWindowFromTree(ViewMode::kDirectory, false, false, 0);
    EXPECT_TRUE(checked) << vt->Dump();
    // The directory was read again when the window closed: only what is on the disk.
    EXPECT_FALSE(disk->root->stale);
    EXPECT_EQ(disk->root->FileCount(), 2u);
}

}  // namespace
