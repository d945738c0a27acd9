// The search through the tagged files: the prompt, the walk over the list, and the block scan
// of one file for a text with an optional gap.

#include "manager/viewer/tagged_search.h"

#include <algorithm>
#include <cstring>

#include "core/model.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/progress_bar.h"
#include "manager/filewin/file_window.h"
#include "manager/filewin/tagging.h"
#include "manager/viewer/text_search.h"
#include "manager/viewer/view_session.h"
#include "platform/file.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kFieldColumn = 34;
constexpr int kCaseHintColumn = 56;
constexpr int kCaseAnswerColumn = 75;
constexpr int kSearchingTextColumn = 17;
constexpr int kInFileColumn = 8;
constexpr int kPathColumn = 17;
constexpr int kPathWidth = 62;

uint8_t Fold(uint8_t b) {
    return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b + ('a' - 'A')) : b;
}

// The text's scan over the data held: the first part found by the viewer's pattern scanner;
// after each occurrence of it the second part (if any) is compared at the first place within
// the gap where its first character shows, and only there.
class GapScanner {
  public:
    GapScanner(const GapText& text, bool caseSensitive)
        : first_(SearchPattern{text.first, !caseSensitive}),
          firstLength_(text.first.size()),
          second_(text.second),
          ignoreCase_(!caseSensitive) {
        if (ignoreCase_) {
            for (char& ch : second_) ch = static_cast<char>(Fold(static_cast<uint8_t>(ch)));
        }
        if (!second_.empty()) {
            lead_ = static_cast<uint8_t>(second_[0]);
            leadOther_ = ignoreCase_ && lead_ >= 'a' && lead_ <= 'z'
                             ? static_cast<uint8_t>(lead_ - ('a' - 'A'))
                             : lead_;
        }
    }

    // Whether the text is in data[0, length). Otherwise `keep` is the first byte the next block
    // must still see (carried over before it); atEnd: no further block comes.
    bool Scan(const uint8_t* data, size_t length, bool atEnd, size_t& keep) const {
        const size_t tail = std::min(length, firstLength_ - 1);
        if (second_.empty()) {
            keep = length - tail;
            return first_.Find(data, length) != nullptr;
        }
        for (size_t pos = 0;;) {
            const uint8_t* hit = pos < length ? first_.Find(data + pos, length - pos) : nullptr;
            if (!hit) {
                keep = std::max(pos, length - tail);
                return false;
            }
            const size_t candidate = static_cast<size_t>(hit - data);
            const size_t from = candidate + firstLength_;
            const size_t stop = std::min(from + kGapPositions, length);
            const size_t x = FindLead(data, from, stop);
            // What the data's end cut short is decided when the next block is there.
            const bool cut = x == stop ? stop < from + kGapPositions : x + second_.size() > length;
            if (cut && !atEnd) {
                keep = candidate;
                return false;
            }
            if (x < stop && !cut && Equal(data + x)) return true;
            // Every occurrence of the first part gets its try, also one that begins inside this
            // one's gap: its own gap may reach the second part.
            pos = candidate + 1;
        }
    }

  private:
    // The first position in [from, stop) holding the second part's first character (either
    // case), else stop.
    size_t FindLead(const uint8_t* data, size_t from, size_t stop) const {
        if (from >= stop) return stop;
        const size_t length = stop - from;
        const void* a = std::memchr(data + from, lead_, length);
        size_t x = a ? static_cast<size_t>(static_cast<const uint8_t*>(a) - data) : stop;
        if (leadOther_ != lead_) {
            if (const void* b = std::memchr(data + from, leadOther_, std::min(length, x - from)))
                x = static_cast<size_t>(static_cast<const uint8_t*>(b) - data);
        }
        return x;
    }
    bool Equal(const uint8_t* at) const {
        if (!ignoreCase_) return std::memcmp(at, second_.data(), second_.size()) == 0;
        for (size_t k = 0; k < second_.size(); ++k) {
            if (Fold(at[k]) != static_cast<uint8_t>(second_[k])) return false;
        }
        return true;
    }

    PatternScanner first_;
    size_t firstLength_;
    std::string second_;  // folded when the case is ignored
    bool ignoreCase_;
    uint8_t lead_ = 0, leadOther_ = 0;
};

// ---- The prompt ---------------------------------------------------------------------------

// The text to search for; empty after Esc or an empty field.
std::string AskTaggedSearchText() {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "SEARCH all tagged files for text:");
    WritePromptText(gScreen.barRow3, 0, "Enter a search string");
    DrawHintLine(kHintHistory);
    WritePromptText(gScreen.barRow2, kCaseHintColumn, "F2 Case sensitive (no )");
    RecolourCells(gScreen.barRow2, kCaseHintColumn, gColours.hotColour, 2);
    std::string field(kTaggedSearchField, ' ');
    for (;;) {
        WritePromptText(gScreen.barRow2, kCaseAnswerColumn, gViewer.caseSensitive ? "yes" : "no ");
        field.resize(kTaggedSearchField, ' ');
        EditLineOptions options;
        options.historyClass = kHistSearchText;
        options.resultForm = kResultTrimmedToCursor;
        options.f2Ends = true;
        const int key = EditLine(gScreen.barRow1, kFieldColumn, field, options);
        if (key == kKeyF2) {
            gViewer.caseSensitive = !gViewer.caseSensitive;
            continue;
        }
        return key == kKeyEnter ? field : std::string();
    }
}

void DrawSearchingRows(const std::string& text) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 2, "Searching for:");
    WriteTextUtf8(gScreen.barRow1, kSearchingTextColumn, text, gColours.hotColour);
    WritePromptText(gScreen.barRow2, kInFileColumn, "in file:");
}

}  // namespace

GapText SplitGapText(std::string_view text) {
    GapText parts;
    const size_t star = text.find('*');
    if (star == std::string_view::npos || star + 1 == text.size()) {
        parts.first = std::string(text);
    } else if (star == 0) {
        parts.first = std::string(text.substr(1));
    } else {
        parts.first = std::string(text.substr(0, star));
        parts.second = std::string(text.substr(star + 1));
    }
    return parts;
}

bool FileContainsText(std::vector<uint8_t>& buffer, std::string_view path, std::string_view text,
                      bool caseSensitive, uint64_t size) {
    File file;
    if (file.Open(path, OpenMode::kReadRegular) != kNoError) {
        Beep();
        ProgressBar(ProgressKind::kAdvance, size);
        return false;
    }
    const GapScanner scanner(SplitGapText(text), caseSensitive);
    if (buffer.size() < kTaggedSearchBlock) buffer.resize(kTaggedSearchBlock);
    uint64_t readTotal = 0;
    size_t carried = 0;
    bool found = false;
    for (;;) {
        const size_t wanted = kTaggedSearchBlock - carried;
        size_t done = 0;
        const bool failed = file.Read(buffer.data() + carried, wanted, done) != kNoError;
        readTotal += done;
        if (done > 0) ProgressBar(ProgressKind::kAdvance, done);
        const bool atEnd = failed || done < wanted;
        const size_t length = carried + done;
        size_t keep = length;
        if (scanner.Scan(buffer.data(), length, atEnd, keep)) {
            found = true;
            break;
        }
        if (atEnd) break;
        carried = length - keep;
        std::memmove(buffer.data(), buffer.data() + keep, carried);
    }
    // A file left early counts whole.
    if (size > readTotal) ProgressBar(ProgressKind::kAdvance, size - readTotal);
    return found;
}

int SearchTaggedFiles(int& r, int& c) {
    const std::string text = AskTaggedSearchText();
    if (text.empty()) return 1;
    gViewer.searchMade = true;
    DrawSearchingRows(text);

    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    FileList& list = CurrentFileList();
    BigNav(kKeyHome, r, c);
    DrawFilePage(r, c);
    SetBusy(true);
    ProgressBar(ProgressKind::kStart, list.tag[pane].bytes);
    std::vector<uint8_t> buffer(kTaggedSearchBlock);
    for (size_t i = 0; i < list.entries.size(); ++i) {
        FileEntry* entry = list.entries[i];
        if (!entry->IsTagged(pane) || !entry->Matches(pane)) continue;
        // Keys typed meanwhile are dropped; Esc stops before the next file.
        if (PollKey() == kKeyEsc) break;
        MoveCursorTo(r, c, static_cast<int>(i), ps.cursor);
        const std::string path = ViewEntryPath(*entry);
        WriteTextUtf8(gScreen.barRow2, kPathColumn, ShortenPath(path, kPathWidth),
                      gColours.hotColour);
        if (!FileContainsText(buffer, path, text, gViewer.caseSensitive, entry->size)) {
            UntagEntry(nullptr, i);
            DrawFilePage(r, c, static_cast<int>(i));
        }
        entry->flags[pane] &= static_cast<uint8_t>(~kSecondTagBit);  // processed
        ShowFileStats();
    }
    buffer = {};
    SetBusy(false);
    return 1;
}
