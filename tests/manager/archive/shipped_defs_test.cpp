// The shipped ARCHIVER.BB2 against the real Debian archivers: each entry loads, detects its
// archives, and its list command's output parses into the right members through its markers
// and columns.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "archive_fixtures.h"
#include "manager/archive/archive_detect.h"
#include "manager/archive/archive_listing.h"
#include "support/file_manager_test.h"
#include "support/temp_drive.h"

using namespace archive_fixtures;

namespace {

// Each second is even because a DOS time counts in steps of two: 58 is stored as 29, and an odd
// second could not come back unchanged.
const DosStamp kOld{1999, 12, 31, 13, 45, 58};
const DosStamp kNew{2021, 6, 15, 8, 9, 10};
const DosStamp kMid{2010, 2, 3, 4, 5, 6};

// Names a listing parser could trip on: blanks, UTF-8, look-alikes of the markers.
const std::vector<FixtureMember> kFiles = {
    {"a.txt", "hello\n", kOld},
    {"sub/big.bin", std::string(12345, 'x'), kNew},
    {"with space \xC3\xBC.txt", "1", kMid},
    {"sub/--------- ----", "marker", kMid},
    {"(Flags: D=Directory)", "flags", kMid},
};

// A parse failure is recorded without stopping, so the caller still gets whatever list was filled.
ArchiverList LoadShipped() {
    ArchiverList list;
    const char* source = std::getenv("VPK_SOURCE_DIR");
    // An empty variable counts as unset; taken as it stands, it would turn the path into
    // "/share/ARCHIVER.BB2".
    if (!source || !*source) source = VPK_ARCHIVE_SOURCE_DIR;
    std::string text = ReadHostFile(std::string(source) + "/share/ARCHIVER.BB2");
    EXPECT_EQ(ParseArchiverDefs(text, list), kDefsLoaded);
    return list;
}

// Returns a pointer to the list's own node, not a copy, which lets ExpectDetected compare by
// address. A missing type records a failure and gives null, so callers assert on the result before
// dereferencing it.
const ArchiverDef* Find(const ArchiverList& list, const std::string& type) {
    for (const ArchiverDef* d = list.head; d; d = d->next) {
        if (ArchiverTypeIs(*d, type)) return d;
    }
    ADD_FAILURE() << "no entry of type " << type;
    return nullptr;
}

// Gives the program of a command line: "7z a -bd" yields "7z". Without a blank, find returns npos
// and substr keeps the whole string.
std::string FirstWord(const std::string& command) {
    return command.substr(0, command.find(' '));
}

// Each listing test packs the files SetUp made, or builds the archive from kFiles directly, then
// passes it through List and ExpectFiles, ExpectDetected and ExpectExtracts.
class ShippedDefs : public FileManagerTest {
  protected:
    void SetUp() override {
        FileManagerTest::SetUp();
        list_ = LoadShipped();
        for (const auto& f : kFiles) {
            drives_.MakeFile('C', "src/" + f.name, f.data);
            // The stamp is set after the content is written, since writing would move the
            // modification time to now. A fatal failure here keeps the test body from running.
            ASSERT_EQ(RunIn(src_, "touch -d " + Quote(f.stamp.TouchText()) + " " + Quote(f.name)),
                      0);
        }
    }
    std::string Names() const {
        std::string names;
        for (const auto& f : kFiles) {
            // The blank goes before each name, so the result can be appended straight to a
            // command.
            names += ' ';
            names += Quote(f.name);
        }
        return names;
    }
    // Runs the entry's list command on the archive as the archive window does and parses it.
    std::vector<ArchiveMember> List(const ArchiverDef& def, const std::string& archive) {
        RequireProgram(FirstWord(def.listCommand));
        std::string listing = drives_.Host('C', "VPK.$$$");
        // The listing is written outside src, so it never lands among the files being packed.
        EXPECT_EQ(RunIn(src_, def.listCommand + " " + Quote(archive) + " > " + Quote(listing)), 0);
        std::vector<ArchiveMember> members;
        ReadArchiveListing(def, listing, members);
        // The redirection above created this file, so its absence shows that ReadArchiveListing
        // removes the listing after reading it.
        EXPECT_FALSE(drives_.Exists('C', "VPK.$$$"));
        return members;
    }
    // Every file is listed once with its size, its date and its time to the minute (and to the
    // second where the listing shows seconds).
    void ExpectFiles(const std::vector<ArchiveMember>& members, bool seconds) {
        std::map<std::string, ArchiveMember> byName;
        for (const auto& m : members) {
            // emplace refuses a name already present, which exposes a member parsed twice.
            EXPECT_TRUE(byName.emplace(m.name, m).second) << "twice: " << m.name;
        }
        for (const auto& f : kFiles) {
            auto it = byName.find(f.name);
            // Stops only this helper; the calling test goes on to its next check.
            ASSERT_NE(it, byName.end()) << f.name;
            EXPECT_EQ(it->second.size, f.data.size()) << f.name;
            EXPECT_EQ(it->second.date, f.stamp.ListingDate()) << f.name;
            uint16_t time = f.stamp.Time();
            // The low five bits of a DOS time hold the seconds halved. 13:45:58 packs to 0x6DBD
            // and masks to 0x6DA0, which is 13:45 alone.
            EXPECT_EQ(seconds ? it->second.time : it->second.time & ~0x1F,
                      seconds ? time : time & ~0x1F)
                << f.name;
            // Matched files leave the map, so what remains for the loop below is whatever the
            // listing showed beyond kFiles.
            byName.erase(it);
        }
        for (const auto& [name, m] : byName) {  // only directories besides the files
            EXPECT_EQ(m.size, 0u) << name;
            EXPECT_EQ(name.back(), '/') << name;
        }
    }
    void ExpectDetected(const std::string& archive, const ArchiverDef* def) {
        std::string message;
        // Compares addresses: detection has to return the very node of list_ that Find gave.
        EXPECT_EQ(DetectArchiver(archive, list_.head, message), def) << archive << ": " << message;
        EXPECT_EQ(message, "");
    }
    // The extract command takes the archive and one member, as the archive window gives them.
    void ExpectExtracts(const ArchiverDef& def, const std::string& archive) {
        ASSERT_TRUE(def.extractCommand.has_value());
        RequireProgram(FirstWord(*def.extractCommand));
        drives_.MakeDir('C', "out");
        std::string out = drives_.Host('C', "out");
        // Runs inside the empty "out" directory, because the command names no destination and
        // unpacks into the current one.
        EXPECT_EQ(RunIn(out, *def.extractCommand + " " + Quote(archive) + " " +
                                 Quote("with space \xC3\xBC.txt") + " >/dev/null"),
                  0);
        EXPECT_EQ(ReadHostFile(out + "/with space \xC3\xBC.txt"), "1");
        // The RAR test comes through here twice; a file left from the first archive would satisfy
        // the content check for the second.
        RunIn(drives_.Host('C'), "rm -rf out");
    }

    // Must stay declared before src_, whose initializer calls it: members are initialized in
    // declaration order.
    TempDrives drives_{"C"};
    std::string src_ = drives_.Host('C', "src");
    ArchiverList list_;
};

}  // namespace

TEST_F(ShippedDefs, EveryEntryIsCompleteAndNamesInstalledPrograms) {
    std::vector<std::string> types;
    for (const ArchiverDef* d = list_.head; d; d = d->next) {
        // An entry without a type still adds an empty string, so it shows up in the comparison of
        // types below.
        types.push_back(d->type.value_or(""));
        EXPECT_TRUE(ArchiverAcceptsLongNames(*d)) << d->name;
        // Both extract commands are mandatory, while the add commands and the delete command below
        // are checked only when the entry has them.
        for (const auto* command : {&d->extractCommand, &d->extractPathsCommand}) {
            ASSERT_TRUE(command->has_value()) << d->name;
            RequireProgram(FirstWord(**command));
        }
        for (const auto* command : {&d->addCommand, &d->addPathsCommand}) {
            if (command->has_value()) RequireProgram(FirstWord(**command));
        }
        if (!d->deleteCommand.empty()) RequireProgram(FirstWord(d->deleteCommand));
        std::string message;
        EXPECT_NE(CheckArchiverProgram(std::string_view(d->listCommand), message), 0u) << message;
    }
    // ZIP comes first: self-extractors are searched for the first entry's signature.
    EXPECT_EQ(types, (std::vector<std::string>{"ZIP", "ARJ", "7Z", "RAR", "LZH"}));
    EXPECT_EQ(list_.head->signature, "PK\x03\x04");
}

TEST_F(ShippedDefs, ZipListingOfUnzip) {
    // Covers the program that writes the archive; List and ExpectExtracts check for the ones the
    // entry itself names.
    RequireProgram("zip");
    const ArchiverDef* def = Find(list_, "ZIP");
    ASSERT_NE(def, nullptr);
    std::string archive = drives_.Host('C', "t.zip");
    ASSERT_EQ(RunIn(src_, "zip -q -r " + Quote(archive) + Names()), 0);
    ExpectFiles(List(*def, archive), false);
    ExpectDetected(archive, def);
    ExpectExtracts(*def, archive);
}

TEST_F(ShippedDefs, ArjListing) {
    RequireProgram("arj");
    const ArchiverDef* def = Find(list_, "ARJ");
    ASSERT_NE(def, nullptr);
    std::string archive = drives_.Host('C', "t.arj");
    ASSERT_EQ(RunIn(src_, "arj a -y " + Quote(archive) + Names() + " >/dev/null"), 0);
    ExpectFiles(List(*def, archive), false);
    ExpectDetected(archive, def);
    ExpectExtracts(*def, archive);
}

TEST_F(ShippedDefs, SevenZipListing) {
    RequireProgram("7z");
    const ArchiverDef* def = Find(list_, "7Z");
    ASSERT_NE(def, nullptr);
    std::string archive = drives_.Host('C', "t.7z");
    ASSERT_EQ(RunIn(src_, "7z a -bd " + Quote(archive) + Names() + " >/dev/null"), 0);
    ExpectFiles(List(*def, archive), false);
    ExpectDetected(archive, def);
    ExpectExtracts(*def, archive);
}

// Both archives are built in memory, so no RAR writer is needed, and one entry has to handle the
// two formats.
TEST_F(ShippedDefs, RarListingOfBothHeaderFormats) {
    const ArchiverDef* def = Find(list_, "RAR");
    ASSERT_NE(def, nullptr);
    // Names without digits: lsar takes "t4.rar" and "t5.rar" side by side for volumes of one set.
    std::string rar4 = drives_.Host('C', "four.rar");
    WriteHostFile(rar4, MakeRar4(kFiles));
    ExpectFiles(List(*def, rar4), false);
    ExpectDetected(rar4, def);
    ExpectExtracts(*def, rar4);

    // MakeRar5 takes the times separately, as seconds since the epoch: one for each of kFiles, in
    // the same order.
    std::vector<int64_t> times;
    for (const auto& f : kFiles) {
        std::tm local{};
        // std::tm counts years from 1900 and months from zero: June 2021 becomes 121 and 5.
        local.tm_year = f.stamp.year - 1900;
        local.tm_mon = f.stamp.month - 1;
        local.tm_mday = f.stamp.day;
        local.tm_hour = f.stamp.hour;
        local.tm_min = f.stamp.minute;
        local.tm_sec = f.stamp.second;
        // Lets mktime work out daylight saving for the date. With 0, a June stamp in a zone that
        // observes it would come out an hour late.
        local.tm_isdst = -1;
        times.push_back(std::mktime(&local));
    }
    std::string rar5 = drives_.Host('C', "five.rar");
    WriteHostFile(rar5, MakeRar5(kFiles, times));
    ExpectFiles(List(*def, rar5), false);
    ExpectDetected(rar5, def);
    ExpectExtracts(*def, rar5);
}

TEST_F(ShippedDefs, LzhListing) {
    const ArchiverDef* def = Find(list_, "LZH");
    ASSERT_NE(def, nullptr);
    std::string archive = drives_.Host('C', "t.lzh");
    WriteHostFile(archive, MakeLzh(kFiles));
    ExpectFiles(List(*def, archive), false);
    ExpectDetected(archive, def);
    ExpectExtracts(*def, archive);
}
