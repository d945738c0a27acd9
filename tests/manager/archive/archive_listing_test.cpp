// Parsing list-command output: markers, columns, dates and times in their many forms.

#include "manager/archive/archive_listing.h"

#include <gtest/gtest.h>

#include "archive_fixtures.h"
#include "support/temp_drive.h"

using namespace archive_fixtures;

namespace {

// Date at word 0, size at word 2, name at word 3 (positions 0, 24 and 36).
ArchiverDef SpacedDef() {
    // Column numbers count the words of the start marker from 0. Word 1 holds the time and no
    // field is set for it; the tests below still expect a time, so it has to be found from the
    // text behind the date.
    ArchiverDef d;
    d.startMarker = "==========  ==========  ==========  ====";
    d.endMarker = "==========";
    d.dateColumn = 0;
    d.sizeColumn = 2;
    d.nameColumn = 3;
    return d;
}

std::string SpacedLine(const std::string& date, const std::string& time, const std::string& size,
                       const std::string& name) {
    // The widths repeat the marker: 10 + 2 + 10 + 2 + 10 + 2 puts the name at position 36. The
    // widths are minimums, so a longer field pushes the rest to the right: a 12-digit size makes
    // the name start at 38.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%-10s  %-10s  %10s  %s", date.c_str(), time.c_str(),
                  size.c_str(), name.c_str());
    return buffer;
}

// Starts with an empty vector for each call, so the returned count can be compared with the
// vector's size. The found flag is dropped here; a test that cares about it calls
// ParseArchiveListing itself.
std::vector<ArchiveMember> Parse(const ArchiverDef& def, const std::string& text) {
    std::vector<ArchiveMember> members;
    bool found = false;
    size_t count = ParseArchiveListing(def, text, members, found);
    EXPECT_EQ(count, members.size());
    return members;
}

// Packs the day into bits 0-4, the month into bits 5-8 and the year above them. The century is
// lost: 1999 goes in as 99 plus the bias, which is not the count from 1980 that DosStamp::Date()
// makes.
uint16_t Date(int year, int month, int day) {
    return static_cast<uint16_t>(day | month << 5 | (year % 100 + kListingYearBias) << 9);
}
// Seconds are halved to fit five bits, so 58 is stored as 29 and an odd second is rounded down.
uint16_t Time(int hour, int minute, int second) {
    return static_cast<uint16_t>(second / 2 | minute << 5 | hour << 11);
}

}  // namespace

// A part that cannot be a month or a day settles the order: 31 in "31-12-99" forces the swap. For
// "2005-01-02" the digits 05, 01 and 02 would fit more than one order, so the four-digit year has
// to decide.
TEST(ArchiveListing, DatesInEveryOrder) {
    struct Case {
        std::string text;
        uint16_t date;
    } cases[] = {
        {"12-31-99", Date(1999, 12, 31)},    // month-day-year
        {"12-31-1999", Date(1999, 12, 31)},  // a four-digit year last
        {"1999-12-31", Date(1999, 12, 31)},  // a four-digit year first
        {"99-12-31", Date(1999, 12, 31)},    // a two-digit year above 31 first
        {"31-12-99", Date(1999, 12, 31)},    // day-month-year swapped into place
        {"15.06.2021", Date(2021, 6, 15)},
        {"2021-06-15", Date(2021, 6, 15)},  // year first even when its digits are below 32
        {"2005-01-02", Date(2005, 1, 2)},
        {"99-99-99", 0},  // no date at all
        {"-----", 0},
    };
    ArchiverDef def = SpacedDef();
    for (const auto& c : cases) {
        auto members = Parse(def, def.startMarker + "\n" + SpacedLine(c.text, "10:20", "1", "a"));
        ASSERT_EQ(members.size(), 1u) << c.text;
        EXPECT_EQ(members[0].date, c.date) << c.text;
        // Checked for the two dateless rows as well: an unreadable date gives 0 but must not drop
        // the member or its time.
        EXPECT_EQ(members[0].time, Time(10, 20, 0)) << c.text;
    }
}

// A "p" adds 12 hours except at 12 itself, so 1:30p is 13:30 while 12:30p stays 12:30. An hour out
// of range, as in 25:00, gives time 0 and the member is still listed.
TEST(ArchiveListing, TimesAndAfternoonMarks) {
    struct Case {
        std::string text;
        uint16_t time;
    } cases[] = {
        {"13:45", Time(13, 45, 0)},
        {"13:45:58", Time(13, 45, 58)},
        {"1:30p", Time(13, 30, 0)},
        {"12:30p", Time(12, 30, 0)},
        {"1:30 pm", Time(13, 30, 0)},
        {"01:30a", Time(1, 30, 0)},
        {"25:00", 0},
    };
    ArchiverDef def = SpacedDef();
    for (const auto& c : cases) {
        auto members =
            Parse(def, def.startMarker + "\n" + SpacedLine("12-31-99", c.text, "1", "a"));
        ASSERT_EQ(members.size(), 1u) << c.text;
        EXPECT_EQ(members[0].time, c.time) << c.text;
    }
    // A name right after the time that starts with "p" is not an afternoon mark.
    ArchiverDef unzip;
    // The marker words start at 0, 11, 22 and 30, and in the two lines below the name begins at
    // 30, three blanks after the time. The accepted "1:30 pm" has a single blank there.
    unzip.startMarker = "---------  ---------- -----   ----";
    unzip.endMarker = "---------";
    unzip.dateColumn = 1;
    unzip.nameColumn = 3;
    auto members = Parse(unzip, unzip.startMarker + "\n" +
                                    "        6  2021-06-15 08:09   p.txt\n"
                                    "        6  2021-06-15 08:09   pm now\n");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "p.txt");
    EXPECT_EQ(members[0].time, Time(8, 9, 0));
    // Taking the "pm" of "pm now" as a mark would turn 08:09 into 20:09.
    EXPECT_EQ(members[1].time, Time(8, 9, 0));
}

TEST(ArchiveListing, NamesAndSizesFromTheirColumns) {
    ArchiverDef def = SpacedDef();
    // Covers, in order, a size with commas before a CRLF ending, a size beyond 32 bits, an empty
    // line, dashes instead of a size, a line without a name, and a line after the end marker.
    std::string text = "header\n" + def.startMarker + "\n" +
                       SpacedLine("12-31-99", "10:20", "1,234,567", "docs/with  blanks \xC3\xBC") +
                       "\r\n" + SpacedLine("12-31-99", "10:20", "123456789012", "big.iso") +
                       "\n\n" + SpacedLine("12-31-99", "10:20", "-----", "dir/") + "\n" +
                       SpacedLine("12-31-99", "10:20", "7", "") + "\n" +  // no name: skipped
                       "==========  end\n" + SpacedLine("12-31-99", "10:20", "1", "after");
    auto members = Parse(def, text);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].name, "docs/with  blanks \xC3\xBC");
    EXPECT_EQ(members[0].size, 1234567u);
    // The 12-digit size moved this name two places past its column, and it must still come out
    // whole.
    EXPECT_EQ(members[1].name, "big.iso");
    EXPECT_EQ(members[1].size, 123456789012u);
    EXPECT_EQ(members[2].name, "dir/");
    EXPECT_EQ(members[2].size, 0u);
    for (const auto& m : members) EXPECT_EQ(m.attributes, 0u);
}

TEST(ArchiveListing, NumberedListingsShiftTheNameColumn) {
    ArchiverDef def;
    def.startMarker = "xxxxxxxx ========  ======  ====";
    def.endMarker = "--------";
    def.dateColumn = 1;
    def.sizeColumn = 2;
    def.nameColumn = 3;
    // With "001)" in front, the word ABCD at the name column is not part of the name, and a.txt
    // behind it is. The plain listing further down has blanks in place of the number and keeps
    // "ABCD a.txt".
    std::string numbered = def.startMarker + "\n" +
                           "001)     12-31-99      123  ABCD a.txt\n"
                           "002)     12-31-99      456  ABCD b.txt\n";
    auto members = Parse(def, numbered);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "a.txt");
    EXPECT_EQ(members[1].name, "b.txt");
    EXPECT_EQ(members[1].size, 456u);
    EXPECT_EQ(members[1].date, Date(1999, 12, 31));
    std::string plain = def.startMarker + "\n" + "         12-31-99      123  ABCD a.txt\n";
    members = Parse(def, plain);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, "ABCD a.txt");
}

TEST(ArchiveListing, NameFirstLayouts) {
    // The name column ends where word 1 of the marker starts; a long name stands alone on its
    // line and its details follow.
    ArchiverDef def;
    def.type = "J";
    def.startMarker = "------------ ---------- -------- -----";
    def.endMarker = "------------";
    def.sizeColumn = 1;
    def.dateColumn = 2;
    def.nameColumn = 0;
    // Word 1 of the marker starts at 13, so names of up to 12 characters share a line with their
    // details. The 20-character name does not fit, and its size and date come from the line below.
    // Five lines before the end marker thus give three members.
    std::string text = def.startMarker + "\n" +
                       "a.txt                 6 12-31-99 13:45\n"
                       "a very long name.txt\n"
                       "                     12 06-15-21 08:09\n"
                       "         indented lines of a J listing are passed over\n"
                       "b.txt                 7 01-02-05 03:04\n"
                       "------------ ----\n";
    auto members = Parse(def, text);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].name, "a.txt");
    EXPECT_EQ(members[0].size, 6u);
    EXPECT_EQ(members[1].name, "a very long name.txt");
    EXPECT_EQ(members[1].size, 12u);
    EXPECT_EQ(members[1].date, Date(2021, 6, 15));
    EXPECT_EQ(members[1].time, Time(8, 9, 0));
    EXPECT_EQ(members[2].name, "b.txt");
    EXPECT_EQ(members[2].date, Date(2005, 1, 2));
}

TEST(ArchiveListing, MarkersDecideWhereMembersAreAndTheFileIsDeletedOnlyThen) {
    TempDrives drives("C");
    ArchiverDef def = SpacedDef();
    std::string body = SpacedLine("12-31-99", "10:20", "1", "a") + "\n";
    drives.MakeFile('C', "none.$$$", "no marker here\n" + body);
    drives.MakeFile('C', "list.$$$", def.startMarker + "\n" + body + "==========\n" + body);
    std::vector<ArchiveMember> members;
    // Without the start marker nothing is read and the file stays on disk. With it the file is
    // removed after reading, and the copy of the line behind the end marker is not counted.
    EXPECT_EQ(ReadArchiveListing(def, drives.Host('C', "none.$$$"), members), 0u);
    EXPECT_TRUE(drives.Exists('C', "none.$$$"));
    EXPECT_EQ(ReadArchiveListing(def, drives.Host('C', "list.$$$"), members), 1u);
    EXPECT_FALSE(drives.Exists('C', "list.$$$"));

    // An installer listing without its marker is read from its first line.
    def.signature = "ISc(";
    members.clear();
    bool found = false;
    EXPECT_EQ(ParseArchiveListing(def, body + body, members, found), 2u);
    EXPECT_TRUE(found);

    // Markers are compared on their first eight characters only; a shorter one must end where
    // the line ends.
    ArchiverDef shortMarker = SpacedDef();
    shortMarker.startMarker = "--";
    members.clear();
    // "---" goes on after its second character, so it does not match "--"; the next line does, and
    // the one line after it is the member.
    EXPECT_EQ(ParseArchiveListing(shortMarker, "---\n--\n" + body, members, found), 1u);
}
