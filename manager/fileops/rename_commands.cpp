/*
 * Renames files of the current list on disk and then in their records, from a typed template or by
 * changing letter case. RenameOne and RenameTagged ask the user; both reach the disk through
 * RenameEntryTo, RenameEntry first building the new name from the template. RenameEntry and
 * RenameEntryTo return 0 for success, kKeyEsc for a cancel at the error message and otherwise an
 * error code, and the tagged loop relies on that difference to stop or go on.
 */
#include "manager/fileops/rename_commands.h"

#include <algorithm>

#include "core/tree.h"
#include "manager/fileops/copy_engine.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/progress_bar.h"
#include "manager/fileops/prompt_text.h"
#include "manager/filewin/file_window.h"
#include "platform/fs.h"
#include "platform/terminal.h"
#include "screen/bar_texts.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kFieldWidth = 256;
constexpr int kFieldColumn = 13;
constexpr int kNameColumn = 13;
constexpr int kNameWidth = 65;
constexpr int kToColumn = 9;
constexpr int kOneTabColumn = 26;
constexpr int kOneDupeColumn = 30;
constexpr int kTaggedTabColumn = 29;
constexpr int kCaseWordColumn = 33;
constexpr std::string_view kCaseWords[kCaseModeCount] = {"Mask  ", "UPPER ", "lower ", "Proper"};

// Letter case as the line editor changes it: ASCII and the Latin-1 letters.
char32_t Upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    // Latin-1 capitals lie 32 below their small letters, so 0xE9 becomes 0xC9. 0xF7 is the
    // division sign and has no capital; 0xFF is left out because its capital lies outside Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}
char32_t Lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    // 0xD7 is the multiplication sign, not a letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

std::string Padded(const std::string& text, int width) {
    std::string out = text;
    const int length = CharCount(text);
    if (length < width) out.append(static_cast<size_t>(width - length), ' ');
    return out;
}

int StoredCaseMode() {
    // The number comes from the remembered settings, so it is forced into 0 to 3 before it serves
    // as a mode.
    return std::clamp(RememberedNumber(kRenameCaseSetting), 0, kCaseModeCount - 1);
}

void DrawTaggedPrompt(int mode) {
    ClearCommandArea();
    WriteFrames(gScreen.barRow1, 0, "RENAME all tagged files");
    WriteFrames(gScreen.barRow2, kToColumn, "to:");
    WriteFrames(gScreen.barRow3, 0, "Enter file specification");
    WriteHot(gScreen.barRow3, kTaggedTabColumn, "Tab");
    DrawHintLine(kHintHistory);
    WriteFrames(gScreen.barRow3, kCaseWordColumn, CaseModeWord(mode));
}

}  // namespace

std::string_view CaseModeWord(int mode) {
    return kCaseWords[std::clamp(mode, 0, kCaseModeCount - 1)];
}

std::string NameInCase(std::string_view name, int mode) {
    if (mode == kCaseMask) return std::string(name);
    std::string out;
    // Starting with a blank makes the first character count as the start of a word. In kCaseProper
    // "MY file.TXT" becomes "My File.Txt", while "a_b" becomes "A_b", since only a blank or a dot
    // starts a word.
    char32_t before = U' ';
    for (size_t pos = 0; pos < name.size();) {
        char32_t c = DecodeUtf8(name, pos);
        if (mode == kCaseUpper) {
            c = Upper(c);
        } else {
            c = Lower(c);
            if (mode == kCaseProper && (before == U' ' || before == U'.')) c = Upper(c);
        }
        AppendUtf8(out, c);
        before = c;
    }
    return out;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/") == std::string_view::npos;
}

int RenameEntryTo(size_t index, const std::string& newName) {
    FileList& list = CurrentFileList();
    if (index >= list.entries.size()) return static_cast<int>(kErrInternal);
    FileEntry& entry = *list.entries[index];
    SubdirInfo* dir = entry.Owner();
    const std::string oldName = EntryName(entry);
    const std::string oldPath = DirectoryWithSlash(dir) + oldName;
    const std::string newPath = DirectoryWithSlash(dir) + newName;
    const char drive = dir && dir->disk ? dir->disk->driveLetter : 0;
    // An unchanged name counts as success without touching the disk. The comparison is exact, so a
    // change of case alone still goes to MovePath.
    if (newName == oldName) return 0;
    for (;;) {
        // The name is checked before the move because a separator in it would point to another
        // directory. Retry runs the same check again, so a bad name keeps reporting until the user
        // gives another answer.
        ErrorCode rc = IsPlainFileName(newName) ? MovePath(oldPath, newPath) : kErrInvalidName;
        if (rc == kNoError) break;
        const int answer = ReportError(drive, rc);
        if (answer == kAnswerRetry) continue;
        return answer == kAnswerCancel ? kKeyEsc : static_cast<int>(rc);
    }
    // The record changes only after the disk rename succeeded; on failure it keeps the old name.
    SetEntryName(dir, entry, newName);
    // A name beginning with "." makes a file without stored attributes hidden: the record
    // shows what the file system now reports.
    FileStatus status;
    if (QueryPathInfo(newPath, status) == kNoError) entry.attributes = status.attributes;
    return 0;
}

int RenameEntry(size_t index, std::string_view nameTemplate) {
    FileList& list = CurrentFileList();
    if (index >= list.entries.size()) return static_cast<int>(kErrInternal);
    const FileEntry& entry = *list.entries[index];
    std::string newName;
    if (ErrorCode rc = EditName(EntryName(entry), nameTemplate, newName)) {
        const char drive =
            entry.Owner() && entry.Owner()->disk ? entry.Owner()->disk->driveLetter : 0;
        return ReportError(drive, rc) == kAnswerCancel ? kKeyEsc : static_cast<int>(rc);
    }
    return RenameEntryTo(index, newName);
}

int RenameOne(size_t index) {
    FileList& list = CurrentFileList();
    if (index >= list.entries.size()) return 0;
    ClearCommandArea();
    WriteFrames(gScreen.barRow1, 0, "RENAME file:");
    WriteFrames(gScreen.barRow2, kToColumn, "to:");
    WriteFrames(gScreen.barRow3, 0, "Enter file specification");
    WriteHot(gScreen.barRow3, kOneTabColumn, "Tab");
    WriteFrames(gScreen.barRow3, kOneDupeColumn, "dupe/case");
    DrawHintLine(kHintHistory);
    std::string shown, fullName;
    CutEntryName(shown, fullName, index, kNameWidth);
    WriteHot(gScreen.barRow1, kNameColumn, shown);
    std::string field = Padded(fullName, kFieldWidth);
    const int key =
        EditLine(gScreen.barRow2, kFieldColumn, field, 'x', kHistNewName, kResultTrimmed);
    if (key != kKeyEnter || field.empty()) return 0;
    ProgressBar(ProgressKind::kStart, list.entries[index]->size);
    // The result convention flips here: RenameEntry's 0 for success becomes 1, and a cancel or an
    // error becomes 0.
    return RenameEntry(index, field) == 0 ? 1 : 0;
}

int RenameTagged(int& r, int& c) {
    const int pane = gPanes.current;
    PaneState& ps = gPanes.pane[pane];
    int mode = StoredCaseMode();
    std::string field;
    int key = 0;
    for (;;) {
        DrawTaggedPrompt(mode);
        // The field is blanked on every pass, so text typed before Tab is dropped when the case
        // mode changes.
        field.assign(kFieldWidth, ' ');
        EditLineOptions options;
        options.historyClass = kHistNewName;
        options.resultForm = kResultTrimmed;
        options.f2Ends = true;
        key = EditLine(gScreen.barRow2, kFieldColumn, field, options);
        if (key == kKeyTab) mode = (mode + 1) % kCaseModeCount;
        if (key == kKeyEnter || key == kKeyEsc) break;
    }
    while (!field.empty() && field.back() == ' ') field.pop_back();
    // An empty template with kCaseMask asks for no change, so nothing is done and the mode is not
    // stored.
    if (key != kKeyEnter || (field.empty() && mode == kCaseMask)) return 1;
    // Kept for the next command (and with the history file for the next run).
    SetRememberedNumber(kRenameCaseSetting, mode);

    BigNav(kKeyHome, r, c);
    SetBusy(true);
    ProgressBar(ProgressKind::kStart, ps.fileList.tag[pane].count);
    auto& entries = ps.fileList.entries;
    // Esc is polled before each entry; files already renamed stay renamed. Walking by index works
    // because renaming leaves the order of the list alone.
    for (size_t i = 0; i < entries.size() && PollKey() != kKeyEsc; ++i) {
        FileEntry& entry = *entries[i];
        if (!(entry.flags[pane] & kTagMask) || !(entry.flags[pane] & kMatchBit)) continue;
        MoveCursorTo(r, c, static_cast<int>(i), ps.cursor);
        // A typed template takes precedence and the case mode is then ignored; the mode applies
        // only when the field is empty.
        const int rc = field.empty() ? RenameEntryTo(i, NameInCase(EntryName(entry), mode))
                                     : RenameEntry(i, field);
        if (rc == kKeyEsc) break;
        // A failed file is skipped: it does not advance the bar and keeps its kSecondTagBit. The
        // error message may have covered bar row 3, so the bar is drawn again.
        if (rc != 0) {
            SetBusy(true);
            ProgressBar(ProgressKind::kRedraw);
            continue;
        }
        DrawFilePage(r, c, static_cast<int>(i));
        ProgressBar(ProgressKind::kAdvance, 1);
        entry.flags[pane] &= static_cast<uint8_t>(~kSecondTagBit);
    }
    SetBusy(false);
    return 1;
}
