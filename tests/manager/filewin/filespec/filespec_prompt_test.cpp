// The filespec prompt on the virtual screen: its rows, the error of a malformed filespec
// (the old one stays in force), the history, and the short text.

#include "manager/filewin/filespec_prompt.h"
#include "core/file_sort.h"
#include "core/filespec.h"
#include "core/logging.h"
#include "manager/filewin/file_list_settings.h"
#include "manager/startup/file_manager_state.h"
#include "manager/startup/wiring.h"
#include "screen/date_text.h"
#include "screen/editor/ui_test_fixture.h"
#include "screen/key_codes.h"

namespace {

// Runs the blocking filespec prompt with scripted keys, then checks the screen and the global pane
// and filespec state it leaves. Keys are queued, or a WhenIdle callback registered, before
// AskFilespec is called, since the call returns only once the prompt is answered. A callback
// checks the rows on show and sends the next keys, and may register a further callback for the
// following stage. The last tests call the history, short text and settings functions directly,
// without a prompt.
class FilespecPromptTest : public UiTest {
  protected:
    void SetUp() override {
        ResetFileManagerState();
        UiTest::SetUp();
        WireFileManager();
        // Day-first order decides which dates below are valid: 01-13-95 has month 13 and fails,
        // 31-01-95 passes.
        gSettings.dateFormat = 0;  // dd-mm-yy
    }
    void TearDown() override {
        UiTest::TearDown();
        ResetFileManagerState();
    }

    std::string Row(int row, int column, int count) const { return vt->Text(row, column, count); }
};

TEST_F(FilespecPromptTest, PromptRowsAndANewFilespec) {
    WhenIdle([this] {
        EXPECT_EQ(Row(22, 0, 9), "Filespec:");
        EXPECT_EQ(Row(24, 0, 24), "Enter file specification");
        EXPECT_EQ(Row(24, 41, 38), "F3 Last  ↑ History  ◄─┘ ok  Esc cancel");
        Type("*.c -test*");
        Keys({kKeyEnter});
    });
    EXPECT_EQ(AskFilespec(), 1);
    EXPECT_EQ(gPanes.pane[0].fileSpec, "*.c -test*");
    EXPECT_EQ(gPanes.pane[0].fileSpecDisplay, "*.c -test*");
    // The blank splits the text into two elements, and the minus becomes the exclude flag of the
    // second. The ASSERT stops the test before elements[1] could be read out of range.
    ASSERT_EQ(gFilespec.pane[0].elements.size(), 2u);
    EXPECT_TRUE(gFilespec.pane[0].elements[1].exclude);
    EXPECT_EQ(NewestHistory(kHistFilespec).value_or(""), "*.c -test*");
    // Ten characters of text, padded with four blanks to the 14-column field.
    EXPECT_EQ(Row(2, 65, 14), "*.c -test*    ");
    EXPECT_EQ(vt->AttrAt(2, 65), gColours.normalColour);
}

TEST_F(FilespecPromptTest, MalformedDateShowsTheErrorAndKeepsTheOldFilespec) {
    // Sets a filespec first, so that there is an old one to survive the failed entry.
    ASSERT_TRUE(SetPaneFilespec(0, "*.TXT"));
    Type("*.c =01-13-95");
    Keys({kKeyEnter});
    WhenIdle([this] {
        EXPECT_EQ(Row(24, 0, 33), "Error: Invalid File Specification");
        EXPECT_EQ(Row(24, 73, 3), "◄─┘");
        EXPECT_EQ(Row(24, 77, 2), "ok");
        EXPECT_EQ(vt->BeepCount(), 1);
        Keys({kKeyEnter});  // the key that takes the message away
        WhenIdle([this] {
            // The prompt again, the text still in its field.
            EXPECT_EQ(Row(22, 0, 9), "Filespec:");
            EXPECT_EQ(Row(22, 10, 13), "*.c =01-13-95");
            Keys({kKeyEsc});
        });
    });
    EXPECT_EQ(AskFilespec(), 0);
    EXPECT_EQ(gPanes.pane[0].fileSpec, "*.TXT");
    ASSERT_EQ(gFilespec.pane[0].elements.size(), 1u);
    EXPECT_EQ(gFilespec.pane[0].elements[0].text, "*.TXT");
}

TEST_F(FilespecPromptTest, MendedAfterTheError) {
    Type("=32-01-95");
    Keys({kKeyEnter});
    WhenIdle([this] {
        Keys({kKeyEnter});
        WhenIdle([this] {
            // Home and Right put the cursor behind the "=", the two Dels remove "32", and "31" is
            // inserted: "=32-01-95" becomes "=31-01-95".
            Keys({kKeyHome, kKeyRight, kKeyDel, kKeyDel});
            Type("31");
            Keys({kKeyEnter});
        });
    });
    EXPECT_EQ(AskFilespec(), 1);
    EXPECT_EQ(gPanes.pane[0].fileSpec, "=31-01-95");
    EXPECT_EQ(vt->BeepCount(), 1);
}

TEST_F(FilespecPromptTest, GivenTextsAndEsc) {
    Keys({kKeyEsc});
    EXPECT_EQ(AskFilespec(), 0);
    EXPECT_EQ(gPanes.pane[0].fileSpec, "*.*");
    std::string given = "*.h";
    // No keys are queued here: a given text that parses is taken without prompting.
    EXPECT_EQ(AskFilespec(&given), 1);
    EXPECT_EQ(gPanes.pane[0].fileSpec, "*.h");
    EXPECT_EQ(vt->BeepCount(), 0);
    // A given text that fails: the error, then the prompt holding it.
    given = "<99-99-99";
    WhenIdle([this] {
        EXPECT_EQ(Row(24, 0, 33), "Error: Invalid File Specification");
        Keys({kKeyEnter});
        WhenIdle([this] {
            EXPECT_EQ(Row(22, 10, 9), "<99-99-99");
            Keys({kKeyEsc});
        });
    });
    EXPECT_EQ(AskFilespec(&given), 0);
    EXPECT_EQ(gPanes.pane[0].fileSpec, "*.h");
}

TEST_F(FilespecPromptTest, TodayIsTheClocksDate) {
    LocalDateTime now;
    now.year = 2026;
    now.month = 12;
    now.day = 22;
    vt->SetNow(now);
    std::string given = "<TODAY";
    ASSERT_EQ(AskFilespec(&given), 1);
    // Day in the low five bits, month from bit 5, two-digit year from bit 9: 22 + 384 + 13312 =
    // 13718.
    EXPECT_EQ(gFilespec.pane[0].elements[0].date, 22 | 12 << 5 | 26 << 9);
}

TEST_F(FilespecPromptTest, FilespecFromHistory) {
    EXPECT_FALSE(FilespecFromHistory().has_value());
    AddHistory(kHistFilespec, "*.C");
    AddHistory(kHistFilespec, "*.H");
    gPanes.pane[0].fileSpec = "*.X";
    // The newest entry is offered unless it equals the pane's filespec; then the next older one
    // is, as the second check shows.
    EXPECT_EQ(FilespecFromHistory().value_or(""), "*.H");
    gPanes.pane[0].fileSpec = "*.H";
    EXPECT_EQ(FilespecFromHistory().value_or(""), "*.C");
}

TEST_F(FilespecPromptTest, ShortTextColourAndSplitScreen) {
    ASSERT_TRUE(SetPaneFilespec(0, "*.cpp *.h -test* -bench*"));
    gFilespec.invert = true;
    DrawFilespecShortText();
    // The 24 characters don't fit in 14 columns, so 13 are shown and the arrow marks the cut.
    EXPECT_EQ(Row(2, 65, 14), "*.cpp *.h -te►");
    EXPECT_EQ(vt->AttrAt(2, 65), gColours.hotColour);
    gPanes.split = true;
    // Wipes the text drawn above, so blanks afterwards prove that nothing is drawn while the
    // screen is split.
    ClearBox(2, 65, 2, 79, 0x07);
    DrawFilespecShortText();
    EXPECT_EQ(Row(2, 65, 3), "   ");
}

TEST_F(FilespecPromptTest, SettingsTakenAtStartUp) {
    gSettings.sortMethod = kSortCriterionDateTime;
    gSettings.sortDescending = true;
    gSettings.dotMeansStarDot = true;
    gSettings.filespecDatesInclusive = true;
    gSettings.dateFormat = 5;
    // Starts as true, so the false below shows that taking the settings clears it.
    gSort.sortPath = true;
    TakeFileListSettings();
    EXPECT_EQ(gSort.sortBy, kSortCriterionDateTime);
    EXPECT_TRUE(gSort.descending);
    EXPECT_FALSE(gSort.sortPath);
    EXPECT_TRUE(gFilespec.options.dotMeansStarDot);
    EXPECT_TRUE(gFilespec.options.datesInclusive);
    EXPECT_EQ(gFilespec.options.dateFormat, 5);
    // gSort is global, so the order set here must not reach later tests.
    ResetSort();
}

}  // namespace
