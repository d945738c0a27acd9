/*
 * Asks for a path in the command area and moves the directory window to it. The text passes
 * through the line editor and the history, then a drive switch if it names another drive, and last
 * LookupPath, whose result becomes psiCurrent. A return of 0 means nothing was entered; otherwise
 * the loop gets the refresh key.
 */
#include "manager/dirloop/treespec_prompt.h"

#include <cctype>

#include "core/logging.h"
#include "core/path_completion.h"
#include "core/tree.h"
#include "manager/dirwin/stats_panel.h"
#include "screen/command_bar.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// Prefilling, editing and storing must share this class, or the newest entry would not be the last
// one typed here.
constexpr int kHistoryTreeSpec = 16;
constexpr int kFieldColumn = 10;
// Characters the field holds; it shows the 69 cells up to the last column and scrolls.
constexpr int kFieldWidth = 255;

}  // namespace

KeyCode TreeSpecPrompt(TreePosition& pos, bool fromHistory, bool fromFileWindow) {
    const BarContext savedContext = gKeyboard.barContext;
    gKeyboard.barContext = BarContext::kNoBar;
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "Treespec:");
    WritePromptText(gScreen.barRow3, 0, "Enter tree specification");
    DrawHintText(26, "TAB Complete", HintLighting::kKeyNames);
    DrawHintLine(kHintHistory);
    std::string text;
    // The history takes precedence when both flags are set; an empty history leaves the field
    // blank.
    if (fromHistory) {
        text = NewestHistory(kHistoryTreeSpec).value_or("");
    } else if (fromFileWindow && gTree.psiCurrent) {
        text = gTree.psiCurrent->FullPath();
    }
    text = FitChars(text, kFieldWidth);
    EditLineOptions options;
    options.historyClass = kHistoryTreeSpec;
    options.resultForm = kResultTrimmed;
    options.complete = CompleteTreePath;  // Tab: the directories of the tree
    int key = EditLine(gScreen.barRow1, kFieldColumn, text, options);
    // Restored before the tests below, so that their early returns leave the bar context as it was
    // found.
    gKeyboard.barContext = savedContext;
    DrawCommandBar(gKeyboard.ModifierLatch, true);
    if (key != kKeyEnter) return 0;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) return 0;
    // Stored before the lookup, so a path that is not found can still be recalled.
    AddHistory(kHistoryTreeSpec, text);
    // Another drive named: it becomes current, logged first when it is not.
    if (text.size() >= 2 && text[1] == ':' && gTree.pdiCurrent &&
        std::toupper(static_cast<unsigned char>(text[0])) != gTree.pdiCurrent->driveLetter) {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        if (LogDrive(letter, false, false, false) != 0) return kKeyRefresh;
    }
    uint32_t top = static_cast<uint32_t>(pos.top), row = static_cast<uint32_t>(pos.row);
    SubdirInfo* found = LookupPath(text, &top, &row);
    if (found && gTree.pdiCurrent) {
        gTree.psiCurrent = found;
        // The new position is read from the drive's record for the current pane, not from the
        // local top and row.
        pos.top = static_cast<int>(gTree.pdiCurrent->treeTop[gPanes.current]);
        pos.row = static_cast<int>(gTree.pdiCurrent->treeRow[gPanes.current]);
    }
    DrawTreeLines(pos.top);
    DrawStatsPanel();
    return kKeyRefresh;
}
