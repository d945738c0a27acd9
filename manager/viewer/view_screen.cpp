// The viewer's screen: the file's row, the ruler, the page, the position rule and the bars.

#include <algorithm>
#include <string>

#include "manager/viewer/view_session.h"
#include "screen/bar_texts.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// Paints the viewer's screen and its bars from the session and the global viewer settings.
// DrawViewScreen draws from top to bottom, and the position rule comes last because it needs the
// page end that DrawPage returns. The bars are written whole in a base colour and then have single
// words or letters recoloured, so text must come before lighting. Apart from the wait for a key in
// ShowEndOfSearch, these functions only draw and leave the session as it is.
constexpr int kPathColumn = 6;
constexpr int kPresentationColumn = 63;
constexpr int kMaskColumn = 69;
constexpr int kAllColumn = 5;
constexpr int kSequenceWordsColumn = 10;
constexpr int kSearchingTextColumn = 33;
constexpr int kEscColumn = 69;
constexpr int kEndOfSearchEnterColumn = 73;
constexpr int kEndOfSearchOkColumn = 77;
constexpr uint8_t kRuleChar = 0xC4;

constexpr std::string_view kHexBarRow1 =
    "VIEW      ASCII  Dump  Edit  Gather  Hex  Junk  Mask  Ruler  Wordwrap";
constexpr std::string_view kTextBarRow1 =
    "VIEW      ASCII  Dump  Gather  Hex  Junk  Mask  Tabs  Ruler  Wordwrap";
constexpr std::string_view kBarRow2 =
    "COMMANDS                                    F9 Search  SPACE search again";
constexpr std::string_view kSequenceWords = "Next/Previous Tagged File  Untag";
constexpr std::string_view kScrollHint = "\x18\x19 scroll";

// The trailing blanks let a shorter name wipe out a longer one, as the header is rewritten without
// clearing: "HEX  " covers all of "ASCII". Wrap is read from the global setting, not from the
// layout.
const char* PresentationName(const ViewSession& s) {
    switch (s.layout.presentation) {
        case Presentation::kDump:
            return "DUMP ";
        case Presentation::kHex:
            return "HEX  ";
        case Presentation::kAscii:
            break;
    }
    return gViewer.wrap ? "WRAP  " : "ASCII ";
}

// Recolours the cells of `word` (found in a text written at `column`) in `attr`.
void LightWord(int row, int column, std::string_view text, std::string_view word, uint8_t attr,
               int count = -1) {
    // Finds the first occurrence, with case, and counts cells up to it: "Previous" is at 5 in the
    // sequence words, so written at column 10 it is lit from 15. A count of 1 lights just the
    // first letter; a missing word changes nothing.
    const size_t at = text.find(word);
    if (at == std::string_view::npos) return;
    RecolourCells(row, column + CellCount(text.substr(0, at)), attr,
                  count < 0 ? CellCount(word) : count);
}

// Right-aligned with the last column left free: a counter of 5 bytes starts at kScreenColumns - 6.
// Its bytes are counted as columns.
void DrawCounter(const ViewSession& s) {
    if (!s.request.sequence || s.request.counterText.empty()) return;
    const std::string& counter = s.request.counterText;
    WriteText(gScreen.barRow1, kScreenColumns - 1 - static_cast<int>(counter.size()), counter,
              gColours.framesColour);
}

}  // namespace

void DrawViewHeader(ViewSession& s) {
    if (s.autoview) return;
    WriteText(0, kPresentationColumn, PresentationName(s), gColours.framesColour);
    // Both texts have nine characters, so either replaces the other completely.
    WriteText(0, kMaskColumn, gViewer.mask ? "(masked )" : "(no mask)", gColours.framesColour);
}

void DrawViewScreen(ViewSession& s, const RowMarks* marks) {
    // DrawPage takes this lock again while it is held here, so the lock has to allow nesting.
    ScreenOutputLock lock;
    const int width = s.layout.width;
    const int left = s.port.left;
    if (!s.autoview) {
        ClearBox(0, 0, 0, kScreenColumns - 1, gColours.framesColour);
        WriteText(0, 0, "FILE: ", gColours.framesColour);
        WriteTextUtf8(0, kPathColumn, s.shownPath, gColours.hotColour);
        DrawViewHeader(s);
    }
    const bool text = s.layout.presentation == Presentation::kAscii;
    // The ruler follows the horizontal offset only where BuildRow applies it to text. BuildRow
    // looks at the layout's wrap and this line at the global one, so the two must agree for the
    // numbers to fit the columns.
    const int rulerFrom = text && !gViewer.wrap && !s.layout.junk ? s.layout.horizontalOffset : 0;
    const std::string rule = gViewer.ruler ? RulerText(rulerFrom, width)
                                           : std::string(width, static_cast<char>(kRuleChar));
    WriteText(s.frameRow, left, rule, gColours.framesColour);

    RowMarks shown;
    // The caller's marks replace the last match rather than adding to it; with neither, the
    // defaults mark nothing.
    if (marks) {
        shown = *marks;
    } else if (s.matchStart != kNoSource) {
        shown.matchStart = s.matchStart;
        shown.matchEnd = s.matchStart + s.matchLength;
    }
    const uint64_t end = DrawPage(s.content, s.layout, s.port, s.position, shown);
    WriteText(s.positionRow, left, PositionRuleText(s.position, end, s.content.Size(), width),
              gColours.framesColour);
}

void DrawViewBar(ViewSession& s) {
    if (s.autoview) {
        DrawCommandBar(gKeyboard.ModifierLatch, true);
        return;
    }
    const uint8_t lit = gColours.normalColour;
    const bool hex = s.layout.presentation == Presentation::kHex;
    ScreenOutputLock lock;
    ClearCommandArea();
    const std::string_view row1 = hex ? kHexBarRow1 : kTextBarRow1;
    WriteLitText(gScreen.barRow1, 0, row1, HintLighting::kHotLetters, lit, kBarLabelWidth);
    // On an archive member only the E of "Edit" changes to the inactive colour; the word stays on
    // the bar.
    if (hex && s.archiveMember)
        LightWord(gScreen.barRow1, 0, row1, "Edit", gColours.inactiveColour, 1);
    WriteText(gScreen.barRow2, 0, std::string(kBarRow2), gColours.framesColour);
    LightWord(gScreen.barRow2, 0, kBarRow2, "F9", lit);
    LightWord(gScreen.barRow2, 0, kBarRow2, "Search", lit, 1);
    LightWord(gScreen.barRow2, 0, kBarRow2, "SPACE", lit);
    WriteText(gScreen.barRow3, 0, std::string(kScrollHint), gColours.framesColour);
    WriteText(gScreen.barRow3, kEscColumn, "ESC cancel", gColours.framesColour);
    // Three cells, the length of "ESC".
    RecolourCells(gScreen.barRow3, kEscColumn, lit, 3);
    // The sequence texts are laid over the finished rows, so they have to come after them: "ALL"
    // takes columns 5 to 7, between "VIEW" and "ASCII".
    if (!s.request.sequence) return;
    WriteText(gScreen.barRow1, kAllColumn, "ALL", gColours.framesColour);
    WriteText(gScreen.barRow2, kSequenceWordsColumn, std::string(kSequenceWords),
              gColours.framesColour);
    LightWord(gScreen.barRow2, kSequenceWordsColumn, kSequenceWords, "Next", lit, 1);
    LightWord(gScreen.barRow2, kSequenceWordsColumn, kSequenceWords, "Previous", lit, 1);
    LightWord(gScreen.barRow2, kSequenceWordsColumn, kSequenceWords, "Untag", lit, 1);
    DrawCounter(s);
}

void DrawSearchingBar(ViewSession& s) {
    ScreenOutputLock lock;
    ClearBox(gScreen.barRow1, 0, gScreen.barRow1, kScreenColumns - 1, gColours.framesColour);
    WriteText(gScreen.barRow1, 0, "SEARCHING all tagged files for:", gColours.framesColour);
    WriteTextUtf8(gScreen.barRow1, kSearchingTextColumn, gViewer.searchText, gColours.hotColour);
    // A long search text can run into the counter's columns, so the counter is drawn last and
    // stays readable.
    DrawCounter(s);
}

// Takes no output lock, so none is held by it during the wait. Any key will do and is dropped; the
// command area is left for the caller to restore, as SearchAndShow does with DrawViewBar.
void ShowEndOfSearch() {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "End of Search");
    WriteTextUtf8(gScreen.barRow3, kEndOfSearchEnterColumn, kEnterPicture, gColours.hotColour);
    WritePromptText(gScreen.barRow3, kEndOfSearchOkColumn, "ok");
    ReadKey();
}

void DrawGatherBar(bool marking) {
    ScreenOutputLock lock;
    ClearCommandArea();
    // Only the first row depends on `marking`; the others are the same before and during it.
    const std::string row1 = std::string("GATHER    Press ") + std::string(kEnterPicture) +
                             (marking ? " to finish marking text" : " to begin marking text");
    WritePromptText(gScreen.barRow1, 0, row1);
    WritePromptText(gScreen.barRow2, 0, "COMMANDS");
    WriteText(gScreen.barRow3, 0, "\x18\x19 Position cursor", gColours.framesColour);
    DrawHintLine(kHintOkHelpCancel);
}
