// The statistics panel, the full statistics page, the logo and the eXecute heading.

#include <map>

#include "core/logging.h"
#include "dirwin_fixture.h"
#include "screen/date_text.h"

namespace {

using StatsPanelTest = DirWindowTest;

TEST_F(StatsPanelTest, PanelLabelsAndDateAt25Lines) {
    DrawMainFrame(false, true);
    DrawStatsTitles();
    const std::map<int, std::string> rows = {
        {1, "┬────────────────────┐"},  {3, "├────────────────────┤"},
        {4, "│DISK                │"},  {5, "│ Available Bytes    │"},
        {6, "│                    │"},  {8, "│DISK Statistics     │"},
        {12, "│ Matching           │"}, {15, "│ Tagged             │"},
        {18, "│ Current Directory  │"}, {19, "│                    │"},
    };
    // The panel is 22 columns wide, from its left frame at column 58 to the screen's last column,
    // 79.
    for (const auto& [row, text] : rows) EXPECT_EQ(vt->Text(row, 58, 22), text) << row;
    EXPECT_EQ(vt->Text(21, 58, 1), "┴");
    EXPECT_EQ(vt->Text(0, 59, 8), FormatDateText(vt->Now(), gScreen.dateFormat));
    EXPECT_EQ(vt->AttrAt(8, 59), gColours.hotColour);
    gTreeWindow.archiveWindowOpen = true;
    DrawStatsTitles();
    // The heading is drawn over the old one in place, so the text is compared with its trailing
    // blank, 19 cells in all.
    EXPECT_EQ(vt->Text(8, 59, 19), "ARCHIVE Statistics ");
}

TEST_F(StatsPanelTest, TallScreenHasTheVersionBox) {
    // Replaces the 25-line screen that SetUp started; the box appears in the extra rows, with
    // blank panel rows above it.
    StartScreen(50);
    DrawMainFrame(false, true);
    EXPECT_EQ(vt->Text(43, 58, 22), "│   VorlaPeak v1.80  │");
    EXPECT_EQ(vt->Text(44, 58, 22), "│       (32 bit)     │");
    EXPECT_EQ(vt->Text(30, 58, 1), "│");
    EXPECT_EQ(vt->Text(30, 79, 1), "│");
    EXPECT_EQ(vt->Text(30, 59, 20), std::string(20, ' '));
}

// Puts several byte counts above 4,294,967,296, so a value squeezed into 32 bits anywhere on the
// way to the screen would show up as a wrong number.
TEST_F(StatsPanelTest, FullStatisticsValuesOver4GBWithDotSeparator) {
    gSettings.numberSeparator = '.';
    DiskInfo* d = MakeDisk();
    d->volumeLabel = "DATA";
    d->fileSystemName = "ext4";
    d->totalBytes = 8000000000ULL;
    d->freeBytes = 5000000000ULL;
    d->usedBytes = 3000000000ULL;
    // The geometry agrees with the total: 1,953,125 clusters of 4,096 bytes, or 15,625,000 sectors
    // of 512 bytes, are both 8,000,000,000 bytes.
    d->bytesPerCluster = 4096;
    d->bytesPerSector = 512;
    d->totalSectors = 15625000;
    d->totalClusters = 1953125;
    d->sectorsPerCluster = 8;
    d->fileCount = 3;
    // This is 6 GiB; divided by the 3 files it gives the average of 2,147,483,648 expected below.
    d->fileBytes = 6442450944ULL;
    d->match[0] = {2, 6442450000ULL};
    d->tag[0] = {1, 5000000000ULL};
    d->slackSpace = 123456789;
    // The root is the current directory, so its own match counters fill the last two values of the
    // right column, 2 files and 1,234 bytes.
    d->root->Counters().match[0] = {2, 1234};
    DrawMainFrame(false, true);

    std::map<std::pair<int, int>, std::string> seen;
    const std::pair<std::pair<int, int>, int> wanted[] = {
        {{5, 15}, 14},  {{5, 33}, 4},   {{7, 17}, 21},  {{8, 17}, 15},  {{10, 17}, 15},
        {{13, 25}, 7},  {{14, 25}, 7},  {{16, 21}, 11}, {{17, 21}, 11}, {{19, 30}, 2},
        {{7, 57}, 21},  {{8, 57}, 15},  {{10, 57}, 15}, {{11, 57}, 15}, {{13, 57}, 15},
        {{14, 57}, 15}, {{16, 57}, 15}, {{17, 57}, 21}, {{19, 41}, 12}, {{19, 57}, 15},
        {{11, 2}, 11},  {{11, 21}, 17}, {{3, 0}, 17},
    };
    // The page exists only while ShowFullStatistics waits for a key, so the cells are copied from
    // inside that wait. The Enter pushed afterwards ends the page; the callback must be installed
    // before the call, or nothing would supply the key.
    vt->SetOnEmpty([&](VirtualTerminal& v) {
        for (const auto& [at, count] : wanted) seen[at] = v.Text(at.first, at.second, count);
        v.PushKeyCode(kKeyEnter);
    });
    ShowFullStatistics();
    const std::map<std::pair<int, int>, std::string> expected = {
        {{5, 15}, "C:DATA        "},
        {{5, 33}, "ext4"},
        {{7, 17}, "  8.000.000.000 bytes"},
        {{8, 17}, "  5.000.000.000"},
        {{10, 17}, "  3.000.000.000"},
        {{13, 25}, "  4.096"},
        {{14, 25}, "    512"},
        {{16, 21}, " 15.625.000"},
        {{17, 21}, "  1.953.125"},
        {{19, 30}, " 8"},
        {{7, 57}, "              3 files"},
        {{8, 57}, "  6.442.450.944"},
        {{10, 57}, "              2"},
        {{11, 57}, "  6.442.450.000"},
        {{13, 57}, "              1"},
        {{14, 57}, "  5.000.000.000"},
        {{16, 57}, "              2"},
        {{17, 57}, "          1.234 bytes"},
        {{19, 41}, "Average size"},
        {{19, 57}, "  2.147.483.648"},
        {{11, 2}, "Slack Space"},
        {{11, 21}, "123.456.789 bytes"},
        {{3, 0}, "│ DISK STATISTICS"},
    };
    for (const auto& [at, text] : expected) {
        // A cell that was never captured reads as an empty string here, so it fails the comparison
        // instead of stopping the test.
        EXPECT_EQ(seen[at], text) << at.first << "," << at.second;
    }
    // The screen comes back as it was.
    EXPECT_EQ(vt->Text(7, 17, 15), std::string(15, ' '));
    EXPECT_EQ(vt->Text(2, 58, 22), "│FILE                │");
}

// A number with more digits than its field shows in K, M or G in the field's width, so the
// labels beside it stay whole.
TEST_F(StatsPanelTest, NumbersTooLongForTheirFieldsTakeAUnit) {
    DiskInfo* d = MakeDisk();
    d->fileCount = 1;
    d->fileBytes = 1;
    d->slackSpace = 123456789012ULL;   // 12 digits in a field of 11
    d->totalSectors = 12345678901ULL;  // 11 digits: shown whole, as before
    d->totalClusters = 9876543210123ULL;
    d->bytesPerCluster = 1u << 30;  // 10 digits in a field of 7
    DrawMainFrame(false, true);
    std::string slack, sectors, clusters, cluster;
    vt->SetOnEmpty([&](VirtualTerminal& v) {
        slack = v.Text(11, 2, 36);
        // Reads the field of 11 and the six cells after it, so digits running over the field's end
        // would be noticed.
        sectors = v.Text(16, 21, 17);
        clusters = v.Text(17, 21, 17);
        cluster = v.Text(13, 25, 13);
        v.PushKeyCode(kKeyEnter);
    });
    ShowFullStatistics();
    EXPECT_EQ(slack, "Slack Space           117,738M bytes");  // 117,737.9 MiB
    EXPECT_EQ(sectors, "12345678901      ");
    // Divided by 1,048,576 the count is about 9,419,005.6, rounded to 9,419,006. With its
    // separators and the unit it takes 10 of the 11 cells.
    EXPECT_EQ(clusters, " 9,419,006M      ");
    // 1,073,741,824 bytes are exactly 1,024 times 1,048,576. The number and unit fill the field of
    // 7, and the word beside it keeps its place.
    EXPECT_EQ(cluster, " 1,024M bytes");
}

TEST_F(StatsPanelTest, LogoAtStartUpWithTheTreeLogMethods) {
    for (int lines : {25, 50}) {
        StartScreen(lines);
        gLogSettings.logMethod = kLogTreeOnly;
        DrawMainFrame(true, true);
        // The logo's first row moves with the screen height: the version text is on row 19 at 25
        // lines and on row 26 at 50.
        const int l = lines == 25 ? 1 : 8;
        const int divider = gTreeWindow.layout.dividerRow();
        // The logo is drawn over the left part of the frame, so the divider's junction is gone
        // while the panel's edge at column 58 remains.
        EXPECT_EQ(vt->Text(divider, 0, 1), "░") << lines;
        EXPECT_EQ(vt->Text(divider, 58, 1), "│") << lines;
        EXPECT_EQ(vt->Text(l + 2, 8, 2), "██") << lines;
        EXPECT_EQ(vt->Text(l + 18, 24, 13), "Version: 1.80") << lines;
        EXPECT_NE(vt->Text(l + 19, 14, 10), std::string(10, ' ')) << lines;
        EXPECT_EQ(vt->AttrAt(l + 2, 8), gColours.hotColour);
    }
    gLogSettings.logMethod = kLogRootOnly;
    DrawMainFrame(true, true);
    // The loop left a 50-line screen, where the version text stood on row 26. With this log method
    // the same cells stay blank.
    EXPECT_EQ(vt->Text(26, 24, 8), std::string(8, ' '));
}

// The hook below captures nothing, so the value lives at namespace scope, where the test can
// change it between two headings.
uint64_t gFreeMemory = 0;

TEST_F(StatsPanelTest, ExecuteHeadingBriefAndFull) {
    DiskInfo* d = MakeDisk();
    d->freeBytes = 1234567890;
    gFreeMemory = 524288;
    gStatsPanel.freeMemory = [] { return gFreeMemory; };
    // Brief headings (the default): three rows.
    int length = DrawExecuteHeading("C:\\WORK");
    // The length returned is that of the prompt: seven characters of path and the closing ">".
    EXPECT_EQ(length, 8);
    EXPECT_EQ(vt->Text(0, 2, 16), "Thu  7 Mar, 2024");
    EXPECT_EQ(vt->Text(0, 19, 1), "│");
    EXPECT_EQ(vt->Text(0, 21, 8), "14:05:09");
    // 524,288 bytes are still shown in full; one byte more, set below, switches to kilobytes and
    // shows 512K.
    EXPECT_EQ(vt->Text(0, 33, 7), "524,288");
    EXPECT_EQ(vt->Text(0, 56, 11), " 1234567890");  // separators give way to digits
    EXPECT_EQ(vt->Text(1, 19, 1), "┴");
    EXPECT_EQ(vt->Text(1, 0, 8), "C:\\WORK>");
    EXPECT_EQ(vt->Text(24, 50, 30), "↑ history  ◄─┘ ok  ESC cancel ");
    gFreeMemory = 524289;
    // Full headings add a box, which moves the values from row 0 to row 1 and the prompt to row 3,
    // column 2. The returned length stays that of the prompt alone.
    gSettings.briefExecuteHeadings = false;
    length = DrawExecuteHeading("C:\\WORK");
    EXPECT_EQ(vt->Text(1, 33, 8), "    512K");
    EXPECT_EQ(vt->Text(0, 19, 1), "┬");
    EXPECT_EQ(vt->Text(0, 0, 1), "┌");
    EXPECT_EQ(vt->Text(1, 0, 1), "│");
    EXPECT_EQ(vt->Text(4, 0, 1), "└");
    EXPECT_EQ(vt->Text(3, 2, 8), "C:\\WORK>");
    EXPECT_EQ(length, 8);
}

TEST(FitPathTextTest, ShortAndLongTexts) {
    EXPECT_EQ(FitPathText("C:\\A  ", 6), "C:\\A  ");
    EXPECT_EQ(FitPathText("C:\\A", 6), "C:\\A  ");
    const std::string longPath = "C:\\" + std::string(30, 'x') + "\\END";
    // A long path keeps its first 18 columns, then three dots, then as much of its end as fits: 25
    // - 18 - 3 = 4, here "\END".
    EXPECT_EQ(FitPathText(longPath, 25), longPath.substr(0, 18) + "..." + "\\END");
    EXPECT_EQ(FitPathText("C:\\ÄÖÜ", 6), "C:\\ÄÖÜ");
    // By columns: a wide character straddling the head's end is a blank.
    std::string wide = "C:\\";
    for (int i = 0; i < 20; ++i) wide += "日";
    // The drive takes 3 columns and seven characters 14, together 17. The eighth would cover
    // columns 18 and 19, so a blank fills the head; the four columns left at the end hold two
    // characters.
    EXPECT_EQ(FitPathText(wide, 25), "C:\\日日日日日日日 ...日日");
    EXPECT_EQ(FitPathText("C:\\日本", 8), "C:\\日本 ");
    // Five columns are used after the first wide character; the second needs two and only one is
    // left, so it becomes a blank.
    EXPECT_EQ(FitPathText("C:\\日本", 6), "C:\\日 ");
    // The combining accent takes no column, so this text is 6 columns wide and gets one blank.
    EXPECT_EQ(FitPathText("C:\\e\u0301t\u00E9", 7), "C:\\e\u0301t\u00E9 ");
}

}  // namespace
