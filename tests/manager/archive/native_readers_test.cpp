// The native ZIP, ARJ and RAR readers on archives made by the real archivers (or built from
// the RAR format description), and on damaged and hostile input.

#include <gtest/gtest.h>

#include <map>

#include "archive_fixtures.h"
#include "manager/archive/archive_reader.h"
#include "platform/fs.h"
#include "support/temp_drive.h"

using namespace archive_fixtures;

namespace {

// The seconds in these four stamps are even, so a DOS time holds them without loss: 58 is stored
// as 29 and comes back as 58.
const DosStamp kOld{1999, 12, 31, 13, 45, 58};
const DosStamp kNew{2021, 6, 15, 8, 9, 10};
const DosStamp kMid{2010, 2, 3, 4, 5, 6};
const DosStamp kRo{2005, 5, 5, 5, 5, 4};

// The tree every archiver packs: names with a blank and UTF-8, a read-only file, a directory.
struct SourceTree {
    TempDrives drives{"C"};
    // Initialised from drives, so it must stay declared after it.
    std::string dir = drives.Host('C', "src");
    SourceTree() {
        drives.MakeFile('C', "src/a.txt", "hello\n");
        drives.MakeFile('C', "src/sub/big.bin", std::string(12345, 'x'));
        drives.MakeFile('C', "src/with space \xC3\xBC.txt", "1");
        drives.MakeFile('C', "src/ro.txt", "read only");
        Touch("a.txt", kOld);
        Touch("sub/big.bin", kNew);
        Touch("with space \xC3\xBC.txt", kMid);
        Touch("ro.txt", kRo);
        EXPECT_EQ(RunIn(dir, "chmod 444 ro.txt"), 0);
        // Comes last because creating big.bin inside sub also changes the directory's own
        // modification time, which the ZIP test compares.
        Touch("sub", kMid);
    }
    // Both arguments are quoted for the shell: the time text contains a blank, and so does one of
    // the names.
    void Touch(const std::string& name, const DosStamp& s) {
        EXPECT_EQ(RunIn(dir, "touch -d " + Quote(s.TouchText()) + " " + Quote(name)), 0);
    }
    // Archives are placed beside src, not in it, which is why the commands write to "../" and an
    // archive never packs itself.
    std::string Archive(const std::string& name) const { return drives.Host('C', name); }
};

// Pasted unchanged into shell lines, hence the inner quotes. big.bin is not named and gets in
// through sub, so the archiver must be called with its recursive switch.
const char kFileList[] = "a.txt sub 'with space \xC3\xBC.txt' ro.txt";

// Indexes the members by name, so tests do not depend on the order in which an archiver stored
// them. Two members with the same name would collapse into one, which the size checks would show.
// The reader's final code is handed back through result.
std::map<std::string, ArchiveMember> ReadAll(ArchiveReader& reader, const std::string& path,
                                             int& result) {
    std::map<std::string, ArchiveMember> byName;
    EXPECT_TRUE(reader.Open(path)) << path;
    std::vector<ArchiveMember> members;
    result = ReadAllMembers(reader, members);
    reader.Close();
    for (auto& m : members) byName[m.name] = m;
    return byName;
}

void ExpectMember(const std::map<std::string, ArchiveMember>& members, const std::string& name,
                  uint64_t size, const DosStamp& stamp, uint32_t attributes) {
    auto it = members.find(name);
    // A fatal check, because the lines below dereference the iterator. It leaves this helper but
    // not the calling test.
    ASSERT_NE(it, members.end()) << name;
    EXPECT_EQ(it->second.size, size) << name;
    EXPECT_EQ(it->second.date, stamp.Date()) << name;
    EXPECT_EQ(it->second.time, stamp.Time()) << name;
    EXPECT_EQ(it->second.attributes, attributes) << name;
}

// Every prefix and a spread of corrupted copies must end with a result, never a crash.
template <class Reader>
void SurvivesDamage(const std::string& archive) {
    auto run = [](const std::string& bytes) {
        Reader reader;
        // Refusing to open damaged bytes is a valid outcome. Once opened, a reader has to stop by
        // itself; the limit of 100000 members turns an endless loop into a failure.
        if (!reader.Open(std::make_unique<MemoryArchiveSource>(bytes))) return;
        ArchiveMember m;
        int n = 0;
        while (reader.Next(m) == kMemberRead) ASSERT_LT(++n, 100000);
        EXPECT_NE(reader.Next(m), kMemberRead);  // the end result sticks
    };
    // Tries each length below 600, where small archives have their headers, and then every 37th to
    // save time.
    for (size_t length = 0; length < archive.size(); length += length < 600 ? 1 : 37) {
        run(archive.substr(0, length));
    }
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = archive;
        // Overwrites one to four bytes, depending on the round: round 0 changes one, round 3 up to
        // four. A new byte may happen to equal the old one.
        for (int flips = 0; flips < 1 + round % 4; ++flips) {
            seed = seed * 1103515245 + 12345;
            // The damage stays within the first 400 + round bytes or the archive's size, whichever
            // is smaller. Early rounds therefore concentrate on the front, and the last one
            // reaches up to 3399 bytes.
            size_t at = (seed >> 8) % std::min<size_t>(bytes.size(), 400 + round);
            seed = seed * 1103515245 + 12345;
            bytes[at] = static_cast<char>(seed >> 16);
        }
        run(bytes);
    }
}

}  // namespace

TEST(ZipReader, ReadsTheCentralDirectoryOfInfoZipArchives) {
    RequireProgram("zip");
    SourceTree tree;
    ASSERT_EQ(RunIn(tree.dir, std::string("zip -q -r ../t.zip ") + kFileList), 0);
    ZipReader reader;
    int result;
    auto members = ReadAll(reader, tree.Archive("t.zip"), result);
    EXPECT_EQ(result, kMemberEnd);
    // Four files plus an entry for the directory itself, stored as "sub/" with the trailing slash.
    EXPECT_EQ(members.size(), 5u);
    ExpectMember(members, "a.txt", 6, kOld, 0x00);
    ExpectMember(members, "sub/big.bin", 12345, kNew, 0x00);
    ExpectMember(members, "with space \xC3\xBC.txt", 1, kMid, 0x00);
    // The missing write permission from chmod 444 must arrive as the DOS read-only bit 0x01.
    ExpectMember(members, "ro.txt", 9, kRo, 0x01);
    ExpectMember(members, "sub/", 0, kMid, 0x10);
    EXPECT_LT(members["sub/big.bin"].compressedSize, 12345u);  // deflated
}

TEST(ZipReader, MarksEncryptedMembersAndWalksLocalHeadersWithoutEndRecord) {
    RequireProgram("zip");
    SourceTree tree;
    ASSERT_EQ(RunIn(tree.dir, "zip -q -P secret ../e.zip a.txt ro.txt"), 0);
    ZipReader reader;
    int result;
    auto members = ReadAll(reader, tree.Archive("e.zip"), result);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members["a.txt"].attributes, kMemberEncrypted);
    // The encryption mark is combined with the file attributes and must not replace them.
    EXPECT_EQ(members["ro.txt"].attributes, kMemberEncrypted | 0x01);

    // Without its central directory the local headers still give names, sizes and dates.
    ASSERT_EQ(RunIn(tree.dir, "zip -q ../l.zip a.txt ro.txt"), 0);
    std::string bytes = ReadHostFile(tree.Archive("l.zip"));
    size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // Cutting at the first central header also removes the end record behind it, so the reader has
    // nothing left but the local headers.
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(bytes.substr(0, central))));
    ArchiveMember m;
    ASSERT_EQ(reader.Next(m), kMemberRead);
    EXPECT_EQ(m.name, "a.txt");
    EXPECT_EQ(m.size, 6u);
    EXPECT_EQ(m.date, kOld.Date());
    EXPECT_EQ(m.time, kOld.Time());
    ASSERT_EQ(reader.Next(m), kMemberRead);
    EXPECT_EQ(m.name, "ro.txt");
    // Running out of bytes exactly after a member's data is a normal end, not damage.
    EXPECT_EQ(reader.Next(m), kMemberEnd);
    // A local header with a wrong signature is damage, not a member.
    std::string local = bytes.substr(0, central);
    // The search starts at 4 to pass over the first local header at offset 0. The change hits the
    // second one, so a.txt is still read before the damage shows.
    local[local.find("PK\x03\x04", 4) + 2] = 'X';
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(local)));
    ASSERT_EQ(reader.Next(m), kMemberRead);
    EXPECT_EQ(reader.Next(m), kMemberDamaged);
}

TEST(ZipReader, HandlesEndRecordsThatLieOrAreEmpty) {
    RequireProgram("zip");
    SourceTree tree;
    ASSERT_EQ(RunIn(tree.dir, "zip -q ../c.zip a.txt"), 0);
    std::string bytes = ReadHostFile(tree.Archive("c.zip"));
    size_t end = bytes.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    ZipReader reader;
    ArchiveMember m;

    std::string beyond = bytes;
    // The offset field takes bytes 16 to 19 of the end record, lowest byte first. In this tiny
    // archive the middle two are zero, so it becomes 0x7F0000F0. Open still succeeds and the first
    // Next reports the problem.
    beyond[end + 16] = '\xF0';  // directory offset far past the end of the file
    beyond[end + 19] = '\x7F';
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(beyond)));
    EXPECT_EQ(reader.Next(m), kMemberBeyondEnd);

    std::string none = bytes;
    none[end + 8] = none[end + 9] = 0;  // no members
    EXPECT_FALSE(reader.Open(std::make_unique<MemoryArchiveSource>(none)));

    std::string wrong = bytes;
    size_t central = bytes.find("PK\x01\x02");
    wrong[central + 2] = 'X';
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(wrong)));
    // A broken central header is reported as damage; the reader does not switch to the local
    // headers, although they are intact here.
    EXPECT_EQ(reader.Next(m), kMemberDamaged);

    // The same reader has just been through three altered archives, so this also shows that Open
    // starts afresh.
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(bytes)));
    ASSERT_EQ(reader.Next(m), kMemberRead);
    EXPECT_EQ(m.name, "a.txt");
}

TEST(ZipReader, TakesSizesOverFourGigabytesFromTheZip64Field) {
    // One central header whose sizes are in the ZIP64 extra field, then the ZIP64 end record,
    // its locator and the classic end record.
    std::string zip;
    std::string name = "huge.iso";
    std::string extra;
    // Field id 1 with 16 bytes of data: two 64-bit values, each written as its low half and then
    // its high half. The unpacked size comes first here, whereas the fixed header puts the packed
    // size first.
    PutLe16(extra, 0x0001);
    PutLe16(extra, 16);
    PutLe32(extra, 0x40000000);  // 5 GiB unpacked
    PutLe32(extra, 0x1);
    PutLe32(extra, 0x20000000);  // 4.5 GiB packed
    PutLe32(extra, 0x1);
    std::string central = "PK\x01\x02";
    // The high byte 3 names Unix as the host, yet the attributes expected below come from the low
    // byte of the external attributes, 0x20.
    PutLe16(central, 0x031E);
    PutLe16(central, 45);
    PutLe16(central, 0);
    PutLe16(central, 8);
    PutLe16(central, kNew.Time());
    PutLe16(central, kNew.Date());
    PutLe32(central, 0);
    // All bits set in both 32-bit sizes is the sign that the real values are in the extra field.
    PutLe32(central, 0xFFFFFFFF);
    PutLe32(central, 0xFFFFFFFF);
    PutLe16(central, static_cast<uint32_t>(name.size()));
    PutLe16(central, static_cast<uint32_t>(extra.size()));
    PutLe16(central, 0);
    PutLe16(central, 0);
    PutLe16(central, 0);
    PutLe32(central, 0x20);
    PutLe32(central, 0);
    central += name + extra;
    zip += central;
    std::string end64 = "PK\x06\x06";
    // The record's size leaves out the signature and this 8-byte field itself: 2 + 2 + 4 + 4 + 4 *
    // 8 = 44.
    PutLe32(end64, 44);
    PutLe32(end64, 0);
    PutLe16(end64, 45);
    PutLe16(end64, 45);
    PutLe32(end64, 0);
    PutLe32(end64, 0);
    PutLe32(end64, 1);
    PutLe32(end64, 0);
    PutLe32(end64, 1);
    PutLe32(end64, 0);
    PutLe32(end64, static_cast<uint32_t>(central.size()));
    PutLe32(end64, 0);
    PutLe32(end64, 0);  // directory at 0
    PutLe32(end64, 0);
    // Taken before the record is appended, because the locator needs the offset at which it
    // starts.
    size_t end64At = zip.size();
    zip += end64;
    std::string locator = "PK\x06\x07";
    PutLe32(locator, 0);
    PutLe32(locator, static_cast<uint32_t>(end64At));
    PutLe32(locator, 0);
    PutLe32(locator, 1);
    zip += locator;
    std::string end = "PK\x05\x06";
    PutLe16(end, 0);
    PutLe16(end, 0);
    // The counts, size and offset of the classic record are filled with ones, so the reader must
    // go through the locator to the ZIP64 record.
    PutLe16(end, 0xFFFF);
    PutLe16(end, 0xFFFF);
    PutLe32(end, 0xFFFFFFFF);
    PutLe32(end, 0xFFFFFFFF);
    PutLe16(end, 0);
    zip += end;

    ZipReader reader;
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(zip)));
    ArchiveMember m;
    ASSERT_EQ(reader.Next(m), kMemberRead);
    EXPECT_EQ(m.name, "huge.iso");
    EXPECT_EQ(m.size, 0x140000000ull);
    EXPECT_EQ(m.compressedSize, 0x120000000ull);
    EXPECT_EQ(m.attributes, 0x20u);
    // No local header or packed data exists in these bytes, so the listing must come from the
    // directory alone.
    EXPECT_EQ(reader.Next(m), kMemberEnd);
}

TEST(ArjReader, ReadsArchivesOfTheLinuxArj) {
    RequireProgram("arj");
    SourceTree tree;
    ASSERT_EQ(RunIn(tree.dir, std::string("arj a -r -y ../t.arj ") + kFileList + " >/dev/null"), 0);
    ASSERT_EQ(RunIn(tree.dir, "arj a -y -gsecret ../g.arj a.txt >/dev/null"), 0);
    ArjReader reader;
    int result;
    auto members = ReadAll(reader, tree.Archive("t.arj"), result);
    EXPECT_EQ(result, kMemberEnd);
    // One fewer than in the ZIP test, as no member is expected for the directory sub. The archive
    // bit 0x20 is set on these files, which the ZIP made from the same tree did not have.
    EXPECT_EQ(members.size(), 4u);
    ExpectMember(members, "a.txt", 6, kOld, 0x20);
    ExpectMember(members, "sub/big.bin", 12345, kNew, 0x20);
    ExpectMember(members, "with space \xC3\xBC.txt", 1, kMid, 0x20);
    ExpectMember(members, "ro.txt", 9, kRo, 0x21);

    auto garbled = ReadAll(reader, tree.Archive("g.arj"), result);
    ASSERT_EQ(garbled.size(), 1u);
    EXPECT_EQ(garbled["a.txt"].attributes, 0x20 | kMemberEncrypted);
}

TEST(ArjReader, FindsTheMainHeaderOnlyWhereItMayBe) {
    RequireProgram("arj");
    SourceTree tree;
    ASSERT_EQ(RunIn(tree.dir, "arj a -y ../t.arj a.txt >/dev/null"), 0);
    std::string arj = ReadHostFile(tree.Archive("t.arj"));
    ArjReader reader;
    ArchiveMember m;
    // Behind a self-extractor stub marked RJSX at 28, the header is found after offset 32.
    std::string stub(64, '\0');
    stub.replace(0, 2, "MZ");
    stub.replace(28, 4, "RJSX");
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(stub + arj)));
    ASSERT_EQ(reader.Next(m), kMemberRead);
    EXPECT_EQ(m.name, "a.txt");
    // Without the mark the same bytes are not an archive.
    stub.replace(28, 4, "XXXX");
    EXPECT_FALSE(reader.Open(std::make_unique<MemoryArchiveSource>(stub + arj)));

    // A member header whose first-header size runs past its basic header is damage.
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(arj)));
    // Starting at 4 skips the main header's own mark at offset 0 and finds the next header. Two
    // mark bytes and two size bytes come first, so member + 4 is the first-header size, set to 255
    // below.
    size_t member = arj.find("\x60\xEA", 4);
    ASSERT_NE(member, std::string::npos);
    std::string bad = arj;
    bad[member + 4] = '\xFF';
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(bad)));
    EXPECT_EQ(reader.Next(m), kMemberDamaged);
}

TEST(RarReader, ReadsRar4Blocks) {
    std::vector<FixtureMember> files = {{"a.txt", "hello\n", kOld},
                                        {"docs\\read me \xC3\xBC.txt", "1", kMid},
                                        {"docs", "", kMid, true}};
    RarReader reader;
    // One set of expected values serves both hosts: DOS attributes pass through as they are, while
    // the Unix modes 0100644 and 040755 have to be turned into 0x20 and 0x10.
    for (bool unixHost : {false, true}) {
        std::string rar = MakeRar4(files, unixHost);
        ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(rar)));
        std::vector<ArchiveMember> members;
        EXPECT_EQ(ReadAllMembers(reader, members), kMemberEnd);
        ASSERT_EQ(members.size(), 3u);
        EXPECT_EQ(members[0].name, "a.txt");
        EXPECT_EQ(members[0].size, 6u);
        EXPECT_EQ(members[0].compressedSize, 6u);
        EXPECT_EQ(members[0].date, kOld.Date());
        EXPECT_EQ(members[0].time, kOld.Time());
        EXPECT_EQ(members[0].attributes, 0x20u);
        // The backslash stays as stored; the reader does not turn it into a slash.
        EXPECT_EQ(members[1].name, "docs\\read me \xC3\xBC.txt");
        EXPECT_EQ(members[2].attributes, 0x10u);
    }
}

TEST(RarReader, ReadsRar5Headers) {
    std::vector<FixtureMember> files = {{"a.txt", "hello\n", {}},
                                        {"docs/b \xC3\xBC.bin", std::string(300, 'b'), {}},
                                        {"docs", "", {}, true}};
    // MakeRar5 takes its times from here and ignores the members' stamps, so there must be one
    // value for each member.
    std::vector<int64_t> times = {946647958, 1623744550, 1265169906};
    std::string rar = MakeRar5(files, times);
    RarReader reader;
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(rar)));
    std::vector<ArchiveMember> members;
    EXPECT_EQ(ReadAllMembers(reader, members), kMemberEnd);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[1].name, "docs/b \xC3\xBC.bin");
    // 300 needs a two-byte variable-length number, 0xAC 0x02, so this also checks that the
    // continuation bit is followed.
    EXPECT_EQ(members[1].size, 300u);
    EXPECT_EQ(members[1].compressedSize, 300u);
    // The expected stamp is converted in the local time zone, so the check holds wherever the
    // tests run.
    PackedDateTime stamp = PackLocalTime(times[1]);
    EXPECT_EQ(members[1].date, stamp.date);
    EXPECT_EQ(members[1].time, stamp.time);
    EXPECT_EQ(members[1].attributes, 0x20u);
    EXPECT_EQ(members[2].attributes, 0x10u);
}

TEST(RarReader, StopsAtDamageWithItsResult) {
    std::string rar4 = MakeRar4({{"a.txt", "hello\n", kOld}, {"b.txt", "x", kOld}});
    RarReader reader;
    ArchiveMember m;
    struct Case {
        const char* what;
        std::string bytes;
        int second;  // result of the call after the first member
    };
    std::string stuck = rar4;
    // 32 bytes of fixed fields, counted from the header CRC, stand before the name, so this is the
    // start of the second block. From there the flags are at +3, the header size at +5 and the
    // packed size at +7 to +10.
    size_t second = rar4.find("b.txt") - 32;
    stuck[second + 3] = stuck[second + 4] = 0;  // no long-block flag
    stuck[second + 5] = stuck[second + 6] = 0;  // header size 0
    std::string beyond = rar4;
    // This is the top byte of the packed size, which turns 1 into 0x7F000001. The header CRC is
    // not recomputed, and the member is still expected to be read.
    beyond[second + 10] = '\x7F';  // packed size far past the end
    std::string shortName = rar4;
    // The full header has 32 + 5 = 37 bytes; 33 leaves room for one of the five name characters.
    shortName[second + 5] = 33;  // header smaller than its name
    std::vector<Case> cases = {
        {"header size 0", stuck, kMemberStuck},
        {"cut inside the second name", rar4.substr(0, second + 34), kMemberReadError},
        {"name longer than its header", shortName, kMemberDamaged},
    };
    // The first member is untouched in each copy and must be read before the fault is reported.
    // The cut at second + 34 keeps the fixed fields and two characters of the name.
    for (const auto& c : cases) {
        ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(c.bytes))) << c.what;
        ASSERT_EQ(reader.Next(m), kMemberRead) << c.what;
        EXPECT_EQ(reader.Next(m), c.second) << c.what;
    }
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(beyond)));
    ASSERT_EQ(reader.Next(m), kMemberRead);
    // The member with the excessive size is itself returned, as its header is complete. The error
    // appears when the reader has to step over the data to the next block, so this case needs one
    // more call than the table makes.
    ASSERT_EQ(reader.Next(m), kMemberRead);
    EXPECT_EQ(reader.Next(m), kMemberBeyondEnd);

    std::string rar5 = MakeRar5({{"a", "x", {}}}, {0});
    std::string huge = rar5;
    // Offset 12 follows the 8-byte signature and the 4-byte CRC and holds the main header's size
    // in one byte. The four bytes put there carry seven bits each and decode to 268435455, far
    // more than the archive holds.
    huge.replace(12, 1, "\xFF\xFF\xFF\x7F");  // a header size of gigabytes
    ASSERT_TRUE(reader.Open(std::make_unique<MemoryArchiveSource>(huge)));
    EXPECT_EQ(reader.Next(m), kMemberDamaged);
}

TEST(NativeReaders, SurviveTruncatedAndCorruptedArchives) {
    RequireProgram("zip");
    RequireProgram("arj");
    SourceTree tree;
    ASSERT_EQ(RunIn(tree.dir, std::string("zip -q -r ../t.zip ") + kFileList), 0);
    ASSERT_EQ(RunIn(tree.dir, std::string("arj a -r -y ../t.arj ") + kFileList + " >/dev/null"), 0);
    SurvivesDamage<ZipReader>(ReadHostFile(tree.Archive("t.zip")));
    SurvivesDamage<ArjReader>(ReadHostFile(tree.Archive("t.arj")));
    std::vector<FixtureMember> files = {{"a.txt", "hello\n", kOld}, {"b", "x", kOld}};
    // This archive is 7 + 13 + 43 + 34 + 7 = 104 bytes long, so each shorter length is tried and
    // the random changes can fall on any byte.
    SurvivesDamage<RarReader>(MakeRar4(files));
    SurvivesDamage<RarReader>(MakeRar5(files, {0, 1}));
}
