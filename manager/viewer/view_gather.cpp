// Gather: rows of the page marked with a line cursor and appended to another file.

#include <algorithm>
#include <string>

#include "manager/viewer/view_session.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"

namespace {

constexpr int kFieldColumn = 28;
constexpr size_t kFieldWidth = 65;
constexpr int kGatherOffsetDigits = 6;
// Marked text is gathered in memory; more than this is refused as "not enough memory".
constexpr uint64_t kGatherLimit = uint64_t{64} << 20;

struct GatherState {
    uint64_t cursor = 0;  // the first byte of the cursor's row
    bool marking = false;
    uint64_t anchor = 0;  // the row marking began on
};

// The page scrolled so that the cursor's row shows.
void KeepCursorOnPage(ViewSession& s, const GatherState& g) {
    const int rows = PageRows(s);
    if (g.cursor < s.position) s.position = g.cursor;
    while (g.cursor >= PageEnd(s.content, s.layout, s.position, rows) && s.position < g.cursor)
        s.position = NextRowStart(s.content, s.layout, s.position);
}

void MoveCursor(ViewSession& s, GatherState& g, KeyCode key) {
    ViewContent& c = s.content;
    const PageLayout& l = s.layout;
    const int rows = PageRows(s);
    const uint64_t size = c.Size();
    auto down = [&] {
        const uint64_t next = NextRowStart(c, l, g.cursor);
        if (next < size) g.cursor = next;
    };
    switch (key) {
        case kKeyUp:
            g.cursor = PreviousRowStart(c, l, g.cursor);
            break;
        case kKeyDown:
            down();
            break;
        case kKeyPgUp:
            for (int i = 0; i < rows; ++i) g.cursor = PreviousRowStart(c, l, g.cursor);
            break;
        case kKeyPgDn:
            for (int i = 0; i < rows; ++i) down();
            break;
        case kKeyHome:
            g.cursor = 0;
            break;
        case kKeyEnd:
            g.cursor = size ? PreviousRowStart(c, l, size) : 0;
            s.position = LastPageStart(c, l, rows);
            break;
        default:
            return;
    }
    KeepCursorOnPage(s, g);
}

// The marked rows as the file receives them: ASCII from the first row's start to the last
// row's end (its line end included) and CR LF; Dump and Hex their rows with six-digit offsets.
std::string MarkedText(ViewSession& s, uint64_t first, uint64_t last) {
    ViewContent& c = s.content;
    const uint64_t end = NextRowStart(c, s.layout, last);
    std::string text;
    if (s.layout.presentation == Presentation::kAscii) {
        for (uint64_t at = first; at < end; ++at) text += static_cast<char>(c.At(at));
        return text + "\r\n";
    }
    for (uint64_t at = first; at < end; at = NextRowStart(c, s.layout, at))
        text += DumpRowText(c, s.layout, at, kGatherOffsetDigits) + "\n";
    return text;
}

// The name typed, taken relative to the viewed file's directory when it has no path.
std::string TargetPath(const ViewSession& s, const std::string& name) {
    if (name.find_first_of("\\/:") != std::string::npos) return name;
    const size_t cut = s.path.find_last_of("\\/");
    return cut == std::string::npos ? name : s.path.substr(0, cut + 1) + name;
}

bool AskTargetName(std::string& name) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "Append marked text to file:");
    WritePromptText(gScreen.barRow3, 0, "Enter file name");
    DrawHintLine(kHintHistory);
    std::string field(kFieldWidth, ' ');
    EditLineOptions options;
    options.historyClass = kHistGatherFile;
    options.resultForm = kResultTrimmed;
    if (EditLine(gScreen.barRow1, kFieldColumn, field, options) != kKeyEnter) return false;
    name = field;
    return !name.empty();
}

char DriveOf(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' ? path[0] : 0;
}

// Appends through the one safe-write routine: the old text and the new one written together.
void AppendToFile(const std::string& target, const std::string& text) {
    for (;;) {
        std::string old;
        ErrorCode rc = ReadWholeFile(target, old);
        if (rc == kErrFileNotFound) rc = kNoError;
        if (rc == kNoError) rc = WriteFileReplacing(target, old + text);
        if (rc == kNoError) return;
        Beep();
        if (ReportError(DriveOf(target), rc) != kAnswerRetry) return;
    }
}

void WriteMarkedRows(ViewSession& s, const GatherState& g) {
    const uint64_t first = std::min(g.anchor, g.cursor), last = std::max(g.anchor, g.cursor);
    std::string name;
    if (!AskTargetName(name)) return;
    const uint64_t bytes = NextRowStart(s.content, s.layout, last) - first;
    const std::string target = TargetPath(s, name);
    if (bytes > kGatherLimit) {
        ReportError(DriveOf(target), kErrNotEnoughMemory);
        return;
    }
    AppendToFile(target, MarkedText(s, first, last));
}

}  // namespace

void RunGather(ViewSession& s) {
    GatherState g;
    g.cursor = s.position;
    for (;;) {
        RowMarks marks;
        marks.rowsFrom = g.marking ? std::min(g.anchor, g.cursor) : g.cursor;
        marks.rowsTo = g.marking ? std::max(g.anchor, g.cursor) : g.cursor;
        DrawGatherBar(g.marking);
        DrawViewScreen(s, &marks);
        const KeyCode key = ReadKey();
        if (key == kKeyEsc) return;
        if (key == kKeyEnter) {
            if (!g.marking) {
                g.marking = true;
                g.anchor = g.cursor;
                continue;
            }
            WriteMarkedRows(s, g);
            return;
        }
        MoveCursor(s, g, key);
    }
}
