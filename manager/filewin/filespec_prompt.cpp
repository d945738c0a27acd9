// The filespec prompt and the filespec's short text.

#include "manager/filewin/filespec_prompt.h"

#include "core/filespec.h"
#include "core/model.h"
#include "screen/bar_texts.h"
#include "screen/date_text.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

constexpr int kFieldColumn = 10;
constexpr int kFieldWidth = 256;
constexpr int kErrorEnterColumn = 73;
constexpr int kErrorOkColumn = 77;
constexpr int kShortTextRow = 2;
constexpr int kShortTextColumn = 65;

// Bar row 3: the error, the Enter picture and "ok"; a beep and a key.
void ShowInvalidFilespec() {
    const int row = gScreen.barRow3;
    ClearBox(row, 0, row, kScreenColumns - 1, gColours.framesColour);
    WritePromptText(row, 0, "Error: Invalid File Specification");
    WriteTextUtf8(row, kErrorEnterColumn, kEnterPicture, gColours.hotColour);
    WritePromptText(row, kErrorOkColumn, "ok");
    Beep();
    ReadKey();
}

// The prompt of the command rows; false when left with any key but Enter.
bool PromptForFilespec(std::string& text) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "Filespec:");
    WritePromptText(gScreen.barRow3, 0, "Enter file specification");
    DrawHintLine(kHintHistory);
    std::string buffer = FitChars(text, kFieldWidth);
    EditLineOptions options;
    options.historyClass = kHistFilespec;
    options.resultForm = kResultTrimmed;
    if (EditLine(gScreen.barRow1, kFieldColumn, buffer, options) != kKeyEnter) return false;
    text = buffer;
    return true;
}

}  // namespace

void TakeFilespecSettings() {
    FilespecOptions& options = gFilespec.options;
    options.dotMeansStarDot = gSettings.dotMeansStarDot;
    options.datesInclusive = gSettings.filespecDatesInclusive;
    options.dateFormat = gSettings.dateFormat;
    options.todayText = FormatDateText(Terminal().Now(), options.dateFormat);
}

int AskFilespec(const std::string* given) {
    std::string text = given ? *given : std::string();
    bool prompt = given == nullptr;
    for (;;) {
        if (prompt && !PromptForFilespec(text)) return 0;
        TakeFilespecSettings();  // TODAY is today's date at the time of entry
        if (SetPaneFilespec(gPanes.current, text)) {
            DrawFilespecShortText();
            return 1;
        }
        ShowInvalidFilespec();
        // A given text that fails goes on as a prompt holding it, so it can be mended.
        prompt = true;
    }
}

std::optional<std::string> FilespecFromHistory() {
    const std::string& current = gPanes.pane[gPanes.current].fileSpec;
    const HistoryList& list = HistoryOf(kHistFilespec);
    std::optional<std::string> newest = NewestHistory(kHistFilespec);
    if (!newest) return std::nullopt;
    if (*newest != current) return newest;
    if (list.count < 2) return std::nullopt;
    return list.entries[1].text;
}

void DrawFilespecShortText() {
    if (gPanes.split) return;
    std::string text = gPanes.pane[gPanes.current].fileSpecDisplay;
    int cells = CellCount(text);
    if (cells < kShortFilespecWidth)
        text.append(static_cast<size_t>(kShortFilespecWidth - cells), ' ');
    const uint8_t colour = gFilespec.invert ? gColours.hotColour : gColours.normalColour;
    WriteTextUtf8(kShortTextRow, kShortTextColumn, text, colour);
}
