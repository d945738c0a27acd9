// The attributes and new-date commands on a temporary drive: the change texts and the date
// texts of every date format, the prompts, and each change checked on the disk and in the
// records afterwards.

#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>
#include <vector>

#include "manager/fileops/attrib_commands.h"
#include "manager/fileops/fileops_fixture.h"
#include "manager/fileops/stamp_commands.h"
#include "screen/date_text.h"

namespace {

// Feeds keystrokes to the attribute and date commands, then compares what reached the disk with
// what the in-memory records hold. Steps are queued with WhenIdle before the command is called and
// run in turn while it waits for keys, so a step sees the screen left by the keys of the step
// before it. Locals captured by the steps carry screen text out to the checks after the call.
// Status reads the disk and Entry the record, and the two must agree. Two table tests call the
// text parsers directly, without a prompt.
constexpr int kRow1 = 22, kRow2 = 23, kRow3 = 24;
constexpr uint16_t kRash = kAttrReadOnly | kAttrArchive | kAttrSystem | kAttrHidden;

class AttribStampTest : public FileOpsTest {
  protected:
    // Asks the file layer afresh, so the result doesn't depend on the record that the command
    // updates. A failed query is reported under the file's name and the test goes on.
    FileStatus Status(std::string_view name) {
        FileStatus status;
        EXPECT_EQ(QueryPathInfo("C:\\" + std::string(name), status), kNoError) << name;
        return status;
    }
    // The format is held twice, in the settings and in the date text module. Both are set here so
    // that they can't disagree.
    void DateFormat(int format, bool twelveHour) {
        gSettings.dateFormat = static_cast<uint16_t>(format);
        gSettings.twelveHourClock = twelveHour;
        SetDateFormat(format);
        SetTwelveHourClock(twelveHour);
    }
};

// In "+R-R" the first R has a plus, so read-only is set and the later minus is ignored. Letters
// not named keep their state: "+R-A" turns archive and hidden into read-only and hidden.
TEST_F(AttribStampTest, ChangeTextsUseTheFirstOccurrenceOfEachLetter) {
    struct Case {
        const char* text;
        uint16_t before, after;
    } cases[] = {
        {"+R-A", kAttrArchive | kAttrHidden, kAttrReadOnly | kAttrHidden},
        {"+R-R", 0, kAttrReadOnly},
        {"-H+S", kAttrHidden, kAttrSystem},
        {"RH", kAttrArchive, kAttrArchive},  // letters without signs change nothing
        {"+A+S+H+R", 0, kRash},
        {"-A-S-H-R", kRash, 0},
        {"", kAttrSystem, kAttrSystem},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ApplyAttributeChange(k.before, ParseAttributeChange(k.text)), k.after) << k.text;
}

TEST_F(AttribStampTest, AttributesOneRoundTripOnTheDisk) {
    DiskInfo* disk = Open({"A.TXT"});
    std::string row1, typed;
    WhenIdle([&] {
        row1 = Row(kRow1);
        EXPECT_EQ(Row(kRow3).substr(0, 34), "Enter attribute changes (+/- RASH)");
        Type("+r-ah");  // the editor refuses the h at a sign's place and upper-cases the rest
        Keys({'+', 'H'});
    });
    // The typed text can be read back only in a second step, because the keys pushed by the first
    // are handled after that step returns.
    WhenIdle([&] {
        typed = vt->Text(kRow2, 21, 8);
        Keys({kKeyEnter});
    });
    EXPECT_EQ(AttributesOne(0), 0);
    EXPECT_EQ(row1.substr(0, 27), "ATTRIBUTES for file: A.TXT ");
    // Read after the command, yet it still shows the attributes from before the change: archive
    // was set, so the -A had something to clear.
    EXPECT_EQ(vt->Text(kRow1, 45, 16), "          5 .a..");
    EXPECT_EQ(typed, "+R-A+H  ");
    const uint16_t hiddenReadOnly = kAttrReadOnly | kAttrHidden;
    EXPECT_EQ(Status("A.TXT").attributes, hiddenReadOnly);
    EXPECT_EQ(Entry("A.TXT").attributes, hiddenReadOnly);
    struct stat st;
    ASSERT_EQ(stat(drives.Host('C', "A.TXT").c_str(), &st), 0);
    // Read-only shows on the host as no write permission for owner, group or others.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    char value[16] = {};
    // getxattr adds no terminator; the zeroed buffer supplies it for a value shorter than the
    // buffer. A missing attribute gives -1 and an empty one 0, and both stop the test here.
    ASSERT_GT(getxattr(drives.Host('C', "A.TXT").c_str(), "user.vpk.attrib", value, sizeof value),
              0);
    // The stored value holds the hidden bit alone; read-only is carried by the permission bits
    // checked above.
    EXPECT_STREQ(value, "0x02");
    // A new reading of the drive agrees with the record.
    WhenIdle([&] {
        // Undoes the first change: read-only and hidden go, archive comes back, and the owner's
        // write permission with it.
        Type("-R-H+A");
        Keys({kKeyEnter});
    });
    EXPECT_EQ(AttributesOne(0), 0);
    EXPECT_EQ(Status("A.TXT").attributes, kAttrArchive);
    ASSERT_EQ(stat(drives.Host('C', "A.TXT").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    // Esc: nothing is written.
    WhenIdle([&] {
        Type("+S");
        Keys({kKeyEsc});
    });
    EXPECT_EQ(AttributesOne(0), kKeyEsc);
    EXPECT_EQ(Status("A.TXT").attributes, kAttrArchive);
    ExpectCountersAgree(disk);
}

TEST_F(AttribStampTest, AttributesTaggedWritesOnlyTheFilesItChanges) {
    drives.MakeFile('C', "H.TXT", "h");
    // Set before the drive is opened, so the record of H.TXT starts out hidden and +H has nothing
    // to change in it.
    ASSERT_EQ(SetPathAttributes("C:\\H.TXT", kAttrHidden | kAttrArchive), kNoError);
    DiskInfo* disk = Open({"A.TXT", "B.TXT", "U.TXT"}, {"A.TXT", "B.TXT"});
    Tag({"H.TXT"});
    // Done after Open, so the record doesn't know of it yet. The change must start from the
    // attributes on the disk, or +H would wipe out the read-only bit.
    MakeReadOnly('C', "B.TXT");  // by another program: the change keeps it
    WhenIdle([&] {
        EXPECT_EQ(Row(kRow1).substr(0, 31), "ATTRIBUTES for all tagged files");
        Type("+H");
        Keys({kKeyEnter});
    });
    AttributesTagged(r, c);
    for (const char* n : {"A.TXT", "B.TXT", "H.TXT"}) {
        const uint16_t expected = kAttrHidden | kAttrArchive | (n[0] == 'B' ? kAttrReadOnly : 0);
        EXPECT_EQ(Status(n).attributes, expected) << n;
        EXPECT_EQ(Entry(n).attributes, expected) << n;
    }
    EXPECT_EQ(Status("U.TXT").attributes, kAttrArchive);
    // A written file loses its pending mark, while one that needed no change keeps it.
    EXPECT_FALSE(Pending("A.TXT"));
    EXPECT_FALSE(Pending("B.TXT"));
    EXPECT_TRUE(Pending("H.TXT"));  // already hidden: not written
    EXPECT_EQ(Pane().cursor, IndexOf("H.TXT"));
    ExpectCountersAgree(disk);
}

// Two-digit years fall in the hundred years from 1980: 80 to 99 are 19xx and 00 to 79 are 20xx, so
// 79 gives 2079. In twelve-hour texts 12 am is hour 0 and 12 pm is hour 12.
TEST_F(AttribStampTest, DateTextsOfEveryFormat) {
    struct Case {
        int format;
        bool twelveHour;
        const char* text;
        bool valid;
        int year, month, day, hours, minutes, seconds;
    } cases[] = {
        {0, false, "31-12-99 23:59:58", true, 1999, 12, 31, 23, 59, 58},
        {0, false, "01-01-00 00:00:00", true, 2000, 1, 1, 0, 0, 0},
        {0, false, "31-02-99 10:00:00", true, 1999, 2, 31, 10, 0, 0},  // a day only 1-31
        {0, false, "32-01-99 10:00:00", false, 0, 0, 0, 0, 0, 0},
        {0, false, " 1-13-99 10:00:00", false, 0, 0, 0, 0, 0, 0},
        {0, false, "01-01-79 10:00:00", true, 2079, 1, 1, 10, 0, 0},
        {0, false, "01-01-99 24:00:00", false, 0, 0, 0, 0, 0, 0},
        {0, false, "01-01-99 10:60:00", false, 0, 0, 0, 0, 0, 0},
        {0, false, "01-01-99 10:00:60", false, 0, 0, 0, 0, 0, 0},
        {0, false, "01-01-99 10:00:59", true, 1999, 1, 1, 10, 0, 58},  // two-second units
        {0, false, "  -01-99 10:00:00", false, 0, 0, 0, 0, 0, 0},
        {1, false, "12-31-99  9:05:00", true, 1999, 12, 31, 9, 5, 0},
        {2, false, "99-12-31 09:05:00", true, 1999, 12, 31, 9, 5, 0},
        {3, false, "31-12-2024 09:05:00", true, 2024, 12, 31, 9, 5, 0},
        {4, false, "12-31-1980 09:05:00", true, 1980, 12, 31, 9, 5, 0},
        {5, false, "2107-12-31 23:59:58", true, 2107, 12, 31, 23, 59, 58},
        {5, false, "1979-12-31 23:59:58", false, 0, 0, 0, 0, 0,
         0},  // before the first year a file may have
        {5, false, "2108-01-01 00:00:00", false, 0, 0, 0, 0, 0, 0},
        {0, true, "01-01-99 12:30:00 am", true, 1999, 1, 1, 0, 30, 0},
        {0, true, "01-01-99 01:15:00 pm", true, 1999, 1, 1, 13, 15, 0},
        {0, true, "01-01-99 12:15:00 pm", true, 1999, 1, 1, 12, 15, 0},
        {5, true, "2024-03-07 02:05:08 pm", true, 2024, 3, 7, 14, 5, 8},
    };
    for (const Case& k : cases) {
        StampValues v;
        // An assertion, since a wrong verdict would leave the fields below without meaning. The
        // zeros in the rows of refused texts are placeholders and are never compared.
        ASSERT_EQ(ParseStampText(k.text, k.format, k.twelveHour, v), k.valid) << k.text;
        if (!k.valid) continue;
        // Years count from 1980, so 2107 is 127, the most that seven bits hold.
        EXPECT_EQ(v.years, k.year - 1980) << k.text;
        EXPECT_EQ(v.month, k.month) << k.text;
        EXPECT_EQ(v.day, k.day) << k.text;
        EXPECT_EQ(v.hours, k.hours) << k.text;
        EXPECT_EQ(v.minutes, k.minutes) << k.text;
        // An odd second is rounded down: 59 is kept as 29 and reads back as 58.
        EXPECT_EQ(v.twoSeconds * 2, k.seconds) << k.text;
        const PackedDateTime p = PackStamp(v);
        // Day in the low five bits, month in the next four, year above them. 31 December 1999 is
        // 31 + 384 + 9728 = 10143.
        EXPECT_EQ(p.date, k.day | k.month << 5 | (k.year - 1980) << 9) << k.text;
        // 23:59:58 packs as 29 + 1888 + 47104 = 49021.
        EXPECT_EQ(p.time, k.seconds / 2 | k.minutes << 5 | k.hours << 11) << k.text;
    }
}

TEST_F(AttribStampTest, StampOneWithTheOwnDateOnTabAndARefusedDate) {
    DateFormat(0, false);
    DiskInfo* disk = Open({"A.TXT"});
    SetMtime('C', "A.TXT", 978350400);  // 2001-01-01 12:00 UTC
    // Opened again so that the record takes up the time just set on the disk.
    disk = Open({});
    // Taken from the disk rather than written out as a constant, so the expected text follows the
    // host's time zone.
    const PackedDateTime own = Status("A.TXT").lastWrite;
    std::string prompt, current, tabbed, refused, refusedHint;
    WhenIdle([&] {
        prompt = Row(kRow3);
        current = vt->Text(kRow2, 12, 17);
        Keys({kKeyTab});
    });
    WhenIdle([&] {
        tabbed = vt->Text(kRow2, 12, 17);
        Keys({kKeyHome});
        // Overwrites the day at the start of the field; 32 is out of range, so Enter brings the
        // error instead of a stamp.
        Type("32");
        Keys({kKeyEnter});
    });
    WhenIdle([&] {
        refused = Row(kRow3);
        refusedHint = vt->Text(kRow3, 73, 6);
        Keys({kKeyEnter});
    });
    WhenIdle([&] {
        // The current date and time again, with the hint back.
        EXPECT_EQ(vt->Text(kRow2, 12, 17), current);
        EXPECT_EQ(Row(kRow3).substr(0, 39), prompt.substr(0, 39));
        Keys({kKeyHome});
        // Digits alone are typed and the field's separators are passed over: 31-12-99 23:59:59.
        Type("311299235959");
        Keys({kKeyEnter});
    });
    EXPECT_EQ(StampOne(0), 0);
    EXPECT_EQ(prompt.substr(0, 39), "Enter date and time        TAB Original");
    EXPECT_EQ(current, " 7-03-24 14:05:09");  // the virtual terminal's clock
    char ownText[24];
    // The file's own date pads the day with a zero and the hour with a blank, whereas the current
    // date shown first pads its day with a blank.
    std::snprintf(ownText, sizeof ownText, "%02d-%02d-%02d %2d:%02d:%02d", own.date & 0x1F,
                  (own.date >> 5) & 0x0F, (1980 + (own.date >> 9)) % 100, own.time >> 11,
                  (own.time >> 5) & 0x3F, (own.time & 0x1F) * 2);
    EXPECT_EQ(tabbed, ownText);
    EXPECT_EQ(refused.substr(0, 19), "Error: Invalid date");
    EXPECT_EQ(refusedHint, "\u25C4\u2500\u2518 ok");
    // 31 December 1999, 23:59:58 on the disk and in the record.
    const PackedDateTime stamped = Status("A.TXT").lastWrite;
    EXPECT_EQ(stamped.date, 31 | 12 << 5 | 19 << 9);
    EXPECT_EQ(stamped.time, 29 | 59 << 5 | 23 << 11);
    // The record keeps its date in a form of its own, hence the conversion, but its time is the
    // packed file time unchanged.
    EXPECT_EQ(Entry("A.TXT").date, RecordDate(99, 12, 31));
    EXPECT_EQ(Entry("A.TXT").time, stamped.time);
    // Esc: nothing.
    WhenIdle([&] { Keys({kKeyEsc}); });
    // Esc returns 0 just as a completed stamp does, unlike AttributesOne, so the unchanged date on
    // the disk is what proves nothing was written.
    EXPECT_EQ(StampOne(0), 0);
    EXPECT_EQ(Status("A.TXT").lastWrite.date, stamped.date);
    ExpectCountersAgree(disk);
}

TEST_F(AttribStampTest, StampTaggedKeepsReadOnlyFilesReadOnly) {
    DateFormat(5, true);
    DiskInfo* disk = Open({"A.TXT", "B.TXT", "C.TXT"}, {"A.TXT", "B.TXT"});
    // The stamp has to get through to a read-only file and still leave it read-only afterwards.
    MakeReadOnly('C', "B.TXT");
    std::string field, prompt;
    WhenIdle([&] {
        prompt = Row(kRow3);
        EXPECT_EQ(Row(kRow1).substr(0, 26), "STAMP all tagged files to:");
        field = vt->Text(kRow2, 12, 22);
        // With many files there is no single original date to offer, so Tab brings back the
        // current one.
        Keys({kKeyTab});  // the current date and time again
    });
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(kRow2, 12, 22), field);
        Keys({kKeyCtrlBackspace});
        // Fourteen digits and a p for pm: 2024-02-29 02:30:58 pm, which is hour 14 in the packed
        // time.
        Type("20240229023058p");
        Keys({kKeyEnter});
    });
    StampTagged(r, c);
    EXPECT_EQ(prompt.substr(0, 39), "Enter date and time         TAB Current");
    EXPECT_EQ(field, "2024-03-07  2:05:09 pm");
    // The year is 2024 - 1980 = 44, and 58 seconds are 29 units of two.
    const uint16_t date = 29 | 2 << 5 | 44 << 9, time = 29 | 30 << 5 | 14 << 11;
    for (const char* n : {"A.TXT", "B.TXT"}) {
        const FileStatus s = Status(n);
        EXPECT_EQ(s.lastWrite.date, date) << n;
        EXPECT_EQ(s.lastWrite.time, time) << n;
        EXPECT_EQ(Entry(n).date, RecordDateFromFileDate(date)) << n;
        EXPECT_FALSE(Pending(n)) << n;
    }
    EXPECT_EQ(Status("B.TXT").attributes & kAttrReadOnly, kAttrReadOnly);
    EXPECT_NE(Status("C.TXT").lastWrite.date, date);
    ExpectCountersAgree(disk);
}

}  // namespace
