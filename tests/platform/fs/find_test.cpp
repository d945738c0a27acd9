/*
 * Checks searches by drive path against real files on the host: which entries a mask and a pattern
 * let through, and the names, sizes, attributes and dates reported for them. The fixture builds
 * one small directory afresh for each of its tests, and Listing runs a whole search into a map
 * from name to attributes. Tests compare that map, or change an entry by its drive path and look
 * at the result from the drive side, the host side or both.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/fs.h"
#include "support/temp_drive.h"

namespace {

// Calls FindFirst, then FindNext until a call fails, and expects that failure to be
// kErrNoMoreFiles. A pattern that matches nothing thus gives an empty map, while a missing
// directory fails the test. Names are the keys, so the size counts distinct names.
std::map<std::string, uint16_t> Listing(const std::string& pattern, uint16_t mask,
                                        ErrorCode* first = nullptr) {
    std::map<std::string, uint16_t> out;
    FindHandle handle;
    FindEntry entry;
    ErrorCode rc = FindFirst(pattern, mask, handle, entry);
    if (first) *first = rc;
    while (rc == kNoError) {
        out[std::string(entry.name)] = entry.status.attributes;
        rc = FindNext(handle, entry);
    }
    EXPECT_EQ(rc, kErrNoMoreFiles);
    return out;
}

class FindTest : public ::testing::Test {
  protected:
    TempDrives drives{"C"};
    void SetUp() override {
        drives.MakeFile('C', "dir/a.txt", "12345");
        drives.MakeFile('C', "dir/B.C", "");
        drives.MakeFile('C', "dir/.hidden", "");
        drives.MakeDir('C', "dir/sub");
        drives.MakeDir('C', "dir/.git");
        drives.MakeFile('C', "dir/back\\slash", "");
        // The target is relative, so it resolves inside dir to the directory sub. Following the
        // link would therefore report a directory, which the attribute tests rule out.
        ASSERT_EQ(symlink("sub", drives.Host('C', "dir/link").c_str()), 0);
    }
};

TEST_F(FindTest, MaskLetsDirectoriesAndHiddenThrough) {
    auto all = Listing("C:\\DIR\\*", kFindWithDirectories);
    // Four plain files, one link and two directories make seven. DIR finds the host's dir without
    // regard to case.
    EXPECT_EQ(all.size(), 7u);  // never "." or ".."
    EXPECT_EQ(all["a.txt"], kAttrArchive);
    EXPECT_EQ(all[".hidden"], kAttrArchive | kAttrHidden);
    EXPECT_EQ(all["sub"], kAttrDirectory);
    EXPECT_EQ(all[".git"], kAttrDirectory | kAttrHidden);
    EXPECT_EQ(all["link"] & kAttrDirectory, 0);  // a link is a file, never a directory
    auto files = Listing("C:\\dir\\*.*", kFindFilesOnly);
    // The two directories drop out. "*.*" also takes names without a dot, such as link.
    EXPECT_EQ(files.size(), 5u);
    EXPECT_EQ(files.count("sub"), 0u);
    auto plain = Listing("C:\\dir\\*", 0);
    EXPECT_EQ(plain.size(), 4u);  // hidden ones need their bit in the mask
}

TEST_F(FindTest, PatternsAndDirectoryOnlySearch) {
    auto c = Listing("C:\\dir\\*.c", kFindFilesOnly);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c.begin()->first, "B.C");
    auto dirs = Listing("C:\\dir\\*", kFindWithDirectories | kFindMustBeDirectory);
    EXPECT_EQ(dirs.size(), 2u);
    EXPECT_TRUE(dirs.count("sub") && dirs.count(".git"));
}

TEST_F(FindTest, ReportsSizesAndErrors) {
    FindHandle handle;
    FindEntry entry;
    ASSERT_EQ(FindFirst("C:\\dir\\A.TXT", kFindFilesOnly, handle, entry), kNoError);
    EXPECT_EQ(entry.status.size, 5u);
    // Day and month count from 1 in a packed date, so a real date is not zero.
    EXPECT_NE(entry.status.lastWrite.date, 0);
    // An existing directory with no match is told apart from a missing one, and from a file used
    // as a directory.
    EXPECT_EQ(FindFirst("C:\\dir\\*.none", kFindFilesOnly, handle, entry), kErrNoMoreFiles);
    EXPECT_EQ(FindFirst("C:\\nope\\*", kFindFilesOnly, handle, entry), kErrPathNotFound);
    EXPECT_EQ(FindFirst("C:\\dir\\a.txt\\*", kFindFilesOnly, handle, entry), kErrPathNotFound);
}

TEST_F(FindTest, StoredAttributesOverrideTheDefaults) {
    ASSERT_EQ(SetPathAttributes("C:\\dir\\a.txt", kAttrHidden | kAttrSystem | kAttrReadOnly),
              kNoError);
    FileStatus st;
    ASSERT_EQ(QueryPathInfo("C:\\dir\\a.txt", st), kNoError);
    EXPECT_EQ(st.attributes, kAttrHidden | kAttrSystem | kAttrReadOnly);
    struct stat host;
    ASSERT_EQ(stat(drives.Host('C', "dir/a.txt").c_str(), &host), 0);
    // Read-only reaches the host too: the write bits of owner, group and others are all gone.
    EXPECT_EQ(host.st_mode & 0222, 0u);
    // This mask still lets hidden files through, so it is the missing system bit that keeps a.txt
    // out.
    auto plain = Listing("C:\\dir\\*", kFindFilesOnly & ~kAttrSystem);
    EXPECT_EQ(plain.count("a.txt"), 0u);
    // A dot name made visible keeps that even though its name says hidden.
    ASSERT_EQ(SetPathAttributes("C:\\dir\\.hidden", kAttrArchive), kNoError);
    ASSERT_EQ(QueryPathInfo("C:\\dir\\.hidden", st), kNoError);
    EXPECT_EQ(st.attributes, kAttrArchive);
    ASSERT_EQ(SetPathAttributes("C:\\dir\\a.txt", kAttrArchive), kNoError);
    ASSERT_EQ(QueryPathInfo("C:\\dir\\a.txt", st), kNoError);
    EXPECT_EQ(st.attributes, kAttrArchive);
    ASSERT_EQ(stat(drives.Host('C', "dir/a.txt").c_str(), &host), 0);
    // Dropping read-only must give write permission back; only the owner's bit is required.
    EXPECT_NE(host.st_mode & S_IWUSR, 0u);
}

TEST_F(FindTest, DateStampsRoundTrip) {
    // The date packs day, month and years since 1980, the time two-second units, minutes and
    // hours: this is 2005-04-03 09:30:20.
    PackedDateTime stamp{static_cast<uint16_t>(3 | 4 << 5 | 25 << 9),
                         static_cast<uint16_t>(10 | 30 << 5 | 9 << 11)};
    ASSERT_EQ(SetPathDateTime("C:\\dir\\B.C", stamp), kNoError);
    FileStatus st;
    ASSERT_EQ(QueryPathInfo("C:\\dir\\b.c", st), kNoError);
    EXPECT_EQ(st.lastWrite.date, stamp.date);
    EXPECT_EQ(st.lastWrite.time, stamp.time);
    EXPECT_EQ(SetPathDateTime("C:\\dir\\missing", stamp), kErrFileNotFound);
}

// Names holding "\\" show it as U+29F5 and are found, read and copied through that form.
TEST_F(FindTest, BackslashNamesAreShownAndTranslatedBack) {
    const std::string shown = "back\u29F5slash";
    drives.MakeFile('C', "dir/x\\y/f", "in a back\\slash directory");
    drives.MakeFile('C', "dir/real\u29F5name", "1");  // U+29F5 itself in a host name
    auto all = Listing("C:\\dir\\*", kFindWithDirectories);
    EXPECT_EQ(all.count(shown), 1u);
    EXPECT_EQ(all.count("back\\slash"), 0u);
    EXPECT_EQ(all["x\u29F5y"], kAttrDirectory);
    EXPECT_EQ(all.count("real\u29F5name"), 1u);
    // Three names now hold U+29F5, but only one of them has an s right after it.
    EXPECT_EQ(Listing("C:\\dir\\*\u29F5s*", kFindFilesOnly).size(), 1u);  // patterns see it too

    struct Case {
        const char* path;
        uint64_t size;
    };
    const Case cases[] = {
        {"C:\\dir\\back\u29F5slash", 0},
        {"C:\\DIR\\BACK\u29F5SLASH", 0},  // without regard to case
        {"C:\\dir\\x\u29F5y\\F", 25},
        {"C:\\dir\\real\u29F5name", 1},  // the exact name first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileStatus st;
        ASSERT_EQ(QueryPathInfo(c.path, st), kNoError);
        EXPECT_EQ(st.size, c.size);
    }
    std::string drivePath;
    ASSERT_TRUE(DrivePathFromHostPath(drives.Host('C', "dir/x\\y/f"), drivePath));
    EXPECT_EQ(drivePath, "C:\\dir\\x\u29F5y\\f");

    // A copy, and a directory made, take the host's name again.
    ASSERT_EQ(CopyFile("C:\\dir\\x\u29F5y\\f", "C:\\dir\\sub\\new\u29F5copy", false), kNoError);
    EXPECT_EQ(drives.ReadFile('C', "dir/sub/new\\copy"), "in a back\\slash directory");
    ASSERT_EQ(CreateDir("C:\\dir\\sub\\made\u29F5here"), kNoError);
    EXPECT_TRUE(drives.Exists('C', "dir/sub/made\\here"));
    EXPECT_EQ(DeleteFile("C:\\dir\\back\u29F5slash"), kNoError);
    EXPECT_FALSE(drives.Exists('C', "dir/back\\slash"));
}

TEST(FindLarge, EveryEntryOfABigDirectoryOnce) {
    TempDrives drives("C");
    for (int i = 0; i < 3000; ++i) drives.MakeFile('C', "big/f" + std::to_string(i), "");
    // Listing merges equal names, so 3000 means that none of f0 to f2999 was lost.
    auto all = Listing("C:\\big\\*", kFindFilesOnly);
    EXPECT_EQ(all.size(), 3000u);
}

}  // namespace
