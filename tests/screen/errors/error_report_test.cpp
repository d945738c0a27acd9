/*
 * Checks the error texts, the bottom-row prompt, the device error box and the busy mark by feeding
 * scripted keys and reading cells back from the virtual terminal. A prompt blocks while it reads
 * keys, so its screen is inspected from a WhenIdle callback, which runs inside the call under test
 * and then supplies the answering keys. ReportError leads to the box for device code 21 and to row
 * 24 for codes such as 5 and 9997. Modes and the skip-all choice live in the global gErrors, which
 * SetUp resets and the tests set before a call.
 */
#include <string>
#include <vector>

#include "platform/fs.h"
#include "screen/editor/ui_test_fixture.h"
#include "screen/key_codes.h"
#include "support/temp_drive.h"

namespace {

// Rows come back padded with blanks to the width asked for; trimming lets the expected texts leave
// the padding out. A blank row gives an empty string.
std::string RightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class ErrorReportTest : public UiTest {
  protected:
    // Runs `call` with the keys given; `look` sees the screen when the first key is wanted.
    template <typename Call, typename Look>
    int WithScreen(Call call, Look look, std::vector<int> keys) {
        // Stays false if the call returns without wanting a key, so a prompt that was not shown
        // fails the test instead of skipping the checks in `look`.
        bool looked = false;
        WhenIdle([&] {
            looked = true;
            look(*vt);
            // Keys takes an initializer list, which cannot be made from a vector, so the keys are
            // queued singly, in order. Queuing them after `look` keeps the first prompt unanswered
            // while it is inspected.
            for (int k : keys) Keys({k});
        });
        const int answer = call();
        EXPECT_TRUE(looked);
        return answer;
    }
};

TEST_F(ErrorReportTest, MessagesAndPrefixes) {
    EXPECT_EQ(ErrorMessage(5), "Error: [05] Access Denied");
    EXPECT_EQ(ErrorMessage(2), "Error: [02] File Not Found");
    EXPECT_EQ(ErrorMessage(206), "Error: [206] Bad Filename");
    EXPECT_EQ(ErrorMessage(80), "Error: [80] File exists");
    EXPECT_EQ(ErrorMessage(9992), "Error: File has changed since it was listed");
    // A code without a text of its own keeps its number, padded to two digits, and the blank after
    // the bracket.
    EXPECT_EQ(ErrorMessage(8), "Error: [08] ");
    EXPECT_EQ(ErrorMessage(1013), "Error: [1013] ");
    EXPECT_EQ(ErrorMessage(9997), "Error: Insufficient disk space");
    EXPECT_EQ(ErrorMessage(9995), "Error: (QDX) Files are different");
    EXPECT_EQ(ErrorMessage(9999), "Error: Internal error - Sorry, I screwed up!");
    // The device texts carry no prefix or number. Code 3 has a text here although it is not a
    // device error, and 112 falls back to the general one.
    EXPECT_EQ(DeviceErrorText(21), "Device not ready");
    EXPECT_EQ(DeviceErrorText(3), "Path not found");
    EXPECT_EQ(DeviceErrorText(112), "Undetermined error");
    EXPECT_TRUE(IsDeviceError(99));
    EXPECT_FALSE(IsDeviceError(3));
}

TEST_F(ErrorReportTest, BottomRowMessageAndAnswers) {
    struct Case {
        ErrorCode code;
        bool fileMode;
        std::vector<int> keys;
        const char* row;
        // The characters of row 24 shown in the hot colour, in column order; blanks in that colour
        // count too.
        const char* lit;
        int answer;
    };
    // For 9997 Enter opens a second prompt, where 'r' retries, 's' skips and 'x' goes on. That 'x'
    // must itself be an answer: were it ignored, the empty queue would give Esc and so
    // kAnswerCancel. At the first prompt 'x' is passed over and Enter answers.
    const Case cases[] = {
        {5, false, {'x', kKeyEnter}, "Error: [05] Access Denied", "◄─┘Esc", kAnswerGoOn},
        {5, false, {kKeyEsc}, "Error: [05] Access Denied", "◄─┘Esc", kAnswerCancel},
        {8, false, {kKeyEnter}, "Error: [08]", "◄─┘Esc", kAnswerGoOn},
        {2, true, {kKeyEnter}, "Error: [02] File Not Found", "◄─┘Esc", kAnswerGoOn},
        {9997, false, {kKeyEnter, 'r'}, "Error: Insufficient disk space", "  ◄─┘Esc", kAnswerRetry},
        {9997, true, {kKeyEnter, 's'}, "Error: Insufficient disk space", "  ◄─┘Esc", kAnswerSkip},
        {9997, false, {kKeyEnter, 'x'}, "Error: Insufficient disk space", "  ◄─┘Esc", kAnswerGoOn},
        {9997,
         false,
         {kKeyEnter, kKeyEsc},
         "Error: Insufficient disk space",
         "  ◄─┘Esc",
         kAnswerCancel},
        {9997, false, {kKeyEsc}, "Error: Insufficient disk space", "  ◄─┘Esc", kAnswerCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.fileMode ? " file mode" : ""));
        gErrors.fileMode = c.fileMode;
        // Known text under the prompt, so that the check after the call can tell a restored row
        // from a merely cleared one.
        WriteText(24, 0, "below", 0x07);
        const int answer =
            WithScreen([&] { return ReportError(0, c.code); },
                       [&](VirtualTerminal&) {
                           EXPECT_EQ(RightTrimmed(vt->Text(24, 0, 59)), c.row);
                           // Disk full keeps the "ok" wording even in file mode, since Enter there
                           // leads on to the options and does not skip the file.
                           const bool skipHint = c.fileMode && c.code != 9997;
                           EXPECT_EQ(RightTrimmed(vt->Text(24, 59, 21)),
                                     skipHint ? "◄─┘ skip  Esc cancel" : "  ◄─┘ ok  Esc cancel");
                           EXPECT_EQ(CharsWithAttr(24, gColours.hotColour), c.lit);
                           EXPECT_EQ(vt->AttrAt(24, 0), gColours.framesColour);
                       },
                       c.keys);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(vt->Text(24, 0, 5), "below");  // the row comes back
    }
}

TEST_F(ErrorReportTest, DiskFullOptions) {
    bool looked = false;
    // Queued before the call, so the idle callback first runs when this Enter has been read and
    // the options row has replaced the message.
    Keys({kKeyEnter});
    WhenIdle([&] {
        looked = true;
        EXPECT_EQ(RightTrimmed(vt->RowText(24)),
                  "OPTIONS:               Retry file   Skip file   ◄─┘ new destination  Esc "
                  "cancel");
        // Esc starts at column 69, so stopping at 68 leaves out its hot letters and checks just
        // the choices before it.
        EXPECT_EQ(CharsWithAttr(24, gColours.hotColour, 0, 68), "RS◄─┘");
        // Upper case here, lower case in the table of the test above: both must retry.
        Keys({'R'});
    });
    EXPECT_EQ(ReportError(0, 9997), kAnswerRetry);
    EXPECT_TRUE(looked);
}

TEST_F(ErrorReportTest, DeviceBoxLayout) {
    gErrors.fileMode = true;
    // Shown on row 12 of the box and emptied by the report, so it has to be set again before
    // another error that needs it.
    gErrors.objectLine = "C:\\WORK\\REPORT.TXT";
    WithScreen([&] { return ReportError('A', 21); },
               [&](VirtualTerminal&) {
                   EXPECT_EQ(
                       vt->Text(7, 19, 42), "█" + std::string() + [] {
                           std::string s;
                           for (int i = 0; i < 40; ++i) s += "▀";
                           return s;
                       }() + "█");
                   EXPECT_EQ(vt->Text(9, 19, 42), "█  Device:  Disk drive A:                █");
                   EXPECT_EQ(vt->Text(11, 19, 42), "█   Error:  Device not ready [21]        █");
                   EXPECT_EQ(vt->Text(12, 19, 42), "█   C:\\WORK\\REPORT.TXT                   █");
                   EXPECT_EQ(vt->Text(13, 19, 42), "█   Press:  Cancel, Retry, Next file     █");
                   EXPECT_EQ(vt->Text(14, 19, 42), "█           Skip all errors              █");
                   // The box is 42 cells wide from column 19, which puts its right wall at 19 + 42
                   // - 1 = 60.
                   EXPECT_EQ(vt->Text(10, 19, 1), "█");
                   EXPECT_EQ(vt->Text(10, 60, 1), "█");
                   // The bar colour reaches beyond the frame: this cell is one row above the top
                   // edge and two columns left of the wall.
                   EXPECT_EQ(vt->AttrAt(6, 17), gColours.barColour);
                   EXPECT_EQ(vt->AttrAt(16, 62), gColours.barColour);
                   EXPECT_EQ(vt->AttrAt(9, 22), gColours.framesColour);
                   // The label ends with its colon at column 28 and the value starts at 31, which
                   // is where the colour changes.
                   EXPECT_EQ(vt->AttrAt(11, 28), gColours.framesColour);
                   EXPECT_EQ(vt->AttrAt(11, 31), gColours.normalColour);
                   // Key letters in Normal on the Frames-coloured choice line.
                   std::string lit;
                   for (int c = 23; c < 60; ++c) {
                       // Blanks are left out because a blank in the normal colour shows no letter
                       // and would only put spaces into `lit`.
                       if (vt->AttrAt(13, c) == gColours.normalColour && vt->CharAt(13, c) != U' ')
                           lit += vt->Text(13, c, 1);
                   }
                   EXPECT_EQ(lit, "CRN");
                   EXPECT_EQ(vt->AttrAt(13, 24), gColours.framesColour);
                   EXPECT_EQ(vt->AttrAt(14, 31), gColours.normalColour);
                   EXPECT_EQ(vt->AttrAt(14, 32), gColours.framesColour);
               },
               {'r'});
    EXPECT_TRUE(gErrors.objectLine.empty());
    EXPECT_EQ(RightTrimmed(vt->RowText(9)), "");  // the screen is restored
}

TEST_F(ErrorReportTest, DeviceBoxModesAndSkipAll) {
    TempDrives drives("C");
    struct Case {
        bool driveMode;
        bool fileMode;
        ErrorCode code;
        std::vector<int> keys;
        const char* choices;
        int answer;
    };
    // Without a mode 'n' and 's' are passed over until 'r' answers. In drive mode 'c' still
    // cancels, although the choice line does not name it.
    const Case cases[] = {
        {false, false, 19, {'n', 's', 'r'}, "Press:  Cancel or Retry", kAnswerRetry},
        {false, false, 19, {'c'}, "Press:  Cancel or Retry", kAnswerCancel},
        {false, false, 59, {kKeyEsc}, "Press:  Cancel or Retry", kAnswerCancel},
        {true, false, 21, {'n'}, "Press:  Next drive  Retry", kAnswerNext},
        {true, false, 21, {'c'}, "Press:  Next drive  Retry", kAnswerCancel},
        {false, true, 23, {'n'}, "Press:  Cancel, Retry, Next file", kAnswerNext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choices);
        ResetErrorReport();
        // The box is called with drive 0 below, which stands for the default disk; fixing that to
        // C makes the letter at column 42 predictable.
        ASSERT_EQ(SetDefaultDisk('C'), kNoError);
        gErrors.driveMode = c.driveMode;
        gErrors.fileMode = c.fileMode;
        const int answer =
            WithScreen([&] { return DeviceErrorBox(0, c.code); },
                       [&](VirtualTerminal&) {
                           EXPECT_EQ(RightTrimmed(vt->Text(13, 23, 37)), c.choices);
                           EXPECT_EQ(vt->Text(9, 42, 1), "C");
                           EXPECT_EQ(RightTrimmed(vt->Text(14, 31, 28)),
                                     c.driveMode || c.fileMode ? "Skip all errors" : "");
                       },
                       c.keys);
        EXPECT_EQ(answer, c.answer);
    }

    // Skip all in a tagged copy: the same code is skipped without a box, another is asked.
    ResetErrorReport();
    gErrors.fileMode = true;
    Keys({'s'});
    EXPECT_EQ(ReportError('A', 21), kAnswerSkip);
    EXPECT_TRUE(gErrors.skipAll);
    // The first box may have beeped; clearing the count lets the silent skip be told from a second
    // box.
    vt->ResetCounters();
    // No key is queued, so a box would read Esc and answer kAnswerCancel.
    EXPECT_EQ(ReportError('A', 21), kAnswerSkip);
    EXPECT_EQ(vt->BeepCount(), 0);
    Keys({'r'});
    EXPECT_EQ(ReportError('A', 19), kAnswerRetry);
    // The count was last cleared before the silent skip, so this one beep belongs to the box for
    // code 19.
    EXPECT_EQ(vt->BeepCount(), 1);
    // Outside file mode skip-all skips every device error.
    gErrors.fileMode = false;
    gErrors.driveMode = true;
    // The skip-all choice made with code 21 is still set, and code 19 is now passed over where
    // file mode asked about it.
    EXPECT_EQ(DeviceErrorBox('B', 19), kAnswerSkip);
}

TEST_F(ErrorReportTest, BusyFlagAndHint) {
    // A mark put there by hand, so that the blank found after SetBusy(false) proves the cell was
    // overwritten.
    WriteText(22, 79, "*", 0x07);
    SetBusy(true);
    EXPECT_TRUE(gErrors.busy);
    SetBusy(false);
    EXPECT_FALSE(gErrors.busy);
    EXPECT_EQ(vt->Text(22, 79, 1), " ");
    EXPECT_EQ(vt->AttrAt(22, 79), gColours.framesColour);

    ShowOkCancelHint();
    EXPECT_EQ(vt->Text(24, 61, 19), "◄─┘ ok  Esc cancel ");
    gErrors.fileMode = true;
    ShowOkCancelHint();
    // "skip" is two letters longer than "ok", so the hint starts at 59 instead of 61 and Esc stays
    // at column 69 in both.
    EXPECT_EQ(vt->Text(24, 59, 21), "◄─┘ skip  Esc cancel ");
    EXPECT_EQ(vt->AttrAt(24, 69), gColours.hotColour);
    EXPECT_EQ(vt->AttrAt(24, 73), gColours.framesColour);
}

}  // namespace
