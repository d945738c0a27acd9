// The viewer's search: the prompt, and a match brought into the window.

#include <algorithm>
#include <string>

#include "manager/viewer/text_search.h"
#include "manager/viewer/view_session.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// Asks for the search text and runs the search, leaving its outcome in the session: the match, the
// page position and where a repeated search starts. The text and the case setting live in the
// global viewer state, so they outlast one session. SearchAndShow records a match before
// BringIntoView, which reads it to move the page; the new page appears with the next
// DrawViewScreen.
constexpr int kFieldColumn = 17;
constexpr size_t kFieldWidth = 45;
constexpr int kCaseHintColumn = 56;
constexpr int kCaseAnswerColumn = 75;

// The page moved so that the match shows: its row on the page (at most the last page), and
// without wrap its columns inside the window.
void BringIntoView(ViewSession& s) {
    ViewContent& content = s.content;
    const PageLayout& layout = s.layout;
    const int rows = PageRows(s);
    const uint64_t row = RowStartOf(content, layout, s.matchStart);
    // A match already on the page leaves the page where it is.
    if (row < s.position || row >= PageEnd(content, layout, s.position, rows))
        s.position = std::min(row, LastPageStart(content, layout, rows));
    if (layout.presentation != Presentation::kAscii || gViewer.wrap || layout.junk) return;
    const int column = TextColumnOf(content, layout, row, s.matchStart);
    const int length = static_cast<int>(s.matchLength);
    int& offset = s.layout.horizontalOffset;
    if (column < 0 || (column >= offset && column + length <= offset + layout.width)) return;
    // Puts the match about a quarter of the window in, on a whole step: with a width of 80, column
    // 205 gives 185, then 184, and the match shows at cell 21.
    const int wanted = std::max(column - layout.width / 4, 0);
    offset = std::min(wanted - wanted % kHorizontalStep, kMaxTextOffset);
}

}  // namespace

bool AskSearchText(ViewSession& s) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "Search for text:");
    WritePromptText(gScreen.barRow3, 0, "Enter search string");
    DrawHintLine(kHintHistory);
    WritePromptText(gScreen.barRow2, kCaseHintColumn, "F2 Case sensitive (no )");
    RecolourCells(gScreen.barRow2, kCaseHintColumn, gColours.hotColour, 2);
    // The last text is offered again, cut to the field's width.
    std::string field = gViewer.searchText.substr(0, kFieldWidth);
    int key = 0;
    for (;;) {
        // Column 75 is just inside the bracket of the hint, 56 + 19; "no " is padded to cover
        // "yes".
        WritePromptText(gScreen.barRow2, kCaseAnswerColumn, gViewer.caseSensitive ? "yes" : "no ");
        // Padded on each round, because the editor can return the text shorter after F2.
        field.resize(kFieldWidth, ' ');
        EditLineOptions options;
        options.historyClass = kHistSearchText;
        options.resultForm = kResultTrimmedToCursor;
        options.f2Ends = true;
        key = EditLine(gScreen.barRow1, kFieldColumn, field, options);
        if (key != kKeyF2) break;
        gViewer.caseSensitive = !gViewer.caseSensitive;
    }
    DrawViewBar(s);
    if (key != kKeyEnter) return false;
    // An empty text clears only this flag and keeps the old text for the next prompt. Leaving with
    // Esc changes neither, but a case switch made with F2 stays.
    gViewer.searchMade = !field.empty();
    if (field.empty()) return false;
    gViewer.searchText = field;
    return true;
}

int SearchAndShow(ViewSession& s, uint64_t from) {
    const SearchPattern pattern = MakeSearchPattern(
        gViewer.searchText, s.layout.presentation == Presentation::kHex, gViewer.caseSensitive);
    uint64_t at = 0;
    SetBusy(true);
    const SearchResult result = FindForward(s.content, pattern, from, at);
    SetBusy(false);
    // A stopped search keeps the earlier match, position and restart point.
    if (result == SearchResult::kStopped) return kKeepViewing;
    if (result == SearchResult::kFound) {
        s.matchStart = at;
        s.matchLength = pattern.bytes.size();
        s.againFrom = kNoSource;
        BringIntoView(s);
        return kKeepViewing;
    }
    s.matchStart = kNoSource;
    s.againFrom = s.content.Size();
    // Returns before any message or move, so the search can go on in the next file without a key
    // press.
    if (s.request.sequence && !s.request.lastFile) return kViewSearchNextFile;
    ShowEndOfSearch();
    s.position = LastPageStart(s.content, s.layout, PageRows(s));
    // The next search goes on into the next tagged file (the first, the stepper wraps round).
    if (s.request.sequence) s.request.lastFile = false;
    DrawViewBar(s);
    return kKeepViewing;
}
