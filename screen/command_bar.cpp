/*
 * Fills the three bottom rows with the command texts of the current context and modifier, then
 * writes over cells of row 3 whose wording depends on settings and window state. DrawCommandBar is
 * the way in: it compares the wanted bar with the one remembered in gCommandBar and calls DrawBar
 * only if they differ or the caller forces it. That comparison covers context and modifier alone,
 * so a change of split, disk count or a setting shows up only after a forced draw.
 */
#include "screen/command_bar.h"

#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

CommandBarState gCommandBar;

void ResetCommandBar() {
    // This also sets shown to false, so the next DrawCommandBar draws even without force.
    gCommandBar = CommandBarState{};
}

namespace {

constexpr int kSplitColumn = 26;
constexpr int kFileEnterWordColumn = 4;
constexpr int kDiskSelectKeyColumn = 69;
constexpr int kDiskSelectWordColumn = 73;
constexpr int kStatsWordColumn = 71;

void WritePlain(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.framesColour);
}

void WriteLit(int row, int column, std::string_view text, uint8_t litAttr) {
    WriteTextUtf8(row, column, text, litAttr);
}

// The parts of row 3 that follow the state of the windows and the settings.
void DrawConditionalParts(BarContext context, uint8_t litAttr) {
    const int row = gScreen.barRow3;
    switch (context) {
        case BarContext::kDir:
            if (gCommandBar.split) WritePlain(row, kSplitColumn, "unsplit");
            if (gCommandBar.loggedDiskCount >= 2) {
                WriteLit(row, kDiskSelectKeyColumn, gCommandBar.kavroKeys ? "+/- " : "< > ",
                         litAttr);
                WritePlain(row, kDiskSelectWordColumn, "select");
            } else {
                WriteLit(row, kDiskSelectKeyColumn, "?", litAttr);
                // Both wordings end at column 78: "select" fills 73 to 78, while "stats" starts at
                // 71 and its three blanks cover 76 to 78.
                WritePlain(row, kStatsWordColumn, "stats   ");
            }
            break;
        case BarContext::kFile:
            WritePlain(row, kFileEnterWordColumn, gSettings.enterInvokesView ? "View" : "tree");
            // Written over the same four cells as "View" or "tree", so the small window's wording
            // wins; it has to come second.
            if (gCommandBar.smallFileWindow) WritePlain(row, kFileEnterWordColumn, "more");
            if (gCommandBar.split) WritePlain(row, kSplitColumn, "unsplit");
            break;
        case BarContext::kArcFile:
            WritePlain(row, kFileEnterWordColumn, gSettings.enterInvokesView ? "view" : "tree");
            break;
        case BarContext::kAutoview:
            if (gCommandBar.smallFileWindow) WritePlain(row, kFileEnterWordColumn, "more");
            break;
        default:
            break;
    }
}

void DrawBar(BarContext context, KeyModifier modifier) {
    // The casts carry bare numbers across, so KeyModifier and BarModifier must number their
    // members alike.
    const BarTexts* texts =
        FindBarTexts(static_cast<int>(context), static_cast<BarModifier>(modifier));
    if (texts == nullptr) return;
    uint8_t litAttr = gColours.hotColour;
    if (context == BarContext::kFile && modifier == KeyModifier::kNone && gCommandBar.globalList) {
        litAttr = gColours.globalColour;
    }

    // WriteLitText takes this lock again while it is held here, so the lock has to nest.
    ScreenOutputLock lock;
    ClearBox(gScreen.barRow1, 0, gScreen.barRow3, kScreenColumns - 1, gColours.framesColour);
    WriteLitText(gScreen.barRow1, 0, texts->row1, HintLighting::kHotLetters, litAttr,
                 kBarLabelWidth);
    WriteLitText(gScreen.barRow2, 0, texts->row2, HintLighting::kHotLetters, litAttr,
                 kBarLabelWidth);
    for (const BarRow3Part& part : texts->row3) {
        if (part.text.empty()) continue;
        WriteLitText(gScreen.barRow3, part.column, part.text, HintLighting::kKeyNames, litAttr);
    }
    // These parts overwrite cells of the plain bar's row 3, so they must follow the loop above and
    // stay off the CTRL and ALT bars.
    if (modifier == KeyModifier::kNone) DrawConditionalParts(context, litAttr);
}

}  // namespace

void WriteLitText(int row, int column, std::string_view text, HintLighting lighting,
                  uint8_t litAttr, int fromCell) {
    ScreenOutputLock lock;
    WriteTextUtf8(row, column, text, gColours.framesColour);
    const LitSpans lit = FindLitSpans(text, lighting, fromCell);
    // Spans count screen cells from the start of the text, not bytes, so the column is added and
    // multi-byte characters do not shift the lighting.
    for (int i = 0; i < lit.count; ++i) {
        RecolourCells(row, column + lit.spans[i].cell, litAttr, lit.spans[i].count);
    }
}

void DrawCommandBar(KeyModifier modifier, bool force) {
    // The first bar drawn makes the key reader switch bars from then on.
    if (gKeyboard.drawBar == nullptr) InstallCommandBar();
    const BarContext context = gKeyboard.barContext;
    const bool same = gCommandBar.shown && gCommandBar.shownContext == context &&
                      gCommandBar.shownModifier == modifier;
    if (same && !force) return;
    DrawBar(context, modifier);
    // Remembered even when DrawBar found no texts and left the rows as they were.
    gCommandBar.shown = true;
    gCommandBar.shownContext = context;
    gCommandBar.shownModifier = modifier;
    gKeyboard.ModifierLatch = modifier;
}

void InstallCommandBar() {
    SetDrawBarHook(&DrawCommandBar);
}
