// The help viewer: the four section starts of a help text, each request opening the viewer at
// its section, a missing file or section, and the shipped VORPAK.HLP itself.

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "manager/viewer/help_viewer.h"
#include "manager/viewer/viewer_fixture.h"
#include "platform/fs.h"
#include "support/settings_files.h"

namespace {

// Lines "line N" with CR LF, and the given lines put in place of some of them (1-based).
std::string HelpText(int count, const std::vector<std::pair<int, std::string>>& put) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        std::string line = "line " + std::to_string(n);
        for (const auto& [at, replacement] : put) {
            // If put names the same line twice, the later pair wins.
            if (at == n) line = replacement;
        }
        text += line + "\r\n";
    }
    return text;
}
uint64_t OffsetOfLine(const std::string& text, int n) {
    size_t at = 0;
    for (int i = 1; i < n; ++i) at = text.find('\n', at) + 1;
    return at;
}

TEST(HelpSections, MarksAreTheSecondToFourthCharacters) {
    const std::string text = HelpText(200, {{3, " 1. The tree"},
                                            {10, "\f2.5 Files"},  // a page break first
                                            {20, "x3.1 Batch"},
                                            {30, " 1.4 Filespecs"},
                                            {40, "1. not at the second character"},
                                            {50, " 1.41 is still the mark"},
                                            {120, " 2.5 The file window again"}});
    const HelpSections s = FindHelpSections(text);
    // The result's order is "1. ", "2.5", "3.1", "1.4", which is not the order of the numbers.
    EXPECT_EQ(s[0], OffsetOfLine(text, 3));
    EXPECT_EQ(s[1], OffsetOfLine(text, 120));  // a later line replaces an earlier one
    EXPECT_EQ(s[2], OffsetOfLine(text, 20));
    EXPECT_EQ(s[3], OffsetOfLine(text, 50));
    // Lines of up to 79 characters: the 80th of a long line starts a line of its own.
    const std::string longLine = std::string(79, 'x') + " 2.5 cut off\r\n";
    // The 79 x's fill offsets 0 to 78. The rest, " 2.5 cut off", counts as a new line at offset 79
    // with its mark in the right place.
    EXPECT_EQ(FindHelpSections(longLine)[1], 79u);
    EXPECT_EQ(FindHelpSections("no marks\r\n"), HelpSections{});
    // Requests 0 and 3 name no section, so they give the start of the text even though all four
    // sections were found.
    for (int request : {0, 3}) EXPECT_EQ(HelpOffset(s, request), 0u);
}

class HelpViewerTest : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        drives.MakeDir('C', "home");
        ResetConfigDir();
    }
    void TearDown() override {
        ViewerTest::TearDown();
        ResetConfigDir();
    }
    // Runs ShowHelp with steps as the viewer fixture's Run does.
    void Help(int request, std::vector<ViewStep> steps) {
        // The steps are handed out one at a time, whenever the terminal has run out of keys. A
        // step's check runs before its keys are pushed, so it sees the screen as the previous step
        // left it.
        size_t next = 0;
        vt->SetOnEmpty([&](VirtualTerminal& t) {
            if (next >= steps.size()) return;
            ViewStep& step = steps[next++];
            if (step.check) step.check(t);
            for (int key : step.keys) t.PushKeyCode(key);
        });
        ShowHelp(request);
        // Fails when the viewer closed before using all its steps. With an empty list it holds
        // either way, so such a caller must check the outcome itself.
        EXPECT_EQ(next, steps.size()) << vt->Dump();
        // The callback refers to next and steps, which end with this function, so it must not stay
        // installed.
        vt->SetOnEmpty(nullptr);
    }
    // Made from the base fixture's drives, so it is in place before SetUp() runs and lasts until
    // after TearDown().
    SettingsSearchPath searchPath{drives};
};

TEST_F(HelpViewerTest, EachRequestOpensItsSection) {
    drives.MakeFile('C', "home/VORPAK.HLP",
                    HelpText(300, {{30, " 1. Directory window"},
                                   {120, " 2.5 File window"},
                                   {200, " 3.1 Batch lines"},
                                   {250, " 1.4 File specifications"}}));
    // Put where the viewer draws its header, to show after Esc that the covered screen is
    // restored.
    WriteText(0, 0, "the screen before", 0x07);
    struct Case {
        int request;
        const char* top;
    };
    // Both kHelpStart and the unassigned request 3 open at the first line.
    const Case cases[] = {{kHelpStart, "line 1"},
                          {kHelpDirectoryWindow, " 1. Directory window"},
                          {kHelpFileWindow, " 2.5 File window"},
                          {3, "line 1"},
                          {kHelpBatchLine, " 3.1 Batch lines"},
                          {kHelpFilespec, " 1.4 File specifications"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Help(c.request, {{[&](VirtualTerminal& t) {
                              EXPECT_EQ(t.Text(0, 0, 6), "FILE: ");
                              EXPECT_NE(t.RowText(0).find("VORPAK.HLP"), std::string::npos);
                              // The text starts on row 2, below the header on row 0, so this row
                              // shows the offset the viewer was opened at.
                              EXPECT_EQ(Row(t, 2), c.top) << t.Dump();
                          },
                          {kKeyEsc}}});
        EXPECT_EQ(Row(*vt, 0), "the screen before");
    }
}

TEST_F(HelpViewerTest, AMissingSectionShowsTheStartAndAMissingFileOnlyBeeps) {
    drives.MakeFile('C', "home/VORPAK.HLP", HelpText(50, {{10, " 1. Directory window"}}));
    Help(kHelpFileWindow,
         {{[](VirtualTerminal& t) { EXPECT_EQ(Row(t, 2), "line 1"); }, {kKeyEsc}}});
    std::remove(drives.Host('C', "home/VORPAK.HLP").c_str());
    ResetHelp();
    WriteText(0, 0, "the screen before", 0x07);
    // Counted just before the request, so that the comparison covers this one call.
    const int beeps = vt->BeepCount();
    // No steps are given, so no key arrives: ShowHelp must return by itself.
    Help(kHelpDirectoryWindow, {});
    EXPECT_EQ(vt->BeepCount(), beeps + 1);
    EXPECT_EQ(Row(*vt, 0), "the screen before");
}

// The shipped text: CR LF lines that fit the screen, each section mark once, on its heading.
TEST(ShippedHelp, HoldsEachSectionOnce) {
    // A non-empty VPK_SOURCE_DIR takes precedence over the source tree compiled into the test.
    const char* source = std::getenv("VPK_SOURCE_DIR");
    std::ifstream in(std::string(source && *source ? source : VPK_SOURCE_TREE) +
                     "/share/VORPAK.HLP");
    ASSERT_TRUE(in) << "share/VORPAK.HLP";
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    size_t lineStart = 0;
    int lineNumber = 0;
    std::map<std::string, std::vector<int>> marks;
    while (lineStart < text.size()) {
        ++lineNumber;
        const size_t lf = text.find('\n', lineStart);
        // This must stop the test: with npos, lineStart would wrap to 0 below and the loop would
        // begin the text again without end.
        ASSERT_NE(lf, std::string::npos) << "line " << lineNumber << " has no line end";
        // Also makes sure that lf - 1 is still inside this line; a lone line feed fails here.
        ASSERT_GT(lf, lineStart) << "line " << lineNumber;
        EXPECT_EQ(text[lf - 1], '\r') << "line " << lineNumber;
        // Leaves out the CR as well: for "ab\r\n" at offset 0, lf is 3 and the length is 2.
        const std::string line = text.substr(lineStart, lf - 1 - lineStart);
        // Measured in screen cells, not bytes. A longer line would be split by FindHelpSections,
        // and its tail could pass for a section heading.
        EXPECT_LE(CellCount(line), 79) << "line " << lineNumber << ": " << line;
        for (const char* mark : {"1. ", "2.5", "3.1", "1.4"}) {
            // The same three places that FindHelpSections compares. The length test comes first,
            // since a shorter line cannot hold a whole mark and compare throws on an empty one.
            if (line.size() >= 4 && line.compare(1, 3, mark) == 0)
                marks[mark].push_back(lineNumber);
        }
        // After the last line feed this equals the text's size, which ends the loop.
        lineStart = lf + 1;
    }
    // A mark that was never seen gets an empty list from operator[] and is reported as 0. A second
    // match matters too, because the later line would take over the section.
    for (const char* mark : {"1. ", "2.5", "3.1", "1.4"})
        EXPECT_EQ(marks[mark].size(), 1u) << "mark \"" << mark << "\"";
}

}  // namespace
