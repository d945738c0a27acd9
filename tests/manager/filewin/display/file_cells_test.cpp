// Cell texts: the format table, name cutting in every format, sizes, attributes, dates and
// times, and the colour rules.

#include "file_window_fixture.h"

namespace {

using FileCellsTest = FileWindowTest;

TEST_F(FileCellsTest, FormatTable) {
    struct Row {
        int format;
        bool split;
        FileFormat expected;
    };
    for (const Row& row : {
             Row{0, false, {1, 57, 0, 56}},
             Row{0, true, {1, 38, 0, 37}},
             Row{1, false, {1, 57, 0, 21}},
             Row{1, true, {1, 38, 0, 14}},
             Row{2, false, {2, 28, 29, 12}},
             Row{2, true, {1, 38, 38, 19}},
             Row{3, false, {3, 18, 19, 16}},
             Row{3, true, {2, 18, 19, 16}},
             Row{4, false, {1, 14, 0, 13}},
         }) {
        const FileFormat f = FileFormatFor(row.format, row.split);
        EXPECT_EQ(f.columns, row.expected.columns) << row.format << row.split;
        EXPECT_EQ(f.cellWidth, row.expected.cellWidth) << row.format << row.split;
        EXPECT_EQ(f.columnStep, row.expected.columnStep) << row.format << row.split;
        EXPECT_EQ(f.nameWidth, row.expected.nameWidth) << row.format << row.split;
    }
    // Format 1's name field: 18 with the 12-hour clock, 2 narrower with four-digit years.
    gSettings.twelveHourClock = true;
    EXPECT_EQ(FileFormatFor(1, false).nameWidth, 18);
    gSettings.yearWidening = kFourDigitYearWidening;
    EXPECT_EQ(FileFormatFor(1, false).nameWidth, 16);
    EXPECT_EQ(FileFormatFor(1, true).nameWidth, 12);
}

// The rows of both windows for every line count: the large window from row 2 down to the
// row above the bottom frame line, the small one in the rows under the tree.
TEST_F(FileCellsTest, WindowRowsForEveryLineCount) {
    struct Row {
        int lines, smallTop, smallRows;
    };
    for (const Row& row :
         {Row{25, 17, 4}, Row{34, 26, 4}, Row{43, 31, 8}, Row{50, 38, 8}, Row{60, 40, 16}}) {
        StartScreen(row.lines);
        for (int format = 0; format <= 4; ++format) {
            const int columns = FileFormatFor(format, false).columns;
            PaneState& ps = gPanes.pane[0];
            ps.smallWindow = false;
            SetFileWindowGeometry(0, format);
            EXPECT_EQ(ps.topRow, 2);
            EXPECT_EQ(FileWindowRows(ps), row.lines - 6) << row.lines << " " << format;
            EXPECT_EQ(ps.entriesPerPage, (row.lines - 6) * columns);
            ps.smallWindow = true;
            SetFileWindowGeometry(0, format);
            if (format == kFormatAutoview) {  // the Autoview list always has the large rows
                EXPECT_EQ(ps.topRow, 2);
                EXPECT_EQ(FileWindowRows(ps), row.lines - 6);
                continue;
            }
            EXPECT_EQ(ps.topRow, row.smallTop) << row.lines;
            EXPECT_EQ(FileWindowRows(ps), row.smallRows) << row.lines;
            EXPECT_EQ(ps.entriesPerPage, row.smallRows * columns);
        }
    }
}

TEST_F(FileCellsTest, NameFieldsCutAsEachFormatCuts) {
    struct Case {
        const char* name;
        int format;
        int width;
        std::string expected;
    };
    const std::string c = kCut;
    const Case cases[] = {
        // 8.3 names: the file system's form in format 0, extensions lined up otherwise.
        {"README.TXT", 0, 56, "README.TXT"},
        {"README.TXT", 3, 16, "README      .TXT"},
        {"MAKEFILE", 3, 16, "MAKEFILE"},
        {"A.C", 2, 12, "A       .C"},
        // A long name that fits is whole in format 0; a longer one keeps its extension.
        {"a long name with blanks.txt", 0, 37, "a long name with blanks.txt"},
        {"averyverylongbasename_for_format_zero.document", 0, 37,
         "averyverylongbasename_for_format" + c + ".doc"},
        {"averyverylongbasename_for_format_zero_without_dot", 0, 37,
         "averyverylongbasename_for_format_zer" + c},
        // Formats 1-4: base cut at w-4, extension at w-3..w, the mark at w for a long one.
        {"averyverylongbasename.document", 3, 16,
         "averyveryl"
         "o" +
             c + ".do" + c},
        {"short.document", 3, 16, "short       .do" + c},
        {"archive.tar.gz", 3, 16, "archive.tar .gz"},
        {"noextensionbutlong", 3, 16, "noextensionbutl" + c},
        {"noext", 2, 12, "noext"},
        // A name whose only dot is its first character has no extension.
        {".profile", 3, 16, ".profile"},
        {".a_very_long_dotfile", 4, 13, ".a_very_long" + c},
        // UTF-8 names: cut by columns; a wide character takes two, and one that would
        // straddle the end of its part is a blank.
        {"müllerstraße.txt", 3, 16, "müllerstraße.txt"},
        {"größenänderungen.text", 3, 16, "größenänder" + c + ".te" + c},
        {"日本語の名前.txt", 3, 16, "日本語の名前.txt"},
        {"日本語の長い名前.txt", 3, 16, "日本語の長 " + c + ".txt"},
        {"a.日", 3, 16, "a           .日 "},
        {"a.日本", 3, 16, "a           .日" + c},
        {"cafe\u0301s.txt", 3, 16, "cafe\u0301s       .txt"},  // a decomposed é: one column
        {"\U0001F600\U0001F600\U0001F600.txt", 4, 13, "\U0001F600\U0001F600\U0001F600   .txt"},
        {"日本語日本語日本語日本語日本語日本語日本語", 0, 37,
         "日本語日本語日本語日本語日本語日本語" + c},
        {"a日本語日本語日本語日本語日本語日本語日本語", 0, 37,
         "a日本語日本語日本語日本語日本語日本" + std::string(" ") + c},
        {"a長い名前のファイルです長い名前のファイルです.doc", 0, 37,
         "a長い名前のファイルです長い名前 " + c + ".doc"},
    };
    DiskInfo* d = MakeDisk();
    for (const Case& k : cases) {
        d->root->files.clear();
        FileEntry& e = AddFile(d->root, k.name);
        std::string field = FileNameField(e, k.format, k.width);
        std::string expected = k.expected;
        // pad the expectation with blanks to the field's width in columns
        const int cells = TextWidth(expected);
        ASSERT_LE(cells, k.width) << k.name;
        expected.append(k.width - cells, ' ');
        EXPECT_EQ(field, expected) << k.name << " format " << k.format;
    }
}

TEST_F(FileCellsTest, WholeCellsOfFormatsOneAndTwo) {
    DiskInfo* d = MakeDisk();
    d->root->files.reserve(4);
    FileEntry& big = AddFile(d->root, "BIG.ISO", 2000000000, kAttrArchive | kAttrReadOnly,
                             RecordDate(99, 12, 31), PackedTime(9, 5));
    FileEntry& small = AddFile(d->root, "S.TXT", 1234, kAttrHidden | kAttrSystem);
    // Format 1 unsplit, 24-hour clock: 21-character name, size, attributes, date, time.
    // Sizes beyond the picture are shown in kilobytes in a field as wide.
    EXPECT_EQ(FileCellText(small, 0, 1, false),
              " S                .TXT      1,234 ..sh  3-05-24 23:14    ");
    // The 12-hour clock and a day-month-year date.
    gSettings.twelveHourClock = true;
    gSettings.dateFormat = 0;
    EXPECT_EQ(FileCellText(big, 0, 1, false),
              " BIG           .ISO 1,953,125K ra.. 31-12-99  9:05 am    ");
    // Four-digit years: a name two narrower and the year in full (1999 for 99, 2024 for 24).
    gSettings.dateFormat = 5;
    gSettings.yearWidening = kFourDigitYearWidening;
    EXPECT_EQ(FileCellText(small, 0, 1, false),
              " S           .TXT      1,234 ..sh 2024-03-05 11:14 pm    ");
    EXPECT_EQ(FileCellText(big, 0, 1, true), " BIG     .ISO1953125K ra.. 1999-12-31 ");
    // yy-mm-dd pads its first field with a zero.
    gSettings.dateFormat = 2;
    EXPECT_EQ(FileDateText(RecordDate(5, 1, 2), 2), " 05-01-02");
    // Format 2: "####,###" unsplit, "###,###,###" split; beyond the picture in kilobytes.
    EXPECT_EQ(FileCellText(big, 0, 2, false), " BIG     .ISO1953125K ra..  ");
    EXPECT_EQ(FileCellText(small, 0, 2, false), " S       .TXT   1,234 ..sh  ");
    EXPECT_EQ(FileCellText(big, 0, 2, true), " BIG            .ISO 1,953,125K ra..  ");
    EXPECT_EQ(FileCellText(small, 0, 2, true), " S              .TXT      1,234 ..sh  ");
}

TEST_F(FileCellsTest, ClockAndAttributeTexts) {
    EXPECT_EQ(FileClockText(PackedTime(0, 7), true), " 12:07 am");
    EXPECT_EQ(FileClockText(PackedTime(12, 0), true), " 12:00 pm");
    EXPECT_EQ(FileClockText(PackedTime(7, 30), false), "  7:30");
    EXPECT_EQ(AttributeLetters(0), "....");
    EXPECT_EQ(AttributeLetters(kAttrReadOnly | kAttrArchive | kAttrSystem | kAttrHidden), "rash");
}

TEST_F(FileCellsTest, ColourRulesByExtensionAndAttribute) {
    LoadColourRulesFromText(
        "; comment\n"
        "EXE COM: BRI GRE; C*: RED\n"
        "ATTR-H: MAG\n"
        "DATTR-H: CYA\n"
        "*: WHI\n");
    ASSERT_EQ(gColours.rules.size(), 5u);
    const uint8_t normal = 0x1E;
    const uint8_t green = 0x1A, red = 0x14, magenta = 0x15, white = 0x17;
    struct Case {
        const char* name;
        uint16_t attributes;
        uint8_t colour;
    };
    DiskInfo* d = MakeDisk();
    for (const Case& k : {
             Case{"VPK.EXE", 0, green},
             Case{"run.exe", 0, green},          // letters compared in upper case
             Case{"a long name.Com", 0, green},  // the long name's extension
             Case{"X.EXEC", 0, white},           // both must end together
             Case{"MAIN.C", 0, red},             // "C*": equal up to the star
             Case{"MAIN.CPP", 0, red}, Case{"HIDDEN.TXT", kAttrHidden, magenta},
             Case{"VPK.EXE", kAttrHidden, green},  // the first fitting rule wins
             Case{"NOEXT", 0, white},              // "*" also fits a name without extension
         }) {
        d->root->files.clear();
        FileEntry& e = AddFile(d->root, k.name, 0, k.attributes);
        EXPECT_EQ(FileColour(e, normal), k.colour) << k.name;
    }
    // Alt+Z: the rules are ignored.
    gColours.fileColouringOff = true;
    d->root->files.clear();
    EXPECT_EQ(FileColour(AddFile(d->root, "VPK.EXE"), normal), normal);
    // Without "*" a file that no rule fits keeps the normal colour.
    gColours.fileColouringOff = false;
    LoadColourRulesFromText("TXT: RED\n");
    d->root->files.clear();
    EXPECT_EQ(FileColour(AddFile(d->root, "A.DOC"), normal), normal);
}

}  // namespace
