/*
 * Exercises copying, moving, deleting, attributes, whole-file access and volume queries on
 * temporary drives C and D. Most tests prepare files through the host, act through DOS paths, and
 * look at the host again, so a result is checked by a way other than the code under test. Two
 * rules run through them: names are found without regard to case though the host keeps case, and a
 * refused operation leaves existing files as they were. Some tests arm FaultInjector, whose state
 * is shared by the process, and reset it themselves because the fixture does not.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/walk.h"
#include "support/temp_drive.h"

namespace {

class FileOpsTest : public ::testing::Test {
  protected:
    TempDrives drives{"CD"};
};

TEST_F(FileOpsTest, CopyKeepsTimesModeAndAttributes) {
    drives.MakeFile('C', "src/a.txt", "hello");
    std::string host = drives.Host('C', "src/a.txt");
    // A mode unlike the usual 0644, so that it can only come from the source.
    ASSERT_EQ(chmod(host.c_str(), 0640), 0);
    ASSERT_EQ(SetPathAttributes("C:\\src\\a.txt", kAttrHidden | kAttrArchive), kNoError);
    // A packed DOS date: day 1, month 2 from bit 5, years since 1980 from bit 9. Here 1 + 64 +
    // 15360 = 15425, the first of February 2010, far enough from today to show that the copy did
    // not get a new time.
    PackedDateTime stamp{static_cast<uint16_t>(1 | 2 << 5 | 30 << 9), 0};
    ASSERT_EQ(SetPathDateTime("C:\\src\\a.txt", stamp), kNoError);
    drives.MakeDir('D', "Dest");
    // Source and target directory are found in the wrong case, while the new file takes its name
    // as written.
    ASSERT_EQ(CopyFile("C:\\SRC\\A.TXT", "D:\\DEST\\b.txt", false), kNoError);
    EXPECT_EQ(drives.ReadFile('D', "Dest/b.txt"), "hello");
    FileStatus st;
    ASSERT_EQ(QueryPathInfo("D:\\Dest\\b.txt", st), kNoError);
    EXPECT_EQ(st.lastWrite.date, stamp.date);
    EXPECT_EQ(st.attributes, kAttrHidden | kAttrArchive);
    struct stat hs;
    ASSERT_EQ(stat(drives.Host('D', "Dest/b.txt").c_str(), &hs), 0);
    EXPECT_EQ(hs.st_mode & 0777, 0640u);
}

TEST_F(FileOpsTest, CopyConflicts) {
    drives.MakeFile('C', "a", "new");
    drives.MakeFile('C', "b", "old");
    EXPECT_EQ(CopyFile("C:\\a", "C:\\b", false), kErrFileExists);
    EXPECT_EQ(drives.ReadFile('C', "b"), "old");
    EXPECT_EQ(CopyFile("C:\\a", "C:\\B", true), kNoError);  // the existing b, found without case
    EXPECT_EQ(drives.ReadFile('C', "b"), "new");
    EXPECT_FALSE(drives.Exists('C', "B"));
    // A finds the source itself. Opening it as an emptied target would destroy the data to be
    // copied.
    EXPECT_EQ(CopyFile("C:\\a", "C:\\A", true), kErrSharingViolation);
    // A hard link has another name but is the same file, so comparing paths is not enough to
    // notice it.
    ASSERT_EQ(link(drives.Host('C', "a").c_str(), drives.Host('C', "hard").c_str()), 0);
    EXPECT_EQ(CopyFile("C:\\a", "C:\\hard", true), kErrSharingViolation);
    EXPECT_EQ(drives.ReadFile('C', "a"), "new");
    EXPECT_EQ(CopyFile("C:\\missing", "C:\\x", false), kErrFileNotFound);
    EXPECT_EQ(CopyFile("C:\\a", "C:\\nodir\\x", false), kErrPathNotFound);
    ASSERT_EQ(SetPathAttributes("C:\\b", kAttrReadOnly), kNoError);
    // Permission to replace does not override the read-only attribute.
    EXPECT_EQ(CopyFile("C:\\a", "C:\\b", true), kErrAccessDenied);
    drives.MakeDir('C', "dir");
    EXPECT_EQ(CopyFile("C:\\dir", "C:\\dir2", false), kErrAccessDenied);
}

TEST_F(FileOpsTest, MoveNeverReplaces) {
    drives.MakeFile('C', "one", "1");
    drives.MakeFile('C', "two", "2");
    EXPECT_EQ(MovePath("C:\\one", "C:\\two"), kErrFileExists);
    // The host would allow TWO beside two, so the check for a taken name must ignore case itself.
    EXPECT_EQ(MovePath("C:\\one", "C:\\TWO"), kErrFileExists);
    EXPECT_EQ(drives.ReadFile('C', "two"), "2");
    EXPECT_EQ(MovePath("C:\\one", "C:\\ONE"), kNoError);  // a change of case only
    EXPECT_TRUE(drives.Exists('C', "ONE"));
    EXPECT_FALSE(drives.Exists('C', "one"));
    drives.MakeFile('C', "tree/x/y", "deep");
    // A directory moves with everything below it.
    EXPECT_EQ(MovePath("C:\\tree", "C:\\moved"), kNoError);
    EXPECT_EQ(drives.ReadFile('C', "moved/x/y"), "deep");
    EXPECT_EQ(MovePath("C:\\missing", "C:\\z"), kErrFileNotFound);
    // A missing source is file not found, while a missing directory of the target is path not
    // found.
    EXPECT_EQ(MovePath("C:\\ONE", "C:\\nodir\\z"), kErrPathNotFound);
}

TEST_F(FileOpsTest, DirectoriesAndDeletion) {
    EXPECT_EQ(CreateDir("C:\\New"), kNoError);
    // New is already there under another case, and for directories that is access denied, not file
    // exists.
    EXPECT_EQ(CreateDir("C:\\NEW"), kErrAccessDenied);
    EXPECT_EQ(CreateDir("C:\\a\\b"), kErrPathNotFound);
    drives.MakeFile('C', "New/f", "");
    // Still holds f. It can go only after the file is deleted below.
    EXPECT_EQ(DeleteDir("C:\\new"), kErrAccessDenied);
    // DeleteFile does not take directories, whatever they hold.
    EXPECT_EQ(DeleteFile("C:\\new"), kErrAccessDenied);
    EXPECT_EQ(DeleteFile("C:\\NEW\\F"), kNoError);
    EXPECT_EQ(DeleteFile("C:\\NEW\\F"), kErrFileNotFound);
    EXPECT_EQ(DeleteFile("C:\\nodir\\f"), kErrPathNotFound);
    EXPECT_EQ(DeleteDir("C:\\new"), kNoError);
    EXPECT_FALSE(drives.Exists('C', "New"));
}

TEST_F(FileOpsTest, FilesReadWriteAndReplace) {
    drives.MakeDir('C', "cfg");
    EXPECT_EQ(WriteFileReplacing("C:\\cfg\\VORPAK.INI", "first"), kNoError);
    EXPECT_EQ(WriteFileReplacing("C:\\cfg\\VORPAK.INI", "second"), kNoError);
    std::string text;
    EXPECT_EQ(ReadWholeFile("C:\\CFG\\vorpak.ini", text), kNoError);
    EXPECT_EQ(text, "second");
    File file;
    EXPECT_EQ(file.Open("C:\\cfg\\VORPAK.INI", OpenMode::kCreateNew), kErrFileExists);
    EXPECT_EQ(file.Open("C:\\cfg\\none", OpenMode::kRead), kErrFileNotFound);
    // Open takes a host path as well as one with a drive letter.
    EXPECT_EQ(file.Open(drives.Host('C', "cfg/VORPAK.INI"), OpenMode::kRead), kNoError);
    char buf[3];
    size_t done = 0;
    // Offset 2 of "second" is the c, so three bytes give "con". The buffer has no terminator,
    // hence the string built from done.
    EXPECT_EQ(file.ReadAt(2, buf, 3, done), kNoError);
    EXPECT_EQ(std::string(buf, done), "con");
}

TEST_F(FileOpsTest, FilesOpenedInAnOpenDirectory) {
    drives.MakeFile('C', "dir/plain.txt", "plain");
    drives.MakeFile('C', "dir/back\\slash", "shown");
    drives.MakeDir('C', "dir/sub");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo(drives.Host('C', "dir/fifo").c_str(), 0600), 0);
    WalkDirectory dir;
    ASSERT_EQ(dir.Open("C:\\DIR"), kNoError);
    File file;
    uint64_t size = 0;
    char buf[8];
    size_t done = 0;
    ASSERT_EQ(file.OpenIn(dir, "plain.txt"), kNoError);
    EXPECT_TRUE(file.OpenedSize(size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(file.Read(buf, sizeof buf, done), kNoError);
    EXPECT_EQ(std::string(buf, done), "plain");
    // A name as the walk shows it, a backslash as U+29F5.
    ASSERT_EQ(file.OpenIn(dir, "back\u29F5slash"), kNoError);
    EXPECT_EQ(file.Read(buf, sizeof buf, done), kNoError);
    EXPECT_EQ(std::string(buf, done), "shown");
    // Only plain files, never waiting for a writer; nothing beyond the directory.
    EXPECT_EQ(file.OpenIn(dir, "fifo"), kErrAccessDenied);
    EXPECT_EQ(file.OpenIn(dir, "sub"), kErrAccessDenied);
    EXPECT_EQ(file.OpenIn(dir, "none"), kErrFileNotFound);
    // The path would lead back to a file that exists, but OpenIn takes a single name, not a path.
    EXPECT_EQ(file.OpenIn(dir, "sub/../plain.txt"), kErrFileNotFound);
    // After a failed OpenIn the file opened before it no longer answers for its size.
    EXPECT_FALSE(file.OpenedSize(size));
    // Counted as every open for reading is.
    FaultInjector::FailNth(1, EIO);
    EXPECT_NE(file.OpenIn(dir, "plain.txt"), kNoError);
    FaultInjector::Reset();
}

TEST_F(FileOpsTest, VolumeQueries) {
    VolumeInfo info;
    ASSERT_EQ(QueryVolume('C', info), kNoError);
    EXPECT_NE(info.serial, 0u);
    EXPECT_EQ(info.bytesPerSector, 512u);
    EXPECT_GT(info.totalClusters, 0u);
    EXPECT_LE(info.freeClusters, info.totalClusters);
    AttachInfo attach;
    ASSERT_EQ(QueryAttachment('C', attach), kNoError);
    EXPECT_FALSE(attach.fileSystemName.empty());
    // Only C and D were set up, so Q is no drive.
    EXPECT_EQ(QueryVolume('Q', info), kErrInvalidDrive);
}

}  // namespace

namespace {

TEST_F(FileOpsTest, StoredAttributesFollowMovesAndCopies) {
    drives.MakeFile('C', "a/secret", "s");
    drives.MakeDir('C', "b");
    drives.MakeDir('D', "c");
    // The host's mode bits cannot express hidden and system, so these are stored beside the file
    // and have to be carried along by moves and copies.
    ASSERT_EQ(SetPathAttributes("C:\\a\\secret", kAttrHidden | kAttrSystem), kNoError);
    ASSERT_EQ(MovePath("C:\\a\\secret", "C:\\b\\secret"), kNoError);
    FileStatus st;
    ASSERT_EQ(QueryPathInfo("C:\\b\\secret", st), kNoError);
    EXPECT_EQ(st.attributes, kAttrHidden | kAttrSystem);
    ASSERT_EQ(CopyFile("C:\\b\\secret", "D:\\c\\copy", false), kNoError);
    FindHandle handle;
    FindEntry entry;
    // A directory listing must show the stored attributes too, not only a query of the single
    // path.
    ASSERT_EQ(FindFirst("D:\\c\\*", kFindFilesOnly, handle, entry), kNoError);
    EXPECT_EQ(entry.status.attributes, kAttrHidden | kAttrSystem);
    // Back to the defaults: the stored value goes.
    ASSERT_EQ(SetPathAttributes("D:\\c\\copy", kAttrArchive), kNoError);
    ASSERT_EQ(QueryPathInfo("D:\\c\\copy", st), kNoError);
    EXPECT_EQ(st.attributes, kAttrArchive);
}

}  // namespace

namespace {

// A change of attributes is all or nothing: when the stored bits cannot be written after the
// write bits were changed, the write bits go back.
TEST_F(FileOpsTest, AFailedAttributeChangeLeavesTheFileAsItWas) {
    drives.MakeFile('C', "f", "x");
    const std::string host = drives.Host('C', "f");
    ASSERT_EQ(chmod(host.c_str(), 0644), 0);
    // A first, successful run counts the calls that can fail, so the loop below strikes each of
    // them in turn without knowing how many there are.
    FaultInjector::CountCalls();
    ASSERT_EQ(SetPathAttributes("C:\\f", kAttrReadOnly | kAttrHidden), kNoError);
    const int calls = FaultInjector::Calls();
    FaultInjector::Reset();
    ASSERT_EQ(SetPathAttributes("C:\\f", kAttrArchive), kNoError);
    // The run that counted had made the file read-only, so the starting mode is set again before
    // the failures begin.
    ASSERT_EQ(chmod(host.c_str(), 0644), 0);
    for (int n = 1; n <= calls; ++n) {
        FaultInjector::FailNth(n, EIO);
        EXPECT_NE(SetPathAttributes("C:\\f", kAttrReadOnly | kAttrHidden), kNoError) << n;
        // Disarmed before the checks, so that no fault can strike their own queries.
        FaultInjector::Reset();
        FileStatus st;
        ASSERT_EQ(QueryPathInfo("C:\\f", st), kNoError);
        EXPECT_EQ(st.attributes, kAttrArchive) << n;
        struct stat hs;
        ASSERT_EQ(stat(host.c_str(), &hs), 0);
        // A mode of 0444 here would mean that the write bits were taken away and not given back.
        EXPECT_EQ(hs.st_mode & 0777, 0644u) << n;
    }
}

// A change of case never takes the name of another file, and works for the file itself.
TEST_F(FileOpsTest, ACaseOnlyRenameKeepsOtherFiles) {
    drives.MakeFile('C', "readme.txt", "mine");
    drives.MakeFile('C', "Other.txt", "other");
    // The name differs from Other.txt by case only, but belongs to another file, so this is a
    // conflict and not a change of case.
    EXPECT_EQ(MovePath("C:\\readme.txt", "C:\\OTHER.TXT"), kErrFileExists);
    EXPECT_EQ(MovePath("C:\\readme.txt", "C:\\Other.txt"), kErrFileExists);
    EXPECT_EQ(drives.ReadFile('C', "Other.txt"), "other");
    // Here the entry found for the new name is the source itself, so the rename goes ahead.
    EXPECT_EQ(MovePath("C:\\readme.txt", "C:\\README.TXT"), kNoError);
    EXPECT_EQ(drives.ReadFile('C', "README.TXT"), "mine");
    EXPECT_FALSE(drives.Exists('C', "readme.txt"));
    EXPECT_EQ(MovePath("C:\\README.TXT", "C:\\README.TXT"), kNoError);  // nothing to change
    EXPECT_EQ(drives.ReadFile('C', "README.TXT"), "mine");
}

}  // namespace
