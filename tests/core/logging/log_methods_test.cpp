#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "logging_fixture.h"
#include "platform/fs.h"

namespace {

const std::vector<std::string> kWholeTree = {
    ".config", "Alpha", "Alpha\\deep", "Alpha\\deep\\deeper", "beta gamma", "\xC3\x9Cn\xC3\xAF.d"};
const std::vector<std::string> kTopLevel = {".config", "Alpha", "beta gamma",
                                            "\xC3\x9Cn\xC3\xAF.d"};

struct MethodCase {
    int method;
    bool rootFiles;
    std::vector<std::string> tree;
    uint32_t files;  // records held for the drive
    uint64_t bytes;
    bool expanded;  // Alpha's children are known
};

TEST_P(LoggingTest, EachMethodLogsItsTreeAndCounters) {
    MakeStandardTree();
    const MethodCase cases[] = {
        {kLogRootOnly, true, kTopLevel, 2, 7, false},
        {kLogRootOnly, false, kTopLevel, 0, 0, false},
        {kLogTreeOnly, true, kWholeTree, 0, 0, true},
        {kLogFullDisk, false, kWholeTree, 7, 20, true},
    };
    for (const MethodCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " root files " << c.rootFiles);
        ResetModel();
        gLogSettings.logFilesInRoot = c.rootFiles;
        DiskInfo* disk = Log(c.method);
        ExpectTreeRules(disk);
        EXPECT_EQ(Tree(disk), c.tree);
        EXPECT_EQ(disk->treeLineCount, c.tree.size());
        EXPECT_EQ(disk->fileCount, c.files);
        EXPECT_EQ(disk->fileBytes, c.bytes);
        EXPECT_EQ(disk->slackSpace, c.method == kLogFullDisk ? 1u : 0u);
        EXPECT_TRUE(disk->root->expanded && disk->root->shown);
        SubdirInfo* alpha = Node(disk, "Alpha");
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->expanded, c.expanded);
        EXPECT_TRUE(alpha->shown);
        EXPECT_EQ(alpha->filesRead, c.method == kLogFullDisk);
        ExpectCountersAdd(disk);
        // The walk ends with the drive's root current.
        EXPECT_EQ(QueryCurrentDisk(), 'C');
        std::string current;
        ASSERT_EQ(QueryCurrentDir('C', current), kNoError);
        EXPECT_EQ(current, "");
    }
}

// The drive's allocated bytes: what its files take on the disk (st_blocks), summed as the full
// log reads them, by every walk; any other log method starts the total again.
TEST_P(LoggingTest, FullLogSumsTheFilesAllocatedBytes) {
    MakeStandardTree();
    drives.MakeFile('C', "Alpha/big", std::string(100000, 'b'));
    uint64_t expected = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(drives.Host('C'))) {
        struct stat st;
        ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
        if (!S_ISDIR(st.st_mode)) expected += static_cast<uint64_t>(st.st_blocks) * 512;
    }
    DiskInfo* disk = Log(kLogFullDisk);
    EXPECT_EQ(disk->allocatedBytes.load(), expected);
    EXPECT_GE(disk->allocatedBytes.load(), 100000u);
    ResetModel();
    disk = Log(kLogTreeOnly);
    EXPECT_EQ(disk->allocatedBytes.load(), 0u);
}

TEST_P(LoggingTest, FullLogFillsRecordsInNameOrder) {
    MakeStandardTree();
    DiskInfo* disk = Log(kLogFullDisk);
    SubdirInfo* root = disk->root;
    ASSERT_EQ(root->files.size(), 2u);
    EXPECT_STREQ(root->files[0].LongName(), "a long root name.text");
    EXPECT_EQ(std::string(root->files[1].DisplayName().data()), "root1   .txt");
    EXPECT_EQ(root->files[1].size, 5u);
    EXPECT_TRUE(root->files[1].attributes & kAttrArchive);
    EXPECT_FALSE(root->files[1].attributes & kAttrDirectory);
    // Two-digit years: a file written now is in the 2000s, stored as year - 2000.
    EXPECT_LT(root->files[1].date >> 9, 80);
    EXPECT_EQ(root->files[1].flags[0], kMatchBit);
    EXPECT_EQ(root->files[1].flags[1], kMatchBit);
    EXPECT_EQ(disk->match[0].count, 7u);
    SubdirInfo* dot = Node(disk, ".config");
    EXPECT_TRUE(dot->attributes & kAttrHidden);
    EXPECT_EQ(dot->FileCount(), 1u);
    // Names: the directory's own name points into its path.
    SubdirInfo* deeper = Node(disk, "Alpha\\deep\\deeper");
    EXPECT_EQ(deeper->name(), "deeper");
    EXPECT_EQ(deeper->level, 3u);
    EXPECT_EQ(deeper->FileCount(), 1u);
}

TEST_P(LoggingTest, HiddenAndSystemDirectoriesAreLeftOutWithTheSetting) {
    MakeStandardTree();
    // A stored hidden bit on a normal name hides it (and everything below) too.
    ASSERT_EQ(SetPathAttributes("C:\\Alpha\\deep", kAttrHidden), kNoError);
    gLogSettings.hideSystemHidden = true;
    DiskInfo* disk = Log(kLogFullDisk);
    EXPECT_EQ(Tree(disk), (std::vector<std::string>{"Alpha", "beta gamma", "\xC3\x9Cn\xC3\xAF.d"}));
    EXPECT_EQ(disk->treeLineCount, 3u);
    EXPECT_EQ(disk->fileCount, 4u);  // root 2, Alpha 1, Üni.d 1
    EXPECT_EQ(disk->fileBytes, 12u);
    ExpectCountersAdd(disk);

    gLogSettings.hideSystemHidden = false;
    ResetModel();
    disk = Log(kLogTreeOnly);
    EXPECT_EQ(Tree(disk), kWholeTree);
    EXPECT_TRUE(Node(disk, "Alpha\\deep")->attributes & kAttrHidden);
}

TEST_P(LoggingTest, LinksAreFilesAndNeverDescended) {
    MakeStandardTree();
    std::filesystem::create_directory_symlink(drives.Host('C', "Alpha"), drives.Host('C', "link"));
    DiskInfo* disk = Log(kLogFullDisk);
    EXPECT_EQ(Tree(disk), kWholeTree);
    bool listed = false;
    for (const FileEntry& e : disk->root->files)
        listed |= std::string(e.DisplayName().data()).rfind("link", 0) == 0;
    EXPECT_TRUE(listed);
    ResetModel();
    disk = Log(kLogTreeOnly);
    EXPECT_EQ(Tree(disk), kWholeTree);
}

TEST_P(LoggingTest, EscDuringFullLogContinuesOrAbandons) {
    MakeStandardTree();
    // Continue: the same tree as without the interruption.
    gScript.escAtPeek = 3;
    gScript.keys = {'x', 'C'};  // other keys are ignored
    DiskInfo* disk = Log(kLogFullDisk);
    EXPECT_EQ(gScript.interruptBars, 1);
    EXPECT_EQ(Tree(disk), kWholeTree);
    EXPECT_EQ(disk->fileCount, 7u);

    // Abandon: the root stays, empty, and every counter of the drive is zero.
    ResetModel();
    gScript.peeks = 0;
    gScript.keys = {kLogKeyEsc};
    gLogSettings.logMethod = kLogFullDisk;
    disk = AddDisk('C', true, nullptr);
    EXPECT_EQ(LogDisk(true), 0);
    ASSERT_NE(disk->root, nullptr);
    EXPECT_EQ(disk->root->firstChild, nullptr);
    EXPECT_EQ(disk->treeLineCount, 0u);
    EXPECT_EQ(disk->fileCount, 0u);
    EXPECT_EQ(disk->fileBytes, 0u);
    EXPECT_EQ(disk->match[0].count + disk->match[1].count, 0u);
    EXPECT_EQ(disk->slackSpace, 0u);
    EXPECT_FALSE(disk->root->filesRead);

    // Q: the walk unwinds (stat threads ended), then the quit hook runs once; without a
    // hook the walk just ends like an abandon.
    ResetModel();
    gScript.peeks = 0;
    gScript.keys = {'Q'};
    gLogUi.quitProgram = [] { ++gScript.quits; };
    disk = AddDisk('C', true, nullptr);
    EXPECT_EQ(LogDisk(false), 0);
    EXPECT_TRUE(gLogState.quitRequested);
    EXPECT_EQ(gScript.quits, 1);
}

TEST_P(LoggingTest, UnreadableDirectoriesGoThroughTheErrorBox) {
    MakeStandardTree();
    drives.MakeFile('C', "locked/inner/f", "1");
    drives.MakeFile('C', "shut/g", "1");
    chmod(drives.Host('C', "locked").c_str(), 0);
    chmod(drives.Host('C', "shut").c_str(), 0);
    AsUnprivileged(drives.Root(), [&] {
        // Tree only: "Skip all errors" keeps the directory without children and skips the
        // next error of the same code without asking.
        gScript.boxAnswers = {kLogAnswerSkip};
        DiskInfo* disk = Log(kLogTreeOnly);
        ASSERT_EQ(gScript.boxPaths.size(), 1u);  // the second denial is skipped unasked
        SubdirInfo* locked = Node(disk, "locked");
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(locked->firstChild, nullptr);
        EXPECT_NE(Node(disk, "shut"), nullptr);
        EXPECT_NE(Node(disk, "Alpha\\deep\\deeper"), nullptr);

        // Cancel abandons the whole log.
        ResetModel();
        gScript.boxPaths.clear();
        gScript.boxAnswers = {kLogAnswerCancel};
        gLogSettings.logMethod = kLogTreeOnly;
        disk = AddDisk('C', true, nullptr);
        EXPECT_EQ(LogDisk(false), 0);
        EXPECT_EQ(disk->root->firstChild, nullptr);

        // Full disk: reading the files is reported, the directory is kept unread and not
        // descended, the rest is logged.
        ResetModel();
        gScript.boxPaths.clear();
        disk = Log(kLogFullDisk);
        EXPECT_EQ(gScript.reported.size(), 2u);
        EXPECT_TRUE(gScript.boxPaths.empty());
        locked = Node(disk, "locked");
        ASSERT_NE(locked, nullptr);
        EXPECT_FALSE(locked->filesRead);
        EXPECT_EQ(locked->firstChild, nullptr);
        EXPECT_EQ(disk->fileCount, 7u);
        ExpectCountersAdd(disk);
    });
}

TEST_P(LoggingTest, LogBelowAndBranchFull) {
    MakeStandardTree();
    DiskInfo* disk = Log(kLogRootOnly);
    SubdirInfo* alpha = Node(disk, "Alpha");
    ASSERT_EQ(LogBelow(kLogOneLevel, alpha), 1);
    EXPECT_TRUE(alpha->expanded);
    EXPECT_EQ(Tree(disk), (std::vector<std::string>{".config", "Alpha", "Alpha\\deep", "beta gamma",
                                                    "\xC3\x9Cn\xC3\xAF.d"}));
    EXPECT_EQ(disk->treeLineCount, 5u);
    EXPECT_FALSE(Node(disk, "Alpha\\deep")->expanded);
    ExpectTreeRules(disk);

    // The branch with every file, the rest of the drive unchanged.
    gTree.psiCurrent = alpha;
    EXPECT_EQ(LogBranchFull(), 0);
    EXPECT_EQ(gLogSettings.logMethod, kLogRootOnly);
    EXPECT_TRUE(alpha->filesRead);
    EXPECT_TRUE(Node(disk, "Alpha\\deep\\deeper")->filesRead);
    EXPECT_EQ(disk->treeLineCount, 6u);
    EXPECT_EQ(disk->fileCount, 2u + 3u);  // the root's two and the branch's three
    ExpectTreeRules(disk);
    ExpectCountersAdd(disk);

    // At the root it is a full log of the drive, root files included.
    gLogSettings.logFilesInRoot = false;
    gTree.psiCurrent = disk->root;
    EXPECT_EQ(LogBranchFull(), 0);
    EXPECT_EQ(disk->fileCount, 7u);
    EXPECT_TRUE(disk->root->filesRead);
    EXPECT_FALSE(gLogSettings.logFilesInRoot);
    ExpectCountersAdd(disk);

    // Abandoned below a directory: its subtree and files are released.
    gScript.escAtPeek = gScript.peeks + 1;
    gScript.keys = {kLogKeyEsc};
    gTree.psiCurrent = Node(disk, "Alpha");
    EXPECT_EQ(LogBranchFull(), -1);
    alpha = Node(disk, "Alpha");
    EXPECT_EQ(alpha->firstChild, nullptr);
    EXPECT_FALSE(alpha->filesRead);
    ExpectTreeRules(disk);
    ExpectCountersAdd(disk);
}

TEST_P(LoggingTest, ReleasingWithTagsInOnePaneOnly) {
    MakeStandardTree();
    DiskInfo* disk = Log(kLogFullDisk);
    SubdirInfo* alpha = Node(disk, "Alpha");
    SubdirInfo* deep = Node(disk, "Alpha\\deep");
    SetRecordTag(disk->root->files[1], 0, true, nullptr);  // pane 0, outside the branch
    SetRecordTag(alpha->files[0], 1, true, nullptr);       // pane 1, inside
    SetRecordTag(deep->files[0], 1, true, nullptr);
    ASSERT_EQ(disk->tag[0].count, 1u);
    ASSERT_EQ(disk->tag[1].count, 2u);
    ReleaseFiles(deep, false);
    EXPECT_EQ(disk->tag[1].count, 1u);
    EXPECT_EQ(disk->tag[1].bytes, 3u);
    EXPECT_EQ(disk->tag[0].count, 1u);
    EXPECT_EQ(disk->tag[0].bytes, 5u);
    ReleaseDirectory(alpha);
    EXPECT_EQ(disk->tag[1].count, 0u);
    EXPECT_EQ(disk->tag[0].count, 1u);
    EXPECT_EQ(disk->tag[0].bytes, 5u);
    EXPECT_EQ(disk->slackSpace, 0u);
    EXPECT_EQ(alpha->firstChild, nullptr);
    EXPECT_EQ(disk->treeLineCount, 4u);
    ExpectCountersAdd(disk);
}

// Names holding "\\" are logged, counted and tagged like any other, shown with U+29F5.
TEST_P(LoggingTest, BackslashNamesAreLoggedCountedAndTagged) {
    drives.MakeFile('C', "one\\two/three\\four.txt", "1234");
    drives.MakeFile('C', "one\\two/deeper\\still/x", "12");
    drives.MakeFile('C', "plain/a\\b", "123");
    DiskInfo* disk = Log(kLogFullDisk);
    EXPECT_EQ(Tree(disk), (std::vector<std::string>{"one\u29F5two",
                                                    "one\u29F5two\\deeper\u29F5still", "plain"}));
    EXPECT_EQ(disk->fileCount, 3u);
    EXPECT_EQ(disk->fileBytes, 9u);
    SubdirInfo* one = Node(disk, "one\u29F5two");
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->files.size(), 1u);
    EXPECT_EQ(one->files[0].Name(), "three\u29F5four.txt");
    EXPECT_TRUE(SetRecordTag(one->files[0], 0, true, nullptr));
    EXPECT_EQ(disk->tag[0].count, 1u);
    EXPECT_EQ(disk->tag[0].bytes, 4u);
    ExpectCountersAdd(disk);
    // The files are read again through the shown name.
    SubdirInfo* deeper = Node(disk, "one\u29F5two\\deeper\u29F5still");
    ASSERT_NE(deeper, nullptr);
    ReleaseFiles(deeper, false);
    EXPECT_EQ(disk->fileCount, 2u);
    ReadDirFiles(disk, deeper);
    EXPECT_EQ(deeper->FileCount(), 1u);
    EXPECT_EQ(disk->fileCount, 3u);
    ExpectCountersAdd(disk);
}

TEST_P(LoggingTest, ChangedVolumeTurnsACommandIntoARelog) {
    MakeStandardTree();
    DiskInfo* disk = Log(kLogTreeOnly);
    ASSERT_NE(disk->volumeSerial, 0u);
    drives.MakeDir('C', "newcomer");
    // Same volume: nothing is logged again.
    EXPECT_EQ(RelogIfVolumeChanged(disk), 0);
    EXPECT_EQ(Node(disk, "newcomer"), nullptr);
    // The stored serial differs: the drive is logged again from its root.
    disk->volumeSerial ^= 0x5A5A5A5A;
    EXPECT_EQ(RelogIfVolumeChanged(disk), 1);
    EXPECT_NE(Node(disk, "newcomer"), nullptr);
    // A first query (serial 0) never counts as a change.
    disk->volumeSerial = 0;
    EXPECT_EQ(QueryVolume(disk), 0);
    EXPECT_NE(disk->volumeSerial, 0u);
    EXPECT_GT(disk->totalBytes, 0u);
    EXPECT_EQ(disk->usedBytes, disk->totalBytes - disk->freeBytes);

    VolumeInfo allocation;
    uint64_t freeBytes = 0;
    EXPECT_EQ(QueryFreeSpace('C', allocation, freeBytes), kNoError);
    // Free space moves while other programs write; the sum is the allocation's.
    EXPECT_EQ(freeBytes,
              allocation.freeClusters * allocation.sectorsPerCluster * allocation.bytesPerSector);
    EXPECT_GT(freeBytes, 0u);
    EXPECT_EQ(QueryDriveClass("C:\\"), kDriveLocal);
    EXPECT_EQ(QueryDriveClass("A:\\"), kDriveRemovable);
    EXPECT_EQ(QueryDriveClass("Q:\\"), static_cast<int>(kErrInvalidDrive));
}

TEST_P(LoggingTest, LogDriveMakesDrivesCurrent) {
    TempDrives two("CD");
    two.MakeDir('C', "c1");
    two.MakeDir('D', "d1");
    two.MakeDir('D', "d2");
    gLogUi.beep = [] { ++gScript.interruptBars; };
    EXPECT_EQ(LogDrive('q', false, false, true), 1);
    EXPECT_EQ(gScript.interruptBars, 1);
    EXPECT_EQ(LogDrive('c', false, false, true), 0);
    DiskInfo* c = gTree.pdiCurrent;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->driveLetter, 'C');
    EXPECT_EQ(c->treeLineCount, 1u);
    EXPECT_EQ(LogDrive('D', false, false, true), 0);
    EXPECT_EQ(gTree.diskCount, 2);
    EXPECT_EQ(gTree.pdiCurrent->driveLetter, 'D');
    EXPECT_EQ(gTree.pdiCurrent->treeLineCount, 2u);
    // Already logged: it just becomes current.
    EXPECT_EQ(LogDrive('C', false, false, true), 0);
    EXPECT_EQ(gTree.pdiCurrent, c);
    // An abandoned log of a relogged current drive gives 2; the drive stays.
    gScript.escAtPeek = gScript.peeks + 1;
    gScript.keys = {kLogKeyEsc};
    EXPECT_EQ(LogDrive('C', true, false, true), 2);
    EXPECT_EQ(gTree.diskCount, 2);
    // Releasing the others.
    EXPECT_EQ(LogDrive('D', true, true, true), 0);
    EXPECT_EQ(gTree.diskCount, 1);
    EXPECT_EQ(gTree.pdiCurrent->driveLetter, 'D');
}

TEST_P(LoggingTest, AbandonedNewDriveIsRemovedAgain) {
    TempDrives two("CD");
    two.MakeDir('D', "d1");
    ASSERT_EQ(LogDrive('C', false, false, true), 0);
    DiskInfo* c = gTree.pdiCurrent;
    gScript.escAtPeek = gScript.peeks + 1;
    gScript.keys = {kLogKeyEsc};
    EXPECT_EQ(LogDrive('D', false, false, true), 3);
    EXPECT_EQ(gTree.diskCount, 1);
    EXPECT_EQ(gTree.pdiCurrent, c);
    EXPECT_EQ(FindDisk('D'), nullptr);
}

}  // namespace

namespace {

// Paths, flags and counters of every node, to compare two logs of the same tree.
std::vector<std::string> Picture(DiskInfo* disk) {
    std::vector<std::string> out;
    for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) {
        std::string line = n->FullPath() + " " + std::to_string(n->FileCount()) + " " +
                           std::to_string(n->FileBytes()) + (n->expanded ? " e" : "") +
                           (n->filesRead ? " r" : "");
        for (const FileEntry& e : n->files) {
            line += ' ';
            line += EntryName(e);
        }
        out.push_back(line);
    }
    out.push_back(std::to_string(disk->treeLineCount) + " " + std::to_string(disk->fileCount));
    return out;
}

TEST_P(LoggingTest, ParallelStatPhaseBuildsTheSameModel) {
    MakeStandardTree();
    for (int i = 0; i < 30; ++i)
        drives.MakeFile('C', "wide/d" + std::to_string(i) + "/sub/f" + std::to_string(i), "abc");
    for (int method : {kLogTreeOnly, kLogFullDisk}) {
        SCOPED_TRACE(method);
        ResetModel();
        gLogSettings.statThreads = 0;
        std::vector<std::string> single = Picture(Log(method));
        ResetModel();
        gLogSettings.statThreads = 4;
        DiskInfo* disk = Log(method);
        EXPECT_EQ(Picture(disk), single);
        ExpectTreeRules(disk);
        ExpectCountersAdd(disk);
    }
    // Esc answered with Esc abandons as in the single-thread walk.
    ResetModel();
    gScript.peeks = 0;
    gScript.escAtPeek = 10;
    gScript.keys = {kLogKeyEsc};
    DiskInfo* disk = AddDisk('C', true, nullptr);
    EXPECT_EQ(LogDisk(false), 0);
    EXPECT_EQ(disk->fileCount, 0u);
    EXPECT_EQ(disk->root->firstChild, nullptr);
}

// Enough directories that the workers keep many read directories open for their children and
// open the rest by their paths: the model is the one-thread walk's either way.
TEST_P(LoggingTest, WideTreeLogsTheSameWithAndWithoutStatThreads) {
    for (int i = 0; i < 100; ++i) {
        const std::string top = "w" + std::to_string(i % 7) + "/d" + std::to_string(i);
        drives.MakeFile('C', top + "/sub/leaf/f" + std::to_string(i), std::string(i % 5, 'x'));
        drives.MakeFile('C', top + "/Z name " + std::to_string(i) + ".txt", "12");
    }
    for (int method : {kLogTreeOnly, kLogFullDisk}) {
        SCOPED_TRACE(method);
        ResetModel();
        gLogSettings.statThreads = 0;
        const std::vector<std::string> single = Picture(Log(method));
        for (int run = 0; run < 3; ++run) {
            ResetModel();
            gLogSettings.statThreads = 4;
            DiskInfo* disk = Log(method);
            ASSERT_EQ(Picture(disk), single);
            ExpectTreeRules(disk);
            ExpectCountersAdd(disk);
        }
    }
}

TEST_P(LoggingTest, ParallelStatPhaseAsksTheErrorBoxInWalkOrder) {
    MakeStandardTree();
    drives.MakeFile('C', "locked/inner/f", "1");
    chmod(drives.Host('C', "locked").c_str(), 0);
    gLogSettings.statThreads = 4;
    AsUnprivileged(drives.Root(), [&] {
        gScript.boxAnswers = {kLogAnswerRetry, kLogAnswerSkip};
        DiskInfo* disk = Log(kLogTreeOnly);
        EXPECT_EQ(gScript.boxPaths, (std::vector<std::string>{"C:\\locked", "C:\\locked"}));
        EXPECT_EQ(Node(disk, "locked")->firstChild, nullptr);
        EXPECT_NE(Node(disk, "Alpha\\deep\\deeper"), nullptr);
        ResetModel();
        disk = Log(kLogFullDisk);
        EXPECT_EQ(gScript.reported.size(), 1u);
        EXPECT_FALSE(Node(disk, "locked")->filesRead);
        EXPECT_EQ(disk->fileCount, 7u);
    });
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Walks, LoggingTest, ::testing::Values(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? std::string("StatThreads") : std::string("Single");
                         });
