/*
 * Draws the three-row command bar on the test terminal and checks its text, its lit characters and
 * when it is redrawn. The tests set the context and option flags in globals such as gKeyboard,
 * gCommandBar and gSettings, call DrawCommandBar with a modifier, and read characters and
 * attributes back through vt. Later tests go through ReadCommandKey, the hint lines and the
 * confirmation prompts, where the keys are queued before the call that reads them. DrawCommandBar
 * also stores the modifier in gKeyboard.ModifierLatch, so drawing a bar affects how the next key
 * is read.
 */
#include <string>

#include "screen/editor/ui_test_fixture.h"
#include "screen/key_codes.h"
#include "screen/prompt.h"

namespace {

// Expected rows can then be written without padding to the screen width. A row of nothing but
// blanks becomes "", which is what the cases with an empty row3 compare with.
std::string RightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class CommandBarTest : public UiTest {
  protected:
    // Bar rows count from 1, so they are screen rows 22 to 24. The direct vt->Text(24, ...) checks
    // further down read bar row 3.
    std::string Row(int barRow) const { return RightTrimmed(vt->RowText(21 + barRow)); }
    // Joins the characters drawn in one attribute and leaves out the gaps: "F7 autoview  F8 split"
    // gives "F7F8". An attr of 0 selects the hot colour, so attribute 0 itself cannot be asked
    // for. Unlike Row, the result is not trimmed, and lit blanks count.
    std::string Lit(int barRow, uint8_t attr = 0) const {
        return CharsWithAttr(21 + barRow, attr ? attr : gColours.hotColour);
    }
    // The context must be set first because DrawCommandBar takes only the modifier. Passing true
    // redraws even when context and modifier are unchanged, which the tests need after changing
    // just a flag in gCommandBar or gSettings.
    void Draw(BarContext context, KeyModifier modifier) {
        gKeyboard.barContext = context;
        DrawCommandBar(modifier, true);
    }
};

// One bar: the rows without trailing blanks, and for each row its lit characters in screen order.
// The lit letter need not be the first of its word: "eXecute" contributes X.
struct BarCase {
    BarContext context;
    KeyModifier modifier;
    const char* row1;
    const char* row2;
    const char* row3;
    const char* lit1;
    const char* lit2;
    const char* lit3;
};

constexpr KeyModifier kNo = KeyModifier::kNone;
constexpr KeyModifier kCtrl = KeyModifier::kCtrl;
constexpr KeyModifier kAlt = KeyModifier::kAlt;

TEST_F(CommandBarTest, EveryBarWithItsLitCells) {
    const BarCase cases[] = {
        {BarContext::kDir, kNo,
         "DIR       Avail  Branch  Compare  Delete  Filespec  Global  Invert  Log  Make",
         "COMMANDS  Oops!  Print  Rename  Showall  Tag  Untag  Volume  eXecute  Quit",
         "◄─┘ file  F7 autoview  F8 split    F9 menu                  F1 help  ? stats",
         "ABCDFGILM", "OPRSTUVXQ", "◄─┘F7F8F9F1?"},
        {BarContext::kDir, kCtrl,
         "CTRL DIR  Branch  Global  Invert  Log disk  Showall tagged files  Tag  Untag", "COMMANDS",
         "          F7 tag branch  F8 untag branch  F9 toggle branch tags", "BGILSTU", "",
         "F7F8F9"},
        {BarContext::kDir, kAlt,
         "ALT DIR   Compare branch  Duplicate  Edit  File display  Graft  Hide  Kbyte",
         "COMMANDS  Log  Prune  Release  Sort criteria  Tag  Untag  Wash  eXecute  Quit",
         "          F2 format  F3 relog dir  F9 video mode  F10 configure", "CDEFGHK", "LPRSTUWXQ",
         "F2F3F9F10"},
        {BarContext::kFile, kNo,
         "FILE      Attributes  Copy  Delete  Edit  Filespec  Invert  Jux  Log  Move",
         "COMMANDS  New date  Open  Print  Rename  Shadow  Tag  Untag  View  eXecute  Quit",
         "◄─┘ tree  F7 autoview  F8 split    F9 menu                  F1 help  Esc cancel",
         "ACDEFIJLM", "NOPRSTUVXQ", "◄─┘F7F8F9F1Esc"},
        {BarContext::kFile, kCtrl,
         "CTRL FILE Attributes  Batch  Copy  Delete  Invert  Log disk  Move  New date",
         "COMMANDS  Print  Rename  Search  Tag  Untag  View",
         "          F4 show tags only  F5 archive tags  F6 merge tags  F8 partial untag",
         "ABCDILMN", "PRSTUV", "F4F5F6F8"},
        {BarContext::kFile, kAlt,
         "ALT FILE  Batch  Copy  Edit  File display  Log disk  Move  Open  Release disk",
         "COMMANDS  Sort criteria  Tag  Untag  eXecute  Quit",
         "          F2 format  F3 relog dir  F4 compare  F5 open archive", "BCEFLMOR", "STUXQ",
         "F2F3F4F5"},
        {BarContext::kArcDir, kNo, "ARC DIR   Branch  Filespec  Print  Showall  Tag  Untag",
         "COMMANDS",
         "◄─┘ file                                                    F1 help  Esc cancel",
         "BFPSTU", "", "◄─┘F1Esc"},
        {BarContext::kArcDir, kCtrl, "CTRL DIR  Branch  Showall tagged  Tag all  Untag all",
         "COMMANDS", "", "BSTU", "", ""},
        {BarContext::kArcDir, kAlt, "ALT DIR   File display  Log again  Sort criteria  Tag  Untag",
         "COMMANDS", "", "FLSTU", "", ""},
        {BarContext::kArcFile, kNo,
         "ARC FILE  Delete  Extract  Filespec  Invert  Print  Tag  Untag  View", "COMMANDS",
         "◄─┘ tree                                                    F1 help  Esc cancel",
         "DEFIPTUV", "", "◄─┘F1Esc"},
        {BarContext::kArcFile, kCtrl, "CTRL FILE Delete  Extract  Invert  Tag all  Untag all",
         "COMMANDS", "", "DEITU", "", ""},
        {BarContext::kArcFile, kAlt,
         "ALT FILE  Extract  File display  Log again  Sort criteria  View", "COMMANDS", "", "EFLSV",
         "", ""},
        {BarContext::kAutoview, kNo,
         "AUTOVIEW  Attributes  Copy  Delete  Edit  Filespec  Invert  Jux  Move",
         "COMMANDS  New date  Open  Print  Rename  Shadow  Tag  Untag  View  eXecute  Quit",
         "          F9 menu                                           F1 help  Esc cancel",
         "ACDEFIJM", "NOPRSTUVXQ", "F9F1Esc"},
        {BarContext::kAutoview, kCtrl,
         "CTRL      Attributes  Batch  Copy  Delete  Invert  Move  New date",
         "COMMANDS  Print  Rename  Search  Tag  Untag  View", "          F5 archive files",
         "ABCDIMN", "PRSTUV", "F5"},
        {BarContext::kAutoview, kAlt,
         "ALT       Batch  Copy  Jux  Move  Open  Sort critieria  Tag  Untag  eXecute", "COMMANDS",
         "          F2 format  F5 open archive", "BCJMOSTUX", "", "F2F5"},
    };
    // The cases share one screen, so a row expected to be "" also proves that the text of the
    // previous bar was wiped.
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.row1);
        Draw(c.context, c.modifier);
        EXPECT_EQ(Row(1), c.row1);
        EXPECT_EQ(Row(2), c.row2);
        EXPECT_EQ(Row(3), c.row3);
        EXPECT_EQ(Lit(1), c.lit1);
        EXPECT_EQ(Lit(2), c.lit2);
        EXPECT_EQ(Lit(3), c.lit3);
        // Everything that is not lit is in the Frames colour.
        for (int r = 1; r <= 3; ++r) {
            for (int col = 0; col < 80; ++col) {
                const uint8_t a = vt->AttrAt(21 + r, col);
                // An ASSERT leaves the whole test at the first wrong cell, which avoids up to 240
                // messages per bar; the remaining cases are then not run.
                ASSERT_TRUE(a == gColours.framesColour || a == gColours.hotColour)
                    << "row " << r << " col " << col;
            }
        }
        // Drawing a bar latches its modifier; ReadCommandKey relies on this for the key that
        // follows.
        EXPECT_EQ(gKeyboard.ModifierLatch, c.modifier);
    }
}

// The flags accumulate from step to step, so each block depends on the settings made above it. The
// order of the steps matters.
TEST_F(CommandBarTest, ConditionalPartsOfRowThree) {
    gCommandBar.split = true;
    gCommandBar.loggedDiskCount = 2;
    Draw(BarContext::kDir, kNo);
    EXPECT_EQ(vt->Text(24, 23, 10), "F8 unsplit");
    EXPECT_EQ(vt->Text(24, 69, 10), "< > select");
    // With two logged disks the select hint replaces "? stats". Its first four cells are lit as a
    // block, blanks included, hence the trailing blank in the expected string.
    EXPECT_EQ(Lit(3), "◄─┘F7F8F9F1< > ");
    gCommandBar.kavroKeys = true;
    Draw(BarContext::kDir, kNo);
    EXPECT_EQ(vt->Text(24, 69, 10), "+/- select");
    // The range 69 to 72 includes both ends: four cells, "+/- ".
    EXPECT_EQ(CharsWithAttr(24, gColours.hotColour, 69, 72), "+/- ");
    // Back to one disk, the stats hint returns although kavroKeys is still set: the disk count
    // decides first, the key style only picks between "< >" and "+/-".
    gCommandBar.loggedDiskCount = 1;
    Draw(BarContext::kDir, kNo);
    EXPECT_EQ(vt->Text(24, 69, 11), "? stats    ");

    gSettings.enterInvokesView = true;
    Draw(BarContext::kFile, kNo);
    EXPECT_EQ(vt->Text(24, 0, 8), "◄─┘ View");
    // The split flag from the top of the test is still on, so the F8 label stays "unsplit".
    EXPECT_EQ(vt->Text(24, 26, 7), "unsplit");
    Draw(BarContext::kArcFile, kNo);
    EXPECT_EQ(vt->Text(24, 0, 8), "◄─┘ view");
    // enterInvokesView is still on here, so "more" shows that the small file window takes
    // precedence over "View".
    gCommandBar.smallFileWindow = true;
    Draw(BarContext::kFile, kNo);
    EXPECT_EQ(vt->Text(24, 0, 8), "◄─┘ more");
    Draw(BarContext::kAutoview, kNo);
    EXPECT_EQ(vt->Text(24, 0, 12), "    more  F9");
}

TEST_F(CommandBarTest, FileBarOfAGlobalListLightsInTheGlobalColour) {
    gCommandBar.globalList = true;
    Draw(BarContext::kFile, kNo);
    EXPECT_EQ(Lit(1, gColours.globalColour), "ACDEFIJLM");
    // Nothing may remain in the hot colour: the global colour replaces it for the lit letters of
    // this row.
    EXPECT_EQ(Lit(1), "");
    Draw(BarContext::kFile, kCtrl);  // only the plain FILE bar follows the list kind
    EXPECT_EQ(Lit(1), "ABCDILMN");
}

TEST_F(CommandBarTest, DrawsOnlyWhenTheBarChanges) {
    gKeyboard.barContext = BarContext::kDir;
    DrawCommandBar(kNo, false);
    // The first draw may or may not write, depending on what was shown before, so counting starts
    // after it. The second draw has the same context and modifier and must write no cell.
    vt->ResetCounters();
    DrawCommandBar(kNo, false);
    EXPECT_EQ(vt->CellsWritten(), 0);
    DrawCommandBar(kAlt, false);
    EXPECT_GT(vt->CellsWritten(), 0);
    EXPECT_EQ(Row(1).substr(0, 7), "ALT DIR");
    // The viewer and the dialogs have no bar: the command area stays as it was.
    gKeyboard.barContext = BarContext::kViewer;
    DrawCommandBar(kCtrl, false);
    EXPECT_EQ(Row(1).substr(0, 7), "ALT DIR");
    // Even without a bar to draw, the call records the modifier and the context. Leaving the
    // viewer therefore counts as a change of bar.
    EXPECT_EQ(gKeyboard.ModifierLatch, kCtrl);
    EXPECT_EQ(gCommandBar.shownContext, BarContext::kViewer);
}

TEST_F(CommandBarTest, ReadCommandKeySwitchesTheBarWhileAModifierIsHeld) {
    // Must come before ReadCommandKey is used, as the calls below expect the bar to follow the
    // modifier keys.
    InstallCommandBar();
    gKeyboard.barContext = BarContext::kDir;
    DrawCommandBar(kNo, true);
    vt->PushShiftReport(kShiftAlt);
    // A change of the modifier state alone ends the read with 0, after the bar has been switched;
    // no key was typed.
    EXPECT_EQ(ReadCommandKey(), 0);
    EXPECT_EQ(Row(1).substr(0, 10), "ALT DIR   ");
    vt->PushShiftReport(0);
    EXPECT_EQ(ReadCommandKey(), 0);
    EXPECT_EQ(Row(1).substr(0, 10), "DIR       ");
    vt->PushShiftReport(kShiftCtrl);
    EXPECT_EQ(ReadCommandKey(), 0);
    EXPECT_EQ(Row(1).substr(0, 10), "CTRL DIR  ");
    vt->PushShiftReport(0);
    EXPECT_EQ(ReadCommandKey(), 0);

    // A latched modifier (F4 in the command loops) shows its bar until the next key, which it
    // turns into an Alt key; then the plain bar comes back.
    DrawCommandBar(kAlt, false);
    EXPECT_EQ(Row(1).substr(0, 10), "ALT DIR   ");
    Keys({'f'});
    EXPECT_EQ(ReadCommandKey(), kKeyAltF);
    EXPECT_EQ(Row(1).substr(0, 10), "DIR       ");
    // The latch serves a single key. Left set, it would turn the following key into an Alt key
    // too.
    EXPECT_EQ(gKeyboard.ModifierLatch, kNo);
}

TEST_F(CommandBarTest, HintLinesAndConfirmations) {
    ClearCommandArea();
    DrawHintLine(kHintHistory);
    // The hint is right-aligned: 39 cells from column 41 reach column 79, which stays blank.
    EXPECT_EQ(vt->Text(24, 41, 39), "F3 Last  ↑ History  ◄─┘ ok  Esc cancel ");
    EXPECT_EQ(CharsWithAttr(24, gColours.hotColour), "F3↑◄─┘Esc");
    ClearCommandArea();
    DrawHintLine(kHintOkHelpCancel);
    EXPECT_EQ(CharsWithAttr(24, gColours.hotColour), "◄─┘F1Esc");

    // The capital letter of each choice is its key, wherever it stands in the word: "nEver" gives
    // E. "Esc" adds no key, and in the next line the lower-case "no" and "older" add none either.
    EXPECT_EQ(ConfirmKeysOf("Yes  No  All  nEver  Older  Esc cancel"), "YNAEO");
    EXPECT_EQ(ConfirmKeysOf("Yes  no  older  nEver  Esc cancel"), "YE");
    ClearCommandArea();
    Keys({'x', kKeyEnter, 'n'});
    // 'x' and Enter are skipped because neither is a key of this prompt; 'n' is accepted in lower
    // case and returned as 'N'.
    EXPECT_EQ(AskConfirmation("Yes  No  Esc cancel", 60), 'N');
    EXPECT_EQ(CharsWithAttr(24, gColours.hotColour), "YNEsc");
    Keys({kKeyEnter});
    // Enter ends the read only because the second argument allows it; Esc below needs no such
    // permission.
    EXPECT_EQ(ReadConfirmKey("YN", true), kKeyEnter);
    Keys({kKeyEsc});
    EXPECT_EQ(ReadConfirmKey("YN"), kKeyEsc);
}

}  // namespace
