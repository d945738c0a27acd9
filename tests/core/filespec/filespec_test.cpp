// The filespec grammar, matching of names and dates, and the match counters it drives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/filespec.h"
#include "core/tree.h"
#include "model_fixture.h"

namespace {

// Packs the day into bits 0 to 4, the month into bits 5 to 8 and the two-digit year above them: 15
// January 1995 is 95 * 512 + 32 + 15 = 48687. Years must lie in 1900 to 2099, and years a century
// apart give the same value, so 1979 and 2079 cannot be told apart.
uint16_t RecordDate(int year, int month, int day) {
    int twoDigit = year < 2000 ? year - 1900 : year - 2000;
    return static_cast<uint16_t>(day | month << 5 | twoDigit << 9);
}

class FilespecTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModel();
        ResetFilespec();
        // Tests hold a reference from Record while adding more records; past this capacity the
        // array would move and leave those references dangling.
        disk.root()->files.reserve(1000);  // references to records stay valid
    }
    void TearDown() override {
        ResetFilespec();
        ResetModel();
    }

    // A record of the hand-built drive's root, dated as asked.
    FileEntry& Record(const std::string& name, uint16_t date = RecordDate(1995, 1, 15)) {
        FileEntry& e = AddRecord(disk.root(), name, 10, 0, 0);
        e.date = date;
        return e;
    }

    // Setting the filespec also clears gFilespec.invert, so tests of the inverted selection call
    // EntryMatchesPane directly. A rejected spec leaves the old one in place, hence the check
    // before the match.
    bool Selects(const std::string& spec, FileEntry& e) {
        EXPECT_TRUE(SetPaneFilespec(0, spec)) << spec;
        return EntryMatchesPane(e, 0);
    }

    HandDisk disk;
};

struct NameCase {
    const char* spec;
    const char* name;
    bool selected;
};

TEST_F(FilespecTest, NamesAgainstPatternsExclusionsAndSets) {
    // A question mark may match nothing at the end of the base, so A?.TXT takes A.TXT and AB.TXT
    // but not ABC.TXT. Exclusions win over inclusions, and a spec of exclusions alone selects
    // whatever they do not hit: -*.BAK takes README. A name without a dot satisfies *.* but not
    // *.TXT.
    const NameCase cases[] = {
        {"*.*", "README", true},
        {"*.*", "A.B", true},
        {"*.*", "A.B.C", true},
        {"*.", "README", true},
        {"*.", "A.TXT", false},
        {"*.TXT", "TXT", false},
        {"*.TXT", "README", false},
        {"*.TXT", "a.txt", true},  // letters compare without case
        {"README", "README", true},
        {"README", "README.TXT", false},
        {"README*", "README.TXT", true},
        {"A?.TXT", "A.TXT", true},
        {"A?.TXT", "AB.TXT", true},
        {"A?.TXT", "ABC.TXT", false},
        {"README??", "README", true},
        {"README??", "README12", true},
        {"README??", "README123", false},
        {"*.C -TEST*", "MAIN.C", true},
        {"*.C -TEST*", "TEST1.C", false},
        {"*.C -TEST*", "MAIN.H", false},
        {"*.C,*.H", "MAIN.H", true},
        {"-*.BAK", "X.BAK", false},
        {"-*.BAK", "X.TXT", true},
        {"-*.BAK", "README", true},
        {"-*.BAK *.*", "X.BAK", false},
        {"-*.BAK *.*", "X.TXT", true},
        {"-*.*", "README", false},
        {"-*.*", "A.B", false},
        {"c:*.txt", "A.TXT", true},
        {"c: *.txt", "A.DOC", false},
        {"*.GZ", "x.tar.gz", true},
        {"*.TAR", "x.tar.gz", false},
        {"*.TAR.*", "x.tar.gz", true},
        {"*.PROFILE", ".profile", true},
        {"[A-C]*.TXT", "b.txt", true},
        {"[A-C]*.TXT", "D.TXT", false},
        {"[!A-C]*", "D", true},
        {"[^A-C]*", "A", false},
        {"[XYZ]?", "Y1", true},
        {"[ABC", "A", false},  // an unclosed set never matches
        {"\"MY FILE.*\"", "MY FILE.TXT", true},
        {"MY FILE.*", "MY FILE.TXT", false},  // two elements: "MY" and "FILE.*"
        {"*A*B*C", "xxAyyByyC", true},
        {"*A*B*C", "xxAyyCyyB", false},
        {"*?", "", false},
    };
    for (const NameCase& c : cases) {
        // Each case gets a record of its own in the same root; earlier records do not influence
        // the answer, as the match looks at one record.
        FileEntry& e = Record(c.name);
        EXPECT_EQ(Selects(c.spec, e), c.selected) << c.spec << " on " << c.name;
    }
}

TEST_F(FilespecTest, ManyStarsStayFast) {
    // Without remembering failed positions this pattern would try billions of splits.
    std::string name(200, 'a');
    FileEntry& e = Record(name);
    // The name holds no B, so the match can fail only after the ways to place the A's are
    // exhausted. This is the costly case; the pattern below ends in a star and succeeds.
    EXPECT_FALSE(Selects("*A*A*A*A*A*A*A*A*A*A*A*A*B", e));
    EXPECT_TRUE(Selects("*A*A*A*A*A*A*A*A*A*A*A*A*", e));
}

TEST_F(FilespecTest, DotMeansStarDotSetting) {
    FileEntry& e = Record("NOTES.TXT");
    // Without the setting .TXT asks for an empty base, so NOTES.TXT fails.
    EXPECT_FALSE(Selects(".TXT", e));
    gFilespec.options.dotMeansStarDot = true;
    // Selects sets the filespec again, so the text is parsed anew under the changed option. The
    // star becomes part of the stored element.
    EXPECT_TRUE(Selects(".TXT", e));
    EXPECT_EQ(gFilespec.pane[0].elements[0].text, "*.TXT");
}

// Each case carries two answers, for strict bounds and for bounds that include the day itself;
// they differ only where the record's date equals a bound.
struct DateCase {
    const char* spec;
    int year, month, day;
    bool selected;
    bool selectedInclusive;
};

TEST_F(FilespecTest, DatesWithAndWithoutTheIncludeSetting) {
    gFilespec.options.dateFormat = 0;  // dd-mm-yy
    // Read in the format set above, this is 22 December 2026.
    gFilespec.options.todayText = "22-12-26";
    // Date elements combine with each other and with the name patterns: the first spec needs a
    // date between the bounds and a .TXT name. 1 January 1995 equals the lower bound, so only the
    // inclusive setting selects it.
    const DateCase cases[] = {
        {">01-01-95 <01-02-95 *.TXT", 1995, 1, 15, true, true},
        {">01-01-95 <01-02-95 *.TXT", 1995, 1, 1, false, true},
        {">01-01-95 <01-02-95 *.TXT", 1995, 2, 1, false, true},
        {">01-01-95 <01-02-95 *.TXT", 1995, 2, 2, false, false},
        {">01-01-95 <01-02-95 *.TXT", 1994, 12, 31, false, false},
        {"<TODAY", 2026, 12, 21, true, true},
        {"<TODAY", 2026, 12, 22, false, true},
        {"<TODAY", 1999, 12, 31, true, true},  // 99 is 1999, older than 2026
        {">TODAY", 2026, 12, 23, true, true},
        {"=010195", 1995, 1, 1, true, true},
        {"=01-01-95", 1995, 1, 1, true, true},
        {"=01.01.95", 1995, 1, 2, false, false},
        {"=01/01/00", 2000, 1, 1, true, true},
        {"=01-01-79", 2079, 1, 1, true, true},  // 79 is 2079
        {"-*.TXT >01-01-95", 1995, 6, 1, false, false},
    };
    for (bool inclusive : {false, true}) {
        gFilespec.options.datesInclusive = inclusive;
        for (const DateCase& c : cases) {
            FileEntry& e = Record("A.TXT", RecordDate(c.year, c.month, c.day));
            bool expected = inclusive ? c.selectedInclusive : c.selected;
            EXPECT_EQ(Selects(c.spec, e), expected)
                << c.spec << " on " << c.year << "-" << c.month << "-" << c.day
                << (inclusive ? " (inclusive)" : "");
        }
    }
    // The loop ended with inclusive dates, which does not matter here as 15 January lies inside
    // the bounds. The name alone makes the first spec fail, while dates without a name pattern
    // accept any name.
    FileEntry& doc = Record("A.DOC", RecordDate(1995, 1, 15));
    EXPECT_FALSE(Selects(">01-01-95 <01-02-95 *.TXT", doc));
    EXPECT_TRUE(Selects(">01-01-95", doc));  // dates alone
}

// The same text can be valid in one date format and invalid in another, so each case names its
// format.
struct ValidityCase {
    int dateFormat;
    const char* spec;
    bool valid;
};

TEST_F(FilespecTest, ValidationOfDateElements) {
    // Years run from 1979 to 2079 when written with four digits. A leading minus does not spare a
    // date from the check, and the form without separators must have exactly the length its format
    // asks for.
    const ValidityCase cases[] = {
        {0, "=010195", true},     {0, "=01-13-95", false},  // month 13
        {1, "=01-13-95", true},                             // mm-dd-yy: 13 January
        {0, "=32-01-95", false},  {0, "=01-01-1978", false}, {0, "=01-01-1979", true},
        {0, "=01-01-2079", true}, {0, "=01-01-2080", false}, {0, "=0101", false},  // too short
        {0, "=01-01", false},                                                      // two numbers
        {0, "=AB-CD-EF", false},  {0, "=0101956", false},  // positional form with a stray digit
        {0, "<TODAY", true},      {0, "<TODAYX", false},     {0, "-<01-13-95", false},
        {5, "=19950101", true},   {5, "=950101", false},   // yyyy-mm-dd needs eight characters
        {2, "=95-01-31", true},   {0, "*.TXT [A-", true},  // only dates are checked
    };
    for (const ValidityCase& c : cases) {
        // Works on the split text and the format passed in, so neither a pane nor the global
        // options take part.
        EXPECT_EQ(ValidateFilespec(SplitFilespec(c.spec), c.dateFormat), c.valid)
            << c.spec << " in format " << c.dateFormat;
    }
}

TEST_F(FilespecTest, ElementsAsStored) {
    // Local options and a local Filespec keep this parse apart from the panes.
    FilespecOptions options;
    options.dateFormat = 0;
    Filespec spec;
    ASSERT_TRUE(ParseFilespec("-*.bak  =010195 readme \"my file.*\"", options, spec));
    // The empty element shifts what follows: the date is at index 2, README at 3 and the quoted
    // name, kept whole with its blank, at 4.
    ASSERT_EQ(spec.elements.size(), 5u);  // the two blanks leave an empty element
    const FilespecElement& bak = spec.elements[0];
    // The minus sign moves into the exclude flag and is not part of the text, which is stored in
    // capitals.
    EXPECT_TRUE(bak.exclude);
    EXPECT_EQ(bak.text, "*.BAK");
    EXPECT_EQ(bak.kind, kElementStarPattern);
    // Positions count from 1 here: the dot of *.BAK is the second character.
    EXPECT_EQ(bak.lastDot, 2);
    EXPECT_EQ(bak.dotCount, 1);
    EXPECT_EQ(spec.elements[1].text, "");
    const FilespecElement& date = spec.elements[2];
    EXPECT_EQ(date.kind, kElementDate);
    // A date typed without separators is stored with them, next to the packed value used for
    // comparing.
    EXPECT_EQ(date.text, "=01-01-95");
    EXPECT_EQ(date.date, RecordDate(1995, 1, 1));
    EXPECT_EQ(spec.elements[3].kind, kElementPattern);
    EXPECT_EQ(spec.elements[3].text, "README");
    EXPECT_EQ(spec.elements[4].text, "MY FILE.*");
    EXPECT_FALSE(spec.selectsEverything);

    Filespec again;
    // The drive prefix is dropped and leaves no element behind.
    ASSERT_TRUE(ParseFilespec("c:*.txt", options, again));
    ASSERT_EQ(again.elements.size(), 1u);
    EXPECT_EQ(again.elements[0].text, "*.TXT");

    // Repeated stars still select everything, but one exclusion or date is enough to clear the
    // flag, even beside *.*.
    struct {
        const char* text;
        bool everything;
    } all[] = {{"", true},        {"*.*", true},  {"*", true},      {"*.* *", true},
               {"*.* -x", false}, {"*.C", false}, {"<TODAY", false}};
    // Gives the <TODAY row a date to stand for.
    options.todayText = "01-01-95";
    for (const auto& c : all) {
        Filespec s;
        ASSERT_TRUE(ParseFilespec(c.text, options, s));
        EXPECT_EQ(s.selectsEverything, c.everything) << c.text;
    }
}

TEST_F(FilespecTest, InvalidSpecificationKeepsTheOldOne) {
    gFilespec.options.dateFormat = 0;
    ASSERT_TRUE(SetPaneFilespec(0, "*.c"));
    gFilespec.invert = true;
    // *.h alone would be accepted; the month 13 after it rejects the whole text, so no part of the
    // new filespec takes effect.
    EXPECT_FALSE(SetPaneFilespec(0, "*.h =01-13-95"));
    // The pane keeps the text as typed, while the parsed element holds it in capitals.
    EXPECT_EQ(gPanes.pane[0].fileSpec, "*.c");
    ASSERT_EQ(gFilespec.pane[0].elements.size(), 1u);
    EXPECT_EQ(gFilespec.pane[0].elements[0].text, "*.C");
    EXPECT_TRUE(gFilespec.invert);  // only a new filespec clears it
    // An empty text is valid and is replaced by *.*, so the pane does not show a blank filespec.
    EXPECT_TRUE(SetPaneFilespec(0, ""));
    EXPECT_EQ(gPanes.pane[0].fileSpec, "*.*");
    EXPECT_FALSE(gFilespec.invert);
}

TEST_F(FilespecTest, ShortText) {
    EXPECT_EQ(ShortFilespecText("*.TXT"), "*.TXT");
    EXPECT_EQ(ShortFilespecText("12345678901234"), "12345678901234");
    // 14 characters fit unchanged. A longer text keeps its first 13 and the arrow takes the
    // fourteenth place.
    EXPECT_EQ(ShortFilespecText("123456789012345"), "1234567890123\u25BA");
    // Characters, not bytes.
    EXPECT_EQ(ShortFilespecText("\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
                                "\u00E9\u00E9\u00E9\u00E9"),
              "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
              "\u00E9");
    ASSERT_TRUE(SetPaneFilespec(1, "*.cpp *.h -test*"));
    // The 16 characters typed are cut after -te, the thirteenth character; only the display text
    // is shortened.
    EXPECT_EQ(gPanes.pane[1].fileSpecDisplay, "*.cpp *.h -te\u25BA");
}

TEST_F(FilespecTest, InvertTurnsTheSelectionOver) {
    FileEntry& c = Record("MAIN.C");
    FileEntry& h = Record("MAIN.H");
    ASSERT_TRUE(SetPaneFilespec(0, "*.C"));
    // The flag has to be set after the filespec, since setting a filespec clears it.
    gFilespec.invert = true;
    EXPECT_FALSE(EntryMatchesPane(c, 0));
    EXPECT_TRUE(EntryMatchesPane(h, 0));
    ASSERT_TRUE(SetPaneFilespec(0, "*.*"));
    EXPECT_TRUE(EntryMatchesPane(h, 0));  // the new filespec cleared the flag
    gFilespec.invert = true;
    EXPECT_FALSE(EntryMatchesPane(h, 0));  // "*.*" inverted selects nothing
}

// Counters of both panes after one pane's filespec changes, on a drive of three directories.
class FilespecCounters : public FilespecTest {
  protected:
    void SetUp() override {
        FilespecTest::SetUp();
        src = AppendChildNode(disk.root(), "src");
        doc = AppendChildNode(disk.root(), "doc");
        // ApplyAll walks the directories with NextInTreeOrder, so the tree must be threaded before
        // it runs.
        SortAndThreadTree(disk.root());
        // Each size uses its own decimal place, so a byte total shows which records were counted:
        // 4421 is the five live ones, and a total above 50000 would reveal the deleted old.c.
        AddRecord(disk.root(), "MAKEFILE", 1, 0, 0);
        AddRecord(src, "main.c", 100, 0, 0);
        AddRecord(src, "main.h", 20, 0, 0);
        AddRecord(src, "test.c", 300, 0, 0);
        AddRecord(doc, "guide.txt", 4000, 0, 0);
        FileEntry& gone = AddRecord(doc, "old.c", 50000, 0, 0);
        MarkRecordDeleted(gone);
        // Establishes the starting counters, which later calls adjust when a pane's filespec
        // changes.
        ApplyAll();
    }

    void ApplyAll() {
        // ApplyFilespec handles one directory at a time, so the drive's counters are complete only
        // after the whole walk.
        for (SubdirInfo* d = disk.root(); d; d = NextInTreeOrder(d)) ApplyFilespec(&disk.disk, d);
    }

    SubdirInfo* src = nullptr;
    SubdirInfo* doc = nullptr;
};

void ExpectCounter(const Counter& c, uint32_t count, uint64_t bytes, const char* what) {
    EXPECT_EQ(c.count, count) << what;
    EXPECT_EQ(c.bytes, bytes) << what;
}

TEST_F(FilespecCounters, OnePaneChangesTheOtherStays) {
    ExpectCounter(disk.disk.match[0], 5, 4421, "everything, pane 0");
    ExpectCounter(disk.disk.match[1], 5, 4421, "everything, pane 1");
    // test.c falls to the exclusion and old.c is deleted although its name fits, which leaves
    // main.c with 100 bytes.
    ASSERT_TRUE(SetPaneFilespec(1, "*.C -TEST*"));
    ApplyAll();
    ExpectCounter(disk.disk.match[0], 5, 4421, "pane 0 keeps its count");
    ExpectCounter(disk.disk.match[1], 1, 100, "pane 1 only main.c");
    ExpectCounter(src->Match(1), 1, 100, "src pane 1");
    ExpectCounter(src->Match(0), 3, 420, "src pane 0");
    ExpectCounter(doc->Match(1), 0, 0, "doc pane 1");
    // The match is held per pane: main.h fails pane 1's filespec without losing its match in pane
    // 0.
    EXPECT_TRUE(src->files[0].Matches(0));
    // The deleted record never matches.
    for (const FileEntry& e : doc->files) {
        if (e.IsDeleted()) {
            EXPECT_FALSE(e.Matches(0) || e.Matches(1));
        }
    }
    // The model's own recount gives the same counters through the installed matcher.
    Counter before[2] = {disk.disk.match[0], disk.disk.match[1]};
    RecountMatches(&disk.disk);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(disk.disk.match[p].count, before[p].count);
        EXPECT_EQ(disk.disk.match[p].bytes, before[p].bytes);
    }
    // Now the roles change: pane 0 gets a new filespec and pane 1 must keep its single match.
    ASSERT_TRUE(SetPaneFilespec(0, "*.TXT"));
    ApplyAll();
    ExpectCounter(disk.disk.match[0], 1, 4000, "pane 0 now only guide.txt");
    ExpectCounter(disk.disk.match[1], 1, 100, "pane 1 unchanged");
}

TEST_F(FilespecCounters, DriveCountersNeverGoBelowZero) {
    // The records still carry their old matches while the drive's counter says zero. Taking those
    // matches away would go below zero, so the subtraction has to stop there; main.h then adds its
    // 1 record and 20 bytes.
    disk.disk.match[0] = Counter();  // a drive that lost its counters
    ASSERT_TRUE(SetPaneFilespec(0, "*.H"));
    ApplyAll();
    ExpectCounter(disk.disk.match[0], 1, 20, "recounted from zero");
}

}  // namespace
