// The file operations' keys of the file window, through the file loop on a temporary drive:
// c copies and re-reads, m moves and keeps the list, Ctrl+C and Ctrl+M work on the tagged
// files, and a move that empties the list closes the window.

#include "manager/fileloop/file_loop.h"
#include "manager/fileops/fileops_fixture.h"

namespace {

constexpr int kRow1 = 22, kRow3 = 24;

class FileOpKeysTest : public FileOpsTest {
  protected:
    void SetUp() override {
        FileOpsTest::SetUp();
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) drives.MakeFile('C', name, name);
        drives.MakeDir('C', "SUB");
        disk = Log('C');
        gTree.psiCurrent = disk->root;
        DrawMainFrame(false, true);
    }
    void Destination(std::string_view dest, std::initializer_list<int> more = {}) {
        Keys({kKeyEnter, kKeyCtrlBackspace});
        Type(dest);
        Keys({kKeyEnter});
        for (int k : more) Keys({k});
    }
    DiskInfo* disk = nullptr;
};

TEST_F(FileOpKeysTest, CopyAndMoveKeysKeepTheWindowTheListAndTheTreeInStep) {
    Keys({'c'});
    Destination("C:\\SUB");
    WhenIdle([&] {
        // Copied, the directory read again ("$"), the bar back.
        EXPECT_EQ(drives.ReadFile('C', "SUB/a.txt"), "a.txt");
        EXPECT_EQ(CurrentFileCount(), 3u);
        EXPECT_EQ(Row(kRow1).substr(0, 4), "FILE") << vt->Dump();
        Keys({'m'});
        Destination("SUB", {'y'});  // the copy made just now is replaced
    });
    WhenIdle([&] {
        EXPECT_FALSE(drives.Exists('C', "a.txt"));
        EXPECT_EQ(CurrentFileCount(), 2u);
        EXPECT_EQ(EntryName(*Pane().fileList.entries[Pane().cursor]), "b.txt");
        EXPECT_EQ(vt->Text(2, 2, 1), "b");
        EXPECT_EQ(disk->root->FileCount(), 2u);
        Keys({kKeyCtrlT, kKeyCtrlC});
        Destination("C:\\SUB", {'e'});  // nEver replace: b and c are new there
    });
    WhenIdle([&] {
        EXPECT_EQ(drives.ReadFile('C', "SUB/b.txt"), "b.txt");
        EXPECT_EQ(drives.ReadFile('C', "SUB/c.txt"), "c.txt");
        EXPECT_EQ(Pane().cursor, 0);
        for (const FileEntry* e : Pane().fileList.entries)
            EXPECT_FALSE(e->flags[0] & kSecondTagBit) << EntryName(*e);
        EXPECT_EQ(Row(kRow1).substr(0, 4), "FILE");
        Keys({kKeyCtrlM});
        Destination("C:\\SUB", {'y'});
    });
    // The move empties the list: the window closes, and the directories are read again.
    OpenFileWindowFromTree(ViewMode::kDirectory, false, false, 0);
    EXPECT_EQ(disk->root->FileCount(), 0u);
    SubdirInfo* sub = Node("C:\\SUB");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->FileCount(), 3u);
    EXPECT_EQ(disk->tag[0].count, 0u);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(drives.ReadFile('C', std::string("SUB/") + name), name);
    ExpectCountersAgree(disk);
}

TEST_F(FileOpKeysTest, TaggedCommandsWithoutTagsShowTheMessage) {
    Keys({kKeyCtrlC});
    std::string message;
    WhenIdle([&] {
        message = Row(kRow3);
        Keys({kKeyEnter, kKeyEsc});
    });
    OpenFileWindowFromTree(ViewMode::kDirectory, false, false, 0);
    EXPECT_EQ(message.substr(0, 48), "Error: There are no tagged files to operate with");
    EXPECT_FALSE(drives.Exists('C', "SUB/a.txt"));
}

}  // namespace
