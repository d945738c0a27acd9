#include <filesystem>

#include "logging_fixture.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;

TEST_P(LoggingTest, RefreshAfterAnotherProgramChangedTheDirectories) {
    MakeStandardTree();
    drives.MakeFile('C', "Alpha/old/sub/f", "1234");
    DiskInfo* disk = Log(kLogFullDisk);
    SubdirInfo* alpha = Node(disk, "Alpha");
    ASSERT_EQ(disk->treeLineCount, 8u);
    ASSERT_EQ(disk->fileCount, 8u);
    SetRecordTag(Node(disk, "Alpha\\deep")->files[0], 0, true, nullptr);
    // Two new directories, one removed (with its subtree and files).
    drives.MakeDir('C', "Alpha/zz new");
    drives.MakeDir('C', "Alpha/Bnew");
    fs::remove_all(drives.Host('C', "Alpha/old"));

    EXPECT_EQ(RefreshSubdirectories(alpha), 1);
    ExpectTreeRules(disk);
    EXPECT_EQ(Tree(disk),
              (std::vector<std::string>{".config", "Alpha", "Alpha\\Bnew", "Alpha\\deep",
                                        "Alpha\\deep\\deeper", "Alpha\\zz new", "beta gamma",
                                        "\xC3\x9Cn\xC3\xAF.d"}));
    EXPECT_EQ(disk->treeLineCount, 8u);
    SubdirInfo* added = Node(disk, "Alpha\\Bnew");
    EXPECT_TRUE(added->shown);
    EXPECT_FALSE(added->expanded);
    EXPECT_FALSE(added->filesRead);
    // The rest keeps its files and tags; the removed branch's files left the counters.
    EXPECT_EQ(disk->fileCount, 7u);
    EXPECT_TRUE(Node(disk, "Alpha\\deep")->filesRead);
    EXPECT_EQ(disk->tag[0].count, 1u);
    ExpectCountersAdd(disk);

    // A directory that is gone itself.
    fs::remove_all(drives.Host('C', "beta gamma"));
    EXPECT_EQ(RefreshSubdirectories(Node(disk, "beta gamma")), 0);
}

TEST_P(LoggingTest, LookupPathLogsTheMissingLevels) {
    MakeStandardTree();
    DiskInfo* disk = Log(kLogRootOnly);
    ASSERT_TRUE(disk->root->filesRead);
    gLogSettings.treeWindowRows = 3;
    uint32_t top = 0, row = 0;
    gTree.highlightBarRow = 1;
    SubdirInfo* node = LookupPath("c:\\ALPHA\\Deep\\", &top, &row);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->FullPath(), "C:\\Alpha\\deep");
    EXPECT_EQ(gTree.psiCurrent, node);
    EXPECT_TRUE(node->filesRead);
    EXPECT_EQ(node->FileCount(), 1u);
    EXPECT_TRUE(Node(disk, "Alpha")->expanded);
    EXPECT_TRUE(node->expanded);
    EXPECT_NE(Node(disk, "Alpha\\deep\\deeper"), nullptr);
    // Not the full-disk method: the root's files were let go.
    EXPECT_FALSE(disk->root->filesRead);
    ExpectCountersAdd(disk);
    ExpectTreeRules(disk);
    // Lines: root, .config, Alpha, deep, ... ; deep is line 3 of a three-row window.
    EXPECT_EQ(disk->treeTop[0] + disk->treeRow[0], 3u);
    EXPECT_EQ(disk->treeRow[0], 2u);
    EXPECT_EQ(top, 0u);
    EXPECT_EQ(row, 1u);

    // A missing component stops at the last directory found; a leading "\" is the current
    // drive.
    node = LookupPath("\\Alpha\\nothing\\more", nullptr, nullptr);
    EXPECT_EQ(node->FullPath(), "C:\\Alpha");
    EXPECT_EQ(LookupPath("", nullptr, nullptr), nullptr);
    // Only a drive: its root when the root's files are read.
    EXPECT_EQ(LookupPath("C:", nullptr, nullptr), nullptr);
    ReadDirFiles(disk, disk->root);
    EXPECT_EQ(LookupPath("c:\\", nullptr, nullptr), disk->root);
}

TEST_P(LoggingTest, FindPathNodeExactAndNearest) {
    MakeStandardTree();
    DiskInfo* disk = Log(kLogTreeOnly);
    uint32_t index = 0;
    SubdirInfo* deep = FindPathNode("c:\\alpha\\DEEP", &index, true);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep, Node(disk, "Alpha\\deep"));
    EXPECT_EQ(index, 3u);  // root, .config, Alpha, deep
    EXPECT_EQ(FindPathNode("C:\\Alpha\\deep\\gone\\x", &index, true), nullptr);
    EXPECT_EQ(FindPathNode("C:\\Alpha\\deep\\gone\\x", &index, false), deep);
    EXPECT_EQ(FindPathNode("C:\\nowhere", &index, false), disk->root);
    EXPECT_EQ(FindPathNode("D:\\Alpha", &index, false), nullptr);
}

TEST_P(LoggingTest, DirtyDrivesReReadTheirStaleDirectoriesKeepingTags) {
    MakeStandardTree();
    DiskInfo* disk = Log(kLogFullDisk);
    SubdirInfo* alpha = Node(disk, "Alpha");
    SetRecordTag(alpha->files[0], 1, true, nullptr);  // x.c in pane 1
    drives.MakeFile('C', "Alpha/new.c", "123456");
    drives.MakeDir('C', "beta gamma/inside");
    alpha->stale = true;
    SubdirInfo* beta = Node(disk, "beta gamma");
    beta->expanded = false;
    beta->stale = true;
    disk->dirty = true;
    RefreshDirtyDisks();
    EXPECT_FALSE(disk->dirty);
    EXPECT_FALSE(alpha->stale);
    EXPECT_EQ(alpha->FileCount(), 2u);
    EXPECT_EQ(alpha->Tag(1).count, 1u);
    EXPECT_EQ(disk->tag[1].count, 1u);
    EXPECT_TRUE(beta->expanded);
    EXPECT_NE(Node(disk, "beta gamma\\inside"), nullptr);
    ExpectCountersAdd(disk);
    ExpectTreeRules(disk);
}

}  // namespace
