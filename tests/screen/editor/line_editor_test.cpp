/*
 * Runs EditLine and EditPassword on the test terminal and checks the returned key, the buffer, the
 * screen, the beeps and the stored history. Input is queued with Type and Keys before the call,
 * since the editor keeps reading until a key ends the edit. To look at the screen in the middle of
 * an edit, a test registers a callback with WhenIdle; it runs once the queued input is used up and
 * has to queue more keys so that the edit can finish. The insert flag, the settings and the
 * history outlive a call, so loops reset what their cases depend on.
 */
#include <functional>
#include <string>
#include <vector>

#include "screen/editor/ui_test_fixture.h"
#include "screen/key_codes.h"

namespace {

// One edit: a field at `column` of row 24 holding `initial`, keys typed (text pieces and key
// codes, in order), and what comes back.
struct Step {
    std::string text;  // typed as characters when not empty
    int key = 0;       // else this key code
};
// The text must not be empty: a Step with empty text is taken as a key code, here 0.
Step T(std::string text) {
    return Step{std::move(text), 0};
}
Step K(int key) {
    return Step{"", key};
}

// The length of `initial` sets the capacity of the field, so trailing blanks are room for typing:
// "abcde" is a full field of five, "ab" plus four blanks takes four more characters. The cursor
// starts after the last non-blank character.
struct EditCase {
    const char* name;
    int column;
    std::string initial;
    EditLineOptions options;
    std::vector<Step> steps;
    int expectedKey;
    std::string expectedBuffer;
    int expectedBeeps;
};

// The defaults trim the result and keep the case of typed letters; 'X' as caseOption turns them
// into capitals. Class 0 means a field without history.
EditLineOptions Opt(int historyClass, int resultForm = kResultTrimmed, char caseOption = 'x') {
    EditLineOptions o;
    o.historyClass = historyClass;
    o.resultForm = resultForm;
    o.caseOption = caseOption;
    return o;
}

std::string Blanks(int n) {
    return std::string(n, ' ');
}

class LineEditorTest : public UiTest {
  protected:
    // Queues the steps in order, then starts the edit on row 24. The last step has to be a key
    // that ends the edit in the given class, or EditLine would go on waiting for input.
    int Run(int column, std::string& buffer, const EditLineOptions& options,
            const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (!s.text.empty()) {
                Type(s.text);
            } else {
                Keys({s.key});
            }
        }
        return EditLine(24, column, buffer, options);
    }
};

// The result forms differ in where the text is cut. With "abcdef" and two steps left, form 1 cuts
// at the cursor and gives "abcd". With "abc" and a typed blank, form 2 gives "abc" and form 3 "abc
// ", because trimming stops at the cursor.
TEST_F(LineEditorTest, EditCases) {
    // In class 3 signs go to even places and letters to odd ones, counted from 0. The keys r + + =
    // x s give: r refused, + stored at 0, then +, = and x refused at place 1, s stored as S. That
    // is "+S" with four beeps. In classes 11 and 16 the byte 0xff marks where the cursor starts;
    // class 11 turns it into a blank, class 16 drops it with the text after it.
    const EditCase cases[] = {
        {"typing into an empty field",
         10,
         Blanks(8),
         Opt(0),
         {T("abc"), K(kKeyEnter)},
         kKeyEnter,
         "abc",
         0},
        {"Esc leaves the buffer alone",
         10,
         "hello" + Blanks(3),
         Opt(kHistFilespec),
         {T("xyz"), K(kKeyEsc)},
         kKeyEsc,
         "hello" + Blanks(3),
         0},
        {"upper-case option",
         10,
         Blanks(6),
         Opt(0, kResultTrimmed, 'X'),
         {T("ab1"), K(kKeyEnter)},
         kKeyEnter,
         "AB1",
         0},
        {"insert into a full field loses the last character",
         10,
         "abcde",
         Opt(0, kResultCutAtEnd),
         {K(kKeyHome), T("x"), K(kKeyEnter)},
         kKeyEnter,
         "xabcd",
         0},
        {"a full field refuses at its end",
         10,
         "abcde",
         Opt(0),
         {T("z"), K(kKeyEnter)},
         kKeyEnter,
         "abcde",
         1},
        {"overwrite after Ins",
         10,
         "abcde",
         Opt(0),
         {K(kKeyIns), K(kKeyHome), T("XY"), K(kKeyEnter)},
         kKeyEnter,
         "XYcde",
         0},
        {"Home at the start beeps",
         10,
         Blanks(4),
         Opt(0),
         {K(kKeyHome), K(kKeyEnter)},
         kKeyEnter,
         "",
         1},
        {"backspace and Del",
         10,
         "abcdef" + Blanks(2),
         Opt(0),
         {K(kKeyBackspace), K(kKeyHome), K(kKeyDel), K(kKeyEnter)},
         kKeyEnter,
         "bcde",
         0},
        {"backspace at the start beeps",
         10,
         Blanks(4),
         Opt(0),
         {K(kKeyBackspace), K(kKeyEnter)},
         kKeyEnter,
         "",
         1},
        {"Ctrl+Backspace blanks the field",
         10,
         "abc" + Blanks(3),
         Opt(0),
         {K(kKeyCtrlBackspace), T("z"), K(kKeyEnter)},
         kKeyEnter,
         "z",
         0},
        {"Right stops at the end position",
         10,
         "ab" + Blanks(4),
         Opt(0),
         {K(kKeyHome), K(kKeyRight), K(kKeyRight), K(kKeyRight), T("c"), K(kKeyEnter)},
         kKeyEnter,
         "abc",
         0},
        {"result form 1 cuts at the cursor",
         10,
         "abcdef" + Blanks(2),
         Opt(0, kResultCutAtCursor),
         {K(kKeyLeft), K(kKeyLeft), K(kKeyEnter)},
         kKeyEnter,
         "abcd",
         0},
        {"result form 3 keeps a blank typed before the cursor",
         10,
         "abc" + Blanks(5),
         Opt(0, kResultTrimmedToCursor),
         {T(" "), K(kKeyEnter)},
         kKeyEnter,
         "abc ",
         0},
        {"result form 3 with the cursor after the text",
         10,
         "abc" + Blanks(5),
         Opt(0, kResultTrimmedToCursor),
         {K(kKeyEnter)},
         kKeyEnter,
         "abc",
         0},
        {"result form 2 drops the typed blank",
         10,
         "abc" + Blanks(5),
         Opt(0),
         {T(" "), K(kKeyEnter)},
         kKeyEnter,
         "abc",
         0},
        {"result form 4 cuts at the end position",
         10,
         "abc" + Blanks(5),
         Opt(0, kResultCutAtEnd),
         {T("  "), K(kKeyEnter)},
         kKeyEnter,
         "abc  ",
         0},
        {"F2 returns the whole field when asked for",
         10,
         "ab" + Blanks(3),
         [] {
             auto o = Opt(0);
             // With f2Ends set, F2 hands back the field at its full length, trailing blanks
             // included, whatever the result form says.
             o.f2Ends = true;
             return o;
         }(),
         {K(kKeyF2)},
         kKeyF2,
         "ab" + Blanks(3),
         0},
        {"F2 is ignored otherwise",
         10,
         "ab" + Blanks(3),
         Opt(0),
         {K(kKeyF2), K(kKeyEnter)},
         kKeyEnter,
         "ab",
         0},
        {"other control characters beep, other extended keys are ignored",
         10,
         Blanks(3),
         Opt(0),
         {K(7), K(kKeyCtrlA), K(kKeyF10), K(kKeyEnter)},
         kKeyEnter,
         "",
         1},
        {"Tab beeps in ordinary classes",
         10,
         Blanks(3),
         Opt(kHistFilespec),
         {K(kKeyTab), K(kKeyEnter)},
         kKeyEnter,
         "",
         1},
        {"Tab ends class 13 and keeps the buffer",
         10,
         "lpt" + Blanks(2),
         Opt(kHistPrinterDevice),
         {T("x"), K(kKeyTab)},
         kKeyTab,
         "lpt" + Blanks(2),
         0},
        {"Tab ends class 17 and returns the text",
         10,
         "a.txt" + Blanks(2),
         Opt(kHistComparePartner),
         {T("x"), K(kKeyTab)},
         kKeyTab,
         "a.txtx",
         0},
        {"class 7 stores / as \\",
         10,
         Blanks(8),
         Opt(kHistDestPath),
         {T("c:/a/b"), K(kKeyEnter)},
         kKeyEnter,
         "c:\\a\\b",
         0},
        {"class 3 with upper-casing",
         10,
         Blanks(8),
         Opt(kHistAttributes, kResultTrimmed, 'X'),
         {T("+r-h"), K(kKeyEnter)},
         kKeyEnter,
         "+R-H",
         0},
        {"class 3 refuses letters at even and signs at odd places",
         10,
         Blanks(8),
         Opt(kHistAttributes, kResultTrimmed, 'X'),
         {T("r"), T("+"), T("+"), T("="), T("x"), T("s"), K(kKeyEnter)},
         kKeyEnter,
         "+S",
         4},
        {"class 3 takes = as +",
         10,
         Blanks(8),
         Opt(kHistAttributes, kResultTrimmed, 'X'),
         {T("=a"), K(kKeyEnter)},
         kKeyEnter,
         "+A",
         0},
        {"class 16 cuts at the marker and ignores cursor keys and Tab",
         10,
         "*.c\xff  rest",
         Opt(kHistTreeSpec),
         {K(kKeyHome), K(kKeyLeft), K(kKeyTab), T("x"), K(kKeyCtrlBackslash)},
         kKeyCtrlBackslash,
         "*.cx",
         0},
        {"class 11 puts the cursor at the marker",
         10,
         "copy \xff to" + Blanks(3),
         Opt(kHistBatchLine, kResultTrimmed),
         {T("%1"), K(kKeyEnter)},
         kKeyEnter,
         "copy %1  to",
         0},
        {"word right and left",
         10,
         "abc.def ghi" + Blanks(3),
         Opt(0, kResultCutAtCursor),
         {K(kKeyHome), K(kKeyCtrlRight), K(kKeyCtrlRight), K(kKeyCtrlLeft), K(kKeyEnter)},
         kKeyEnter,
         "abc.",
         0},
        {"word right to the end of the text",
         10,
         "abc.def" + Blanks(5),
         Opt(0, kResultCutAtCursor),
         {K(kKeyHome), K(kKeyCtrlRight), K(kKeyCtrlRight), K(kKeyCtrlRight), K(kKeyEnter)},
         kKeyEnter,
         "abc.def",
         0},
        {"word right scrolls a field wider than its window",
         70,
         "aaaa.bbbb.cccc" + Blanks(6),
         Opt(0, kResultCutAtCursor),
         {K(kKeyHome), K(kKeyCtrlRight), K(kKeyCtrlRight), K(kKeyEnter)},
         kKeyEnter,
         "aaaa.bbbb.",
         0},
        {"word left scrolls back, never past the first character",
         70,
         "aaaa.bbbb.cccc" + Blanks(6),
         Opt(0, kResultCutAtCursor),
         {K(kKeyHome), K(kKeyCtrlRight), K(kKeyCtrlRight), K(kKeyCtrlLeft), K(kKeyEnter)},
         kKeyEnter,
         "aaaa.",
         0},
        {"Right at the window's edge scrolls",
         75,
         "abcdefgh" + Blanks(2),
         Opt(0, kResultCutAtCursor),
         {K(kKeyHome), K(kKeyRight), K(kKeyRight), K(kKeyRight), K(kKeyRight), K(kKeyRight),
          K(kKeyEnter)},
         kKeyEnter,
         "abcde",
         0},
        {"Left at the window's first cell scrolls back",
         75,
         "abcdefgh" + Blanks(2),
         Opt(0, kResultCutAtCursor),
         {K(kKeyLeft), K(kKeyLeft), K(kKeyLeft), K(kKeyLeft), K(kKeyLeft), K(kKeyLeft),
          K(kKeyEnter)},
         kKeyEnter,
         "ab",
         0},
        {"Backspace at the first cell of a scrolled window deletes the character left of it",
         75,
         "abcdefgh" + Blanks(2),
         Opt(0),
         {K(kKeyLeft), K(kKeyLeft), K(kKeyLeft), K(kKeyLeft), K(kKeyBackspace), K(kKeyBackspace),
          K(kKeyEnter)},
         kKeyEnter,
         "abefgh",
         0},
        {"word left without a separator goes home",
         10,
         "abcdef" + Blanks(2),
         Opt(0, kResultCutAtCursor),
         {K(kKeyCtrlLeft), K(kKeyEnter)},
         kKeyEnter,
         "",
         0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have switched to overwrite with Ins, and that flag would carry over
        // into this one.
        ResetLineEditor();
        ResetHistory();
        vt->ResetCounters();
        std::string buffer = c.initial;
        EXPECT_EQ(Run(c.column, buffer, c.options, c.steps), c.expectedKey);
        EXPECT_EQ(buffer, c.expectedBuffer);
        EXPECT_EQ(vt->BeepCount(), c.expectedBeeps);
        // Leftover input would mean that the edit ended before its last step, even if key and
        // buffer happen to match.
        EXPECT_EQ(vt->PendingKeys(), 0u);
        // A cancelled edit must not reach the history.
        if (c.expectedKey == kKeyEsc) {
            EXPECT_EQ(HistoryOf(c.options.historyClass).count, 0);
        }
    }
}

TEST_F(LineEditorTest, NarrowWindowAtTheRightEdgeScrolls) {
    std::string buffer = Blanks(10);
    Type("abcdefg");
    // Runs when the seven letters have been handled and the editor waits for more. The Enter
    // queued at the end lets EditLine return; without it the edit would have no input left.
    WhenIdle([&] {
        EXPECT_EQ(vt->CursorCol(), 79);
        // Four cells (75-78) show the end of the text; the cursor stands in column 79.
        EXPECT_EQ(vt->Text(24, 75, 4), "defg");
        EXPECT_EQ(vt->AttrAt(24, 75), gColours.hotColour);
        Keys({kKeyEnter});
    });
    EXPECT_EQ(EditLine(24, 75, buffer, Opt(0)), kKeyEnter);
    EXPECT_EQ(buffer, "abcdefg");
}

// A field at column 70 has nine visible cells, 70 to 78, with column 79 left for the cursor. The
// text has 16 characters, so the window starts at the eighth, '7'.
TEST_F(LineEditorTest, LongInitialTextStartsWithItsEndVisible) {
    std::string buffer = "0123456789abcdef" + Blanks(4);
    bool checked = false;
    WhenIdle([&] {
        checked = true;
        EXPECT_EQ(vt->Text(24, 70, 9), "789abcdef");
        EXPECT_EQ(vt->CursorCol(), 79);
        // The block cursor stands for insert mode, the underline for overwrite.
        EXPECT_EQ(vt->CursorShape(), kCursorBlock);
        Keys({kKeyBackspace, kKeyHome, kKeyEnter});
    });
    EXPECT_EQ(EditLine(24, 70, buffer, Opt(0)), kKeyEnter);
    // Guards against a callback that never ran, in which case the checks inside it would have
    // passed unnoticed.
    EXPECT_TRUE(checked);
    EXPECT_EQ(buffer, "0123456789abcde");
    // Home scrolled the window back to the first character, and the field stays on the screen
    // after the edit; only the cursor is hidden.
    EXPECT_EQ(vt->Text(24, 70, 9), "012345678");
    EXPECT_EQ(vt->CursorShape(), kCursorHidden);
}

// Digits overwrite the mask and pass over its separators, so the typed text has none. In the fifth
// case 13 digits fill 12-31-2020 12:34:5, and the final "9 am" remains from the initial text. In
// the third case 'x' and '-' are refused with a beep each, then 0812 replaces the first two parts.
TEST_F(LineEditorTest, DateTimeMaskForEveryFormat) {
    struct MaskCase {
        int dateFormat;
        bool twelveHour;
        std::string initial;
        std::string typed;  // from Home, in overwrite over the initial text
        std::string expected;
        int beeps;
    };
    // The mask depends on dateFormat and twelveHour, so `initial` has to be written in the
    // matching layout. A single letter sets the half of the day: 'P' gives "pm", 'a' gives "am",
    // while 'x' beeps.
    const MaskCase cases[] = {
        {5, true, "2024-03-07 02:05:09 am", "20251231115959P", "2025-12-31 11:59:59 pm", 0},
        {5, true, Blanks(22), "20", "20", 1},  // Home beeps: already there
        {0, false, "07-03-24 14:05:09", "x-0812", "08-12-24 14:05:09", 2},
        {3, false, "07-03-2024 14:05:09", "01041999", "01-04-1999 14:05:09", 0},
        {4, true, "03-07-2024 02:05:09 am", "1231202012345", "12-31-2020 12:34:59 am", 0},
        {2, true, "24-03-07 02:05:09 am", "000000000000ax", "00-00-00 00:00:00 am", 1},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.initial + " / " + c.typed);
        ResetLineEditor();
        gSettings.dateFormat = c.dateFormat;
        gSettings.twelveHourClock = c.twelveHour;
        vt->ResetCounters();
        std::string buffer = c.initial;
        // The cursor starts after the initial text, so Home is needed to type over it from the
        // beginning.
        Keys({kKeyHome});
        Type(c.typed);
        Keys({kKeyIns, kKeyDel, kKeyEnter});  // both refused silently in class 8
        EXPECT_EQ(EditLine(24, 10, buffer, Opt(kHistDateTime)), kKeyEnter);
        EXPECT_EQ(buffer, c.expected);
        EXPECT_EQ(vt->BeepCount(), c.beeps);
        // Class 8 overwrites whatever the flag says, and must not leave the next field in
        // overwrite mode.
        EXPECT_TRUE(gLineEditor.insertMode);  // restored after the overwrite-only field
    }
}

TEST_F(LineEditorTest, DateTimeFieldJumpsOverSeparatorsAndTabKeepsTheBuffer) {
    gSettings.dateFormat = 5;
    gSettings.twelveHourClock = true;
    std::string buffer = "2024-03-07 02:05:09 am";
    Keys({kKeyHome});
    Type("2025");
    bool checked = false;
    WhenIdle([&] {
        checked = true;
        // Four digits fill the year at offsets 0 to 3. Offset 4 holds the separator, so the cursor
        // is already at offset 5.
        EXPECT_EQ(vt->CursorCol(), 10 + 5);  // over the '-'
        EXPECT_EQ(vt->CursorShape(), kCursorUnderline);
        Keys({kKeyTab});
    });
    EXPECT_EQ(EditLine(24, 10, buffer, Opt(kHistDateTime)), kKeyTab);
    // Tab discards the edit: the typed 2025 is lost, and the next check shows that nothing is
    // stored either.
    EXPECT_EQ(buffer, "2024-03-07 02:05:09 am");
    EXPECT_EQ(HistoryOf(kHistDateTime).count, 0);
}

// In these two classes a non-blank buffer is a template: the field starts empty and Tab fills it
// in. Successive Tabs give the text as it was, in lower case, in upper case, with capitalised
// parts, and then as it was again.
TEST_F(LineEditorTest, TemplateCyclesThroughItsCaseSteps) {
    for (int cls : {kHistDirName, kHistNewName}) {
        SCOPED_TRACE(cls);
        std::string buffer = "Readme.TXT" + Blanks(4);
        std::vector<std::string> shown;
        int tabs = 0;
        // A std::function rather than auto, because the callback has to name itself to register
        // again. It captures by reference, which holds since EditLine returns before these locals
        // go away.
        std::function<void()> look = [&] {
            shown.push_back(vt->Text(24, 10, 10));
            // Calls one to five queue a Tab, the sixth queues Enter and does not register again.
            // `shown` thus gets six entries, the first taken before any Tab.
            Keys({++tabs <= 5 ? kKeyTab : kKeyEnter});
            if (tabs <= 5) WhenIdle(look);
        };
        WhenIdle(look);
        EXPECT_EQ(EditLine(24, 10, buffer, Opt(cls)), kKeyEnter);
        EXPECT_EQ(shown, (std::vector<std::string>{"          ", "Readme.TXT", "readme.txt",
                                                   "README.TXT", "Readme.Txt", "Readme.TXT"}));
        EXPECT_EQ(buffer, "Readme.TXT");
        // Each class has its own history, so the count is 1 in both rounds without a reset in
        // between.
        EXPECT_EQ(HistoryOf(cls).count, 1);
    }
    // Without a template Tab ends the edit and keeps the buffer.
    std::string blank = Blanks(6);
    Type("new");
    Keys({kKeyTab});
    EXPECT_EQ(EditLine(24, 10, blank, Opt(kHistDirName)), kKeyTab);
    EXPECT_EQ(blank, Blanks(6));
}

TEST_F(LineEditorTest, HistoryIsStoredAndRecalled) {
    std::string buffer = Blanks(12);
    Type("*.cpp");
    Keys({kKeyEnter});
    EditLine(24, 10, buffer, Opt(kHistFilespec));
    EXPECT_EQ(NewestHistory(kHistFilespec), "*.cpp");

    // F3 takes the newest entry; Up opens the window where Enter takes the newest as well.
    AddHistory(kHistFilespec, "*.h");
    buffer = Blanks(12);
    Keys({kKeyF3, kKeyEnter});
    EditLine(24, 10, buffer, Opt(kHistFilespec));
    EXPECT_EQ(buffer, "*.h");
    buffer = Blanks(12);
    // The first Up opens the window on the newest entry, "*.h", and the second moves to the older
    // "*.cpp". The first Enter only takes that entry into the field; editing goes on, 'x' is
    // appended, and the second Enter ends the edit.
    Keys({kKeyUp, kKeyUp, kKeyEnter, 'x', kKeyEnter});
    EditLine(24, 10, buffer, Opt(kHistFilespec));
    EXPECT_EQ(buffer, "*.cppx");
    // Class 0 has no history: F3 and Up do nothing.
    buffer = Blanks(4);
    Keys({kKeyF3, kKeyUp, kKeyEnter});
    EditLine(24, 10, buffer, Opt(0));
    EXPECT_EQ(buffer, "");
}

// With the setting on, a leading '@' in the two command classes is removed from the result and
// keeps the line out of the history. Other classes, such as kHistEditFile, treat it as ordinary
// text, and with the setting off so do the command classes.
TEST_F(LineEditorTest, LeadingAtRule) {
    struct AtCase {
        bool setting;
        int cls;
        std::string expectedBuffer;
        int expectedCount;
    };
    const AtCase cases[] = {
        {true, kHistExecute, "dir", 0},
        {true, kHistArchiverCommand, "dir", 0},
        {true, kHistEditFile, "@dir", 1},
        {false, kHistExecute, "@dir", 1},
    };
    for (const AtCase& c : cases) {
        // The first and last cases use the same class, so the counts are right only if each case
        // starts from an empty history.
        ResetHistory();
        gSettings.atOmitsFromHistory = c.setting;
        std::string buffer = Blanks(10);
        Type("@dir");
        Keys({kKeyEnter});
        EditLine(24, 10, buffer, Opt(c.cls));
        EXPECT_EQ(buffer, c.expectedBuffer);
        EXPECT_EQ(HistoryOf(c.cls).count, c.expectedCount);
    }
}

// Ins toggles gLineEditor.insertMode, which is not reset between calls. The first edit switches to
// overwrite, the second inherits it without pressing Ins, and the third toggles back to insert.
TEST_F(LineEditorTest, InsertFlagIsSharedAndShapesTheCursor) {
    std::string buffer = Blanks(5);
    int shape = -1;
    const auto look = [&] {
        shape = vt->CursorShape();
        Keys({kKeyEnter});
    };
    Keys({kKeyIns});
    // Registered anew before each edit, since a callback serves for one idle moment.
    WhenIdle(look);
    EditLine(24, 10, buffer, Opt(0));
    EXPECT_EQ(shape, kCursorUnderline);
    EXPECT_FALSE(gLineEditor.insertMode);
    buffer = Blanks(5);
    WhenIdle(look);
    EditLine(24, 10, buffer, Opt(0));  // the next prompt starts in overwrite
    EXPECT_EQ(shape, kCursorUnderline);
    buffer = Blanks(5);
    Keys({kKeyIns});
    WhenIdle(look);
    EditLine(24, 10, buffer, Opt(0));
    EXPECT_EQ(shape, kCursorBlock);
}

TEST_F(LineEditorTest, PasswordFieldShowsMasksAndStoresNothing) {
    std::string buffer = Blanks(12);
    Type("s3cr et");
    WhenIdle([&] {
        // One mask per typed character, the blank included: seven asterisks and five unused cells.
        EXPECT_EQ(vt->Text(24, 10, 12), "*******     ");
        Keys({kKeyF3, kKeyUp, kKeyEnter});
    });
    // Puts something in the history that F3 or Up could recall. The callback above queues those
    // keys only during the edit, so this entry is in place by then.
    AddHistory(kHistArchiverCommand, "old");
    EXPECT_EQ(EditPassword(24, 10, buffer), kKeyEnter);
    EXPECT_EQ(buffer, "s3cr et");
    // Goes through the classes from 1 upwards, as the password must not turn up in any of them.
    // The single expected entry is "old".
    for (int c = 1; c <= kHistoryClassCount; ++c) {
        EXPECT_EQ(HistoryOf(c).count, c == kHistArchiverCommand ? 1 : 0);
    }
}

TEST_F(LineEditorTest, PasswordFieldMasksOverwrittenCharactersToo) {
    std::string buffer = Blanks(6);
    // Ins first, so that the letters take the overwrite path, which draws its characters
    // separately from inserting and has to mask them as well.
    Keys({kKeyIns});
    Type("pw");
    WhenIdle([&] {
        EXPECT_EQ(vt->Text(24, 10, 6), "**    ");
        Keys({kKeyEnter});
    });
    EXPECT_EQ(EditPassword(24, 10, buffer), kKeyEnter);
    EXPECT_EQ(buffer, "pw");
}

TEST_F(LineEditorTest, SingleKeyReturnsAfterEachKey) {
    EditLineOptions o = Opt(kHistTreeSpec);
    o.singleKey = true;
    std::string buffer = "ab\xff";
    // If the ignored keys returned, EditLine would give kKeyLeft here instead of 'x'.
    Keys({kKeyLeft, kKeyHome, 'x'});  // class 16 ignores the cursor keys without returning
    EXPECT_EQ(EditLine(24, 10, buffer, o), 'x');
    // 'x' lands where the marker was, and the marker itself is gone from the result.
    EXPECT_EQ(buffer, "abx");
    // Returning after a single key does not finish the entry, so nothing is stored.
    EXPECT_EQ(HistoryOf(kHistTreeSpec).count, 0);
}

TEST_F(LineEditorTest, TypedCharactersOutsideAsciiKeepTheirWidth) {
    std::string buffer = "caf" + Blanks(3);
    // Two bytes of UTF-8 for one character of one column: the buffer grows by two bytes, the
    // window by one cell.
    Type("\xc3\xa9");
    Keys({kKeyEnter});
    EditLine(24, 10, buffer, Opt(0));
    EXPECT_EQ(buffer, "caf\xc3\xa9");
    EXPECT_EQ(vt->Text(24, 10, 6), "caf\xc3\xa9  ");
}

}  // namespace

namespace {

// Names in every script: the cursor moves by characters, a wide character takes two cells,
// a decomposed accent is one character with the letter before it.
TEST_F(LineEditorTest, WideAndCombiningCharacters) {
    struct Probe {
        int cursorCol;
        std::string shown;  // the window's text
    };
    struct Case {
        const char* name;
        int column;
        std::string initial;
        std::vector<Step> steps;  // each followed by a look at the cursor and the window
        // Needs one probe per step, in the same order; the callback indexes this list by step
        // number.
        std::vector<Probe> probes;
        std::string expected;
    } cases[] = {
        {"typing wide characters moves the cursor two cells",
         10,
         Blanks(6),
         {T("日"), T("本"), T("語"), K(kKeyLeft), K(kKeyLeft), K(kKeyRight)},
         {{12, "日    "},
          {14, "日本  "},
          {16, "日本語"},
          {14, "日本語"},
          {12, "日本語"},
          {14, "日本語"}},
         "日本語"},
        {"a fourth character scrolls the window by whole characters",
         10,
         Blanks(6),
         {T("日本語"), T("x"), K(kKeyHome), K(kKeyEnd)},
         {{16, "日本語"}, {15, "本語x "}, {10, "日本語"}, {15, "本語x "}},
         "日本語x"},
        {"a wide character across the window's edge shows as a blank",
         75,
         "a日本" + Blanks(3),
         {K(kKeyHome), K(kKeyRight), K(kKeyRight), K(kKeyRight)},
         {{75, "a日 "}, {76, "a日 "}, {78, "a日 "}, {79, "日本"}},
         "a日本"},
        {"a decomposed accent is one character",
         10,
         "e\u0301tude" + Blanks(2),
         {K(kKeyHome), K(kKeyRight), K(kKeyBackspace), T("E"), T("\u0300")},
         {{10, "e\u0301tude "},
          {11, "e\u0301tude "},
          {10, "tude  "},
          {11, "Etude "},
          {11, "E\u0300tude "}},
         "E\u0300tude"},
        {"emoji take two cells, Del removes the whole character",
         10,
         "\U0001F600\U0001F601ok" + Blanks(2),
         {K(kKeyHome), K(kKeyDel), K(kKeyEnd)},
         {{10, "\U0001F600\U0001F601ok"}, {10, "\U0001F601ok  "}, {14, "\U0001F601ok  "}},
         "\U0001F601ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLineEditor();
        std::string buffer = c.initial;
        size_t step = 0;
        std::function<void()> look = [&] {
            // The first call comes before any step has been typed, so there is nothing to compare
            // yet.
            if (step > 0) {
                // `step` was already advanced when the keys were queued, so the probe for them is
                // one back.
                const Probe& p = c.probes[step - 1];
                EXPECT_EQ(vt->CursorCol(), p.cursorCol) << "after step " << step;
                // The window ends at column 78. At column 75 only four cells are compared,
                // elsewhere the six cells of the field.
                EXPECT_EQ(vt->Text(24, c.column, std::min(79 - c.column, 6)), p.shown)
                    << "after step " << step;
            }
            // The last probe has been checked by now. Enter ends the edit, and returning without
            // registering again stops the chain.
            if (step == c.steps.size()) {
                Keys({kKeyEnter});
                return;
            }
            const Step& s = c.steps[step++];
            if (s.text.empty()) {
                Keys({s.key});
            } else {
                Type(s.text);
            }
            WhenIdle(look);
        };
        WhenIdle(look);
        EXPECT_EQ(EditLine(24, c.column, buffer, Opt(0)), kKeyEnter);
        EXPECT_EQ(buffer, c.expected);
        // Catches a table whose steps and probes differ in number, and an edit that ended before
        // all steps were typed.
        EXPECT_EQ(step, c.probes.size());
    }
}

// A combining mark belongs to the character before it. In an empty field there is none, so the
// mark is refused with a beep and does not reach the buffer; the 'a' after it is accepted as
// usual.
TEST_F(LineEditorTest, AccentWithNothingBeforeItBeeps) {
    std::string buffer = Blanks(4);
    Type("\u0301");
    Type("a");
    Keys({kKeyEnter});
    EXPECT_EQ(EditLine(24, 10, buffer, Opt(0)), kKeyEnter);
    EXPECT_EQ(buffer, "a");
    EXPECT_EQ(vt->BeepCount(), 1);
}

}  // namespace

namespace {

// Completions of "a": "alpha", "able"; of anything else none.
std::optional<std::string> FakeCompletion(std::string_view text, int round) {
    // Matches the typed text exactly, so an already completed text such as "C:\alpha" gets no
    // answer. The second Tab can only succeed if the editor passes the text from the start of the
    // series again, with the next round number.
    if (text != "C:\\a") return std::nullopt;
    return round % 2 == 0 ? "C:\\alpha" : "C:\\able";
}

TEST_F(LineEditorTest, TabCompletesWhenTheCallerOffersCompletion) {
    for (int cls : {kHistTreeSpec, kHistDestPath}) {
        SCOPED_TRACE(cls);
        ResetLineEditor();
        vt->ResetCounters();
        EditLineOptions o = Opt(cls);
        // With a completion function set, Tab completes in both classes instead of being ignored,
        // refused or ending the edit.
        o.complete = FakeCompletion;
        std::string buffer = "C:\\a" + Blanks(20);
        std::vector<std::string> shown;
        // Each callback registers the next one, giving three looks: before Tab, after the first
        // completion, and after the second completion with 'x' typed.
        WhenIdle([&] {
            shown.push_back(vt->Text(24, 10, 9));
            Keys({kKeyTab});
            WhenIdle([&] {
                shown.push_back(vt->Text(24, 10, 9));
                EXPECT_EQ(vt->CursorCol(), 10 + 8);  // after the completed text
                // The first Tab here replaces "alpha" with "able", and 'x' makes it "C:\ablex".
                // The last Tab starts a new series from that text, finds nothing, and leaves the
                // field as it is.
                Keys({kKeyTab, 'x', kKeyTab});       // the next completion; typing ends the series
                WhenIdle([&] {
                    shown.push_back(vt->Text(24, 10, 9));
                    Keys({kKeyEnter});
                });
            });
        });
        EXPECT_EQ(EditLine(24, 10, buffer, o), kKeyEnter);
        EXPECT_EQ(shown, (std::vector<std::string>{"C:\\a     ", "C:\\alpha ", "C:\\ablex "}));
        EXPECT_EQ(buffer, "C:\\ablex");
        EXPECT_EQ(vt->BeepCount(), 1);  // nothing completes "C:\ablex"
    }
}

}  // namespace
