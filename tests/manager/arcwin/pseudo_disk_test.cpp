// The pseudo drive of an archive: directories from the members' paths, records from the
// members, and which members extraction refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tree.h"
#include "manager/arcwin/member_safety.h"
#include "manager/arcwin/pseudo_disk.h"
#include "support/file_manager_test.h"

namespace {

// The size defaults to 1, so a member given no size still adds one byte to the disk's totals.
ArchiveMember Member(std::string name, uint64_t size = 1, uint32_t attributes = 0,
                     uint16_t date = 0) {
    ArchiveMember m;
    m.name = std::move(name);
    m.size = size;
    m.attributes = attributes;
    m.date = date;
    return m;
}

// Walks the threaded tree from the root's first child, so the root itself is not listed. The first
// three characters of each path, the drive part, are cut: "2 A\B" is level 2 with the path below
// the root.
std::vector<std::string> TreeLines(const DiskInfo* disk) {
    std::vector<std::string> lines;
    for (const SubdirInfo* n = disk->root->firstChild; n; n = NextInTreeOrder(n))
        lines.push_back(std::to_string(n->level) + " " + n->FullPath().substr(3));
    return lines;
}

class PseudoDiskTest : public FileManagerTest {
  protected:
    // The pseudo disk belongs to the test and is freed before the base fixture is torn down. There
    // is one pointer, so a test that built a second disk would lose the first.
    void TearDown() override {
        FreePseudoDisk(disk);
        FileManagerTest::TearDown();
    }
    DiskInfo* disk = nullptr;
};

TEST_F(PseudoDiskTest, DirectoriesComeFromMemberPaths) {
    // Mixes both separators, a doubled leading one, a directory record and two members below A
    // that are not adjacent, which must still share one node.
    const std::vector<ArchiveMember> members = {
        Member("DOCS/README"), Member("A/B/C.TXT", 5), Member("EMPTY/", 0), Member("zeta\\x.txt"),
        Member("TOP.TXT", 7),  Member("A/first.txt"),  Member("//lead/y"),
    };
    PseudoDiskFacts facts;
    disk = BuildPseudoDisk(members, 0, facts);
    EXPECT_TRUE(facts.hasPaths);
    EXPECT_EQ(facts.fileCount, 6u);
    // Name order, a level per component; a directory record alone makes nothing.
    EXPECT_EQ(TreeLines(disk),
              (std::vector<std::string>{"1 A", "2 A\\B", "1 DOCS", "1 lead", "1 zeta"}));
    EXPECT_EQ(disk->driveLetter, '$');
    // Seven records less "EMPTY/".
    EXPECT_EQ(disk->fileCount, 6u);
    // 1 + 5 + 0 + 1 + 7 + 1 + 1, in member order.
    EXPECT_EQ(disk->fileBytes, 16u);
    EXPECT_EQ(disk->root->FileCount(), 1u);
    // A sorts first; C.TXT belongs to A\B, so A itself holds one file.
    const SubdirInfo* a = disk->root->firstChild;
    ASSERT_EQ(a->FileCount(), 1u);
    EXPECT_EQ(EntryName(a->files[0]), "first.txt");
    // Counted from 0 over all the records, "EMPTY/" included, so it indexes the member list and
    // not the files.
    EXPECT_EQ(a->files[0].readIndex, 5u);  // the member it stands for
    EXPECT_TRUE(a->files[0].Matches(0));
    EXPECT_FALSE(a->files[0].Matches(1));
    EXPECT_EQ(a->nameWidth, 14);
}

TEST_F(PseudoDiskTest, RecordsKeepNamesAttributesAndDates) {
    // Two year encodings for the same date: years since 1980 give 19, the listing form gives 119.
    // Both must end as record year 99, while 2021, stored as 41, ends as 21.
    constexpr uint16_t kNative1999 = (1999 - 1980) << 9 | 12 << 5 | 31;
    constexpr uint16_t kListed1999 = (99 + 20) << 9 | 12 << 5 | 31;
    constexpr uint16_t kNative2021 = (2021 - 1980) << 9 | 6 << 5 | 15;
    const std::vector<ArchiveMember> members = {
        Member("THIRTEEN.CHAR", 1, 0x20 | 0x80, kNative1999),
        Member("a b.txt", 1, 0x01, kListed1999),
        Member("SHORT.TXT", 1, 0, kNative2021),
    };
    PseudoDiskFacts facts;
    disk = BuildPseudoDisk(members, 1, facts);
    EXPECT_FALSE(facts.hasPaths);
    EXPECT_TRUE(facts.needsPassword);
    const DirectoryRecords& files = disk->root->files;
    ASSERT_EQ(files.size(), 3u);
    // Looked up by name, so the order of the records does not matter here.
    for (const FileEntry& e : files) {
        const std::string name = EntryName(e);
        SCOPED_TRACE(name);
        // Only SHORT.TXT fits 8.3: the others have a four-letter extension, or a space and lower
        // case.
        EXPECT_EQ(e.HasLongName(), name != "SHORT.TXT");
        if (name == "THIRTEEN.CHAR") {
            EXPECT_EQ(e.attributes, 0xA0);  // the encryption mark kept
            EXPECT_EQ(e.date >> 9, 99);
        } else if (name == "a b.txt") {
            EXPECT_EQ(e.date >> 9, 99);  // a listing's year gives the same record year
        } else {
            EXPECT_EQ(e.date >> 9, 21);
        }
    }
    // A listing's year past 2000: 121 less 20 is 101, kept as 1.
    EXPECT_EQ(RecordDateOfMember(121 << 9 | 1 << 5 | 1) >> 9, 1);
}

TEST(MemberSafety, NamesThatReachOutsideAreRefused) {
    struct Case {
        const char* name;
        MemberRefusal why;
    };
    // Only a whole ".." component climbs, so "..a" and "b.." pass, but "a\..\x" is refused
    // although it would end up inside. A drive needs a letter before the colon, with or without a
    // separator after it.
    const Case cases[] = {
        {"a/b/c.txt", MemberRefusal::kNone},   {"..a/b..", MemberRefusal::kNone},
        {"./x", MemberRefusal::kNone},         {"../x", MemberRefusal::kClimbs},
        {"a/../../x", MemberRefusal::kClimbs}, {"a\\..\\x", MemberRefusal::kClimbs},
        {"..", MemberRefusal::kClimbs},        {"/tmp/x", MemberRefusal::kAbsolute},
        {"\\x", MemberRefusal::kAbsolute},     {"C:\\x", MemberRefusal::kDriveLetter},
        {"c:x", MemberRefusal::kDriveLetter},  {"1:x", MemberRefusal::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckMemberName(c.name), c.why);
    }
}

// A parent blocks what lies below it when it is a link or a plain file, compared without regard to
// case (LINK2 and link2/y). A trailing separator or attribute 0x10 makes it a directory, which
// lets its members through.
TEST(MemberSafety, NoMemberPassesThroughAnotherThatIsNoDirectory) {
    ArchiveMember link = Member("link");
    link.link = true;
    const std::vector<ArchiveMember> members = {
        link,
        Member("link/x"),
        Member("d/"),
        Member("d/ok"),
        Member("LINK2"),
        Member("link2/y"),
        Member("e", 0, 0x10),
        Member("e/ok"),
        Member("f/g"),
        Member("f/g/h"),
        Member("../x"),
    };
    // One verdict for each member, in the same order; the blocking file itself, such as f/g, stays
    // allowed.
    const std::vector<MemberRefusal> why = CheckMemberNames(members);
    const std::vector<MemberRefusal> expected = {
        MemberRefusal::kLink,        MemberRefusal::kThroughLink, MemberRefusal::kNone,
        MemberRefusal::kNone,        MemberRefusal::kNone,        MemberRefusal::kThroughLink,
        MemberRefusal::kNone,        MemberRefusal::kNone,        MemberRefusal::kNone,
        MemberRefusal::kThroughLink, MemberRefusal::kClimbs,
    };
    EXPECT_EQ(why, expected);
}

}  // namespace
