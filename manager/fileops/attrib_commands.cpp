/*
 * Asks for a short text of signed letters, turns it into a set mask and a clear mask, and applies
 * these to one file or to each tagged, matching file of the current pane. Each write starts from
 * the attributes the disk reports at that moment, and the record in memory is changed only after
 * the write succeeded. Errors go to the error report, whose answer decides whether the same file
 * is tried again, passed over or, in the tagged walk, ends the command.
 */
#include "manager/fileops/attrib_commands.h"

#include <string>

#include "core/tree.h"
#include "manager/fileops/copy_engine.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/progress_bar.h"
#include "manager/fileops/prompt_text.h"
#include "manager/fileops/replace_prompts.h"
#include "manager/filewin/file_window.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// Eight cells hold one sign and one letter for each of the four attributes, as in "+R-A+S-H".
constexpr int kFieldWidth = 8;
constexpr int kFieldColumn = 21;
constexpr int kColonColumn = 19;
constexpr int kNameColumn = 21;
constexpr int kNameWidth = 24;
constexpr int kInfoColumn = 45;

// The prompt and its field: the key that ended the edit, the text in `text`.
int AskChangeText(std::string_view title, std::string& text) {
    WriteFrames(gScreen.barRow1, 0, title);
    WriteFrames(gScreen.barRow2, kColonColumn, ":");
    WriteFrames(gScreen.barRow3, 0, "Enter attribute changes (+/- RASH)");
    DrawHintLine(kHintHistory);
    text.assign(kFieldWidth, ' ');
    return EditLine(gScreen.barRow2, kFieldColumn, text, 'X', kHistAttributes, kResultTrimmed);
}

// The change written over the file's own attribute word as the disk has it now (a bit that
// another program changed since the list was read stays as it is there): 0 or the error, and
// the word written in `written`.
ErrorCode WriteChange(const std::string& path, const AttributeChange& change, uint16_t& written) {
    FileStatus status;
    // When the attributes cannot be read, nothing is written and `written` keeps the caller's
    // value.
    if (ErrorCode rc = QueryPathInfo(path, status)) return rc;
    written = ApplyAttributeChange(status.attributes, change);
    // Only the changeable bits are sent to the disk, while `written` keeps the whole word for the
    // caller's record.
    return SetPathAttributes(path, written & kAttrChangeable);
}

}  // namespace

AttributeChange ParseAttributeChange(std::string_view text) {
    static constexpr struct {
        char letter;
        uint16_t bit;
    } kLetters[] = {
        {'R', kAttrReadOnly}, {'A', kAttrArchive}, {'S', kAttrSystem}, {'H', kAttrHidden}};
    AttributeChange change;
    for (const auto& l : kLetters) {
        const size_t at = text.find(l.letter);
        // A letter at position 0 has no sign before it, and the test also keeps at - 1 from
        // wrapping. In "+RA" the R is set, but A follows a letter instead of a sign and stays
        // unchanged.
        if (at == std::string_view::npos || at == 0) continue;
        if (text[at - 1] == '+') change.set |= l.bit;
        if (text[at - 1] == '-') change.clear |= l.bit;
    }
    return change;
}

uint16_t ApplyAttributeChange(uint16_t attributes, const AttributeChange& change) {
    // Clearing comes last, so a bit present in both masks ends up cleared. With attributes 0x21,
    // set 0x02 and clear 0x01 the result is 0x22.
    return static_cast<uint16_t>((attributes | change.set) & ~change.clear);
}

int AttributesOne(size_t index) {
    FileList& list = CurrentFileList();
    // Also covers an empty list, and a negative cursor cast to size_t, which becomes a huge index.
    // The caller sees the same result as for Esc.
    if (index >= list.entries.size()) return kKeyEsc;
    FileEntry& entry = *list.entries[index];
    ClearCommandArea();
    std::string shown, fullName;
    CutEntryName(shown, fullName, index, kNameWidth);
    WriteHot(gScreen.barRow1, kNameColumn, shown);
    WriteHot(gScreen.barRow1, kInfoColumn, InformationLine(RecordStatus(entry)));
    std::string text;
    const int key = AskChangeText("ATTRIBUTES for file:", text);
    if (key != kKeyEnter) return key;
    const AttributeChange change = ParseAttributeChange(text);
    const std::string path = EntryPath(entry);
    // Each retry reads the disk's attributes again through WriteChange, so a change made while the
    // error was shown is not overwritten with an old word.
    for (;;) {
        uint16_t written = 0;
        const ErrorCode rc = WriteChange(path, change, written);
        if (rc == kNoError) {
            entry.attributes = written;
            return 0;
        }
        const int answer = ReportError(EntryDrive(entry), rc);
        if (answer != kAnswerRetry) return answer;
    }
}

void AttributesTagged(int& r, int& c) {
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    ClearCommandArea();
    std::string text;
    if (AskChangeText("ATTRIBUTES for all tagged files", text) != kKeyEnter) return;
    const AttributeChange change = ParseAttributeChange(text);

    // The walk runs from index 0 upwards, so the cursor starts at the top and follows it.
    BigNav(kKeyHome, r, c);
    SetBusy(true);
    ProgressBar(ProgressKind::kStart, ps.fileList.tag[pane].count);
    auto& entries = ps.fileList.entries;
    bool cancelled = false;
    // Esc is polled once before each entry; files already written keep their new attributes.
    for (size_t i = 0; i < entries.size() && !cancelled && PollKey() != kKeyEsc; ++i) {
        FileEntry& entry = *entries[i];
        // An entry must be both tagged and matching in this pane; the flags are kept separately
        // for each pane.
        if (!(entry.flags[pane] & kTagMask) || !(entry.flags[pane] & kMatchBit)) continue;
        MoveCursorTo(r, c, static_cast<int>(i), ps.cursor);
        // A file whose record already has them is not written and keeps its pending bit.
        const bool changes = ApplyAttributeChange(entry.attributes, change) != entry.attributes;
        int answer = 0;
        // `changes` does not vary inside the loop: success and every answer but retry leave by a
        // break, and an unchanged file skips the loop entirely.
        while (changes) {
            uint16_t written = 0;
            const ErrorCode rc = WriteChange(EntryPath(entry), change, written);
            if (rc == kNoError) {
                entry.attributes = written;
                entry.flags[pane] &= static_cast<uint8_t>(~kSecondTagBit);
                DrawFilePage(r, c, static_cast<int>(i));
                break;
            }
            answer = ReportError(EntryDrive(entry), rc);
            // The error report interrupted the walk, so the busy mark and the progress bar are put
            // back before going on.
            SetBusy(true);
            ProgressBar(ProgressKind::kRedraw);
            if (answer == kAnswerCancel) cancelled = true;
            if (answer != kAnswerRetry) break;
        }
        // Unchanged and failed files advance the bar too, because it was started with a number of
        // files and not of writes.
        ProgressBar(ProgressKind::kAdvance, 1);
    }
    SetBusy(false);
}
