// Tagging of single records, of lists, directories, branches and drives, by attributes, the
// merge into the other pane, the partial untag, and the INVERT prompt.

#include "manager/filewin/tagging.h"

#include <algorithm>
#include <string>

#include "core/filespec.h"
#include "core/tree.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/filewin/file_window.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/command_bar.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// Sets, clears and flips the tags of file records in the current pane, with the prompts and the
// error message that go with it. The plain bulk operations run from a walk over directories, a
// single directory or the current list down to Apply, which filters the records and hands them to
// SetRecordTag. Records reached through a directory go there with a null list, those reached
// through CurrentFileList with that list, so that its counters follow. TreeTagCommand maps the
// keys to these operations and redraws the statistics afterwards.
constexpr int kAttributeColonColumn = 19;
constexpr int kAttributeFieldColumn = 21;
// Eight cells hold a sign and a letter for each of the four attributes, as in "+R+A-S-H".
constexpr int kAttributeFieldWidth = 8;
constexpr int kErrorEnterColumn = 73;
constexpr int kErrorOkColumn = 77;
constexpr int kInvertFileColumn = 10;
constexpr int kInvertTagsColumn = 30;

int Pane() {
    return gPanes.current;
}

// The operation on one record; returns whether it changed.
bool Apply(FileEntry& e, int pane, char op, FileList* list) {
    // The test comes before the operation, so even an invert leaves the tag of a deleted or
    // non-matching record as it was.
    if (e.IsDeleted() || !e.Matches(pane)) return false;
    switch (op) {
        case kTagOpTag:
            return SetRecordTag(e, pane, true, list);
        case kTagOpUntag:
            return SetRecordTag(e, pane, false, list);
        default:
            return SetRecordTag(e, pane, !e.IsTagged(pane), list);
    }
}

void ApplyToDirectory(SubdirInfo* dir, char op) {
    if (!dir || !dir->filesRead) return;
    const int pane = Pane();
    // The smaller of the two keeps the index inside the array and away from records behind the
    // live ones: with 12 records held and a count of 10, the last two are left alone.
    const size_t live = std::min<size_t>(dir->FileCount(), dir->files.size());
    for (size_t i = 0; i < live; ++i) Apply(dir->files[i], pane, op, nullptr);
}

void ApplyToList(char op) {
    FileList& list = CurrentFileList();
    const int pane = Pane();
    for (FileEntry* e : list.entries) Apply(*e, pane, op, &list);
}

// The directories of the current drive whose subdirectories are known, in tree order.
template <typename Fn>
void ForEachKnownDirectory(Fn fn) {
    DiskInfo* disk = gTree.pdiCurrent;
    if (!disk) return;
    for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n))
        if (n->expanded) fn(n);
}

void ShowNoTaggedFiles() {
    ClearCommandArea();
    const int row = gScreen.barRow3;
    WritePromptText(row, 0, "Error: There are no tagged files to operate with");
    WriteTextUtf8(row, kErrorEnterColumn, kEnterPicture, gColours.hotColour);
    WritePromptText(row, kErrorOkColumn, "ok");
    Beep();
    ReadKey();
}

// The tree after a tag command: the statistics values and the small file window.
void RedrawTreeStatistics() {
    ShowFileStats();
    DrawStatsTitles();
    DrawDirFiles();
}

}  // namespace

void TagEntry(SubdirInfo* dir, size_t index) {
    const int pane = Pane();
    if (dir) {
        // Unlike the bulk operations, this does not ask whether the record is deleted or matches
        // in the pane. An index past the end does nothing.
        if (index < dir->files.size()) SetRecordTag(dir->files[index], pane, true, nullptr);
        return;
    }
    FileList& list = CurrentFileList();
    if (index < list.entries.size()) SetRecordTag(*list.entries[index], pane, true, &list);
}

void UntagEntry(SubdirInfo* dir, size_t index) {
    const int pane = Pane();
    if (dir) {
        if (index < dir->files.size()) SetRecordTag(dir->files[index], pane, false, nullptr);
        return;
    }
    FileList& list = CurrentFileList();
    if (index < list.entries.size()) SetRecordTag(*list.entries[index], pane, false, &list);
}

void TagAll(SubdirInfo* dir) {
    dir ? ApplyToDirectory(dir, kTagOpTag) : ApplyToList(kTagOpTag);
}

void UntagAll(SubdirInfo* dir) {
    dir ? ApplyToDirectory(dir, kTagOpUntag) : ApplyToList(kTagOpUntag);
}

void InvertTags(SubdirInfo* dir) {
    dir ? ApplyToDirectory(dir, kTagOpInvert) : ApplyToList(kTagOpInvert);
}

void TagDiskDirs(char op) {
    ForEachKnownDirectory([op](SubdirInfo* dir) { ApplyToDirectory(dir, op); });
}

void TagBranch(char op) {
    SubdirInfo* top = gTree.psiCurrent;
    if (!top) return;
    for (SubdirInfo* n = top; n && n != top->next; n = NextInTreeOrder(n)) ApplyToDirectory(n, op);
}

AttributeCondition ParseAttributeCondition(std::string_view text) {
    struct Letter {
        char letter;
        uint16_t bit;
    };
    static constexpr Letter kLetters[] = {
        {'R', kAttrReadOnly}, {'A', kAttrArchive}, {'S', kAttrSystem}, {'H', kAttrHidden}};
    AttributeCondition condition;
    for (const Letter& l : kLetters) {
        const size_t at = text.find(l.letter);
        // A letter at position 0 has no sign before it. Only the first occurrence counts, so "R+R"
        // sets nothing, and a sign covers one letter: in "+RA" the A follows an R and sets no
        // condition.
        if (at == std::string_view::npos || at == 0) continue;
        if (text[at - 1] == '+') condition.required |= l.bit;
        if (text[at - 1] == '-') condition.forbidden |= l.bit;
    }
    return condition;
}

size_t ApplyAttributeTags(const AttributeCondition& condition, bool wholeDrive, bool tag) {
    if (!condition.any()) return 0;
    const int pane = Pane();
    size_t changed = 0;
    auto consider = [&](FileEntry& e, FileList* list) {
        if (e.IsDeleted() || !e.Matches(pane) || !condition.Selects(e.attributes)) return;
        // Records that already had the wanted state are not counted.
        if (SetRecordTag(e, pane, tag, list)) ++changed;
    };
    if (wholeDrive) {
        ForEachKnownDirectory([&](SubdirInfo* dir) {
            if (!dir->filesRead) return;
            const size_t live = std::min<size_t>(dir->FileCount(), dir->files.size());
            for (size_t i = 0; i < live; ++i) consider(dir->files[i], nullptr);
        });
    } else {
        FileList& list = CurrentFileList();
        for (FileEntry* e : list.entries) consider(*e, &list);
    }
    return changed;
}

int TagByAttributes(bool wholeDrive, bool tag) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0,
                    std::string(tag ? "" : "UN") + "TAG ALL MATCHING FILES BY ATTRIBUTES");
    WritePromptText(gScreen.barRow2, kAttributeColonColumn, ":");
    WritePromptText(gScreen.barRow3, 0, "Enter attributes (+/- RASH)");
    DrawHintLine(kHintHistory);
    std::string field(kAttributeFieldWidth, ' ');
    EditLineOptions options;
    options.historyClass = kHistAttributes;
    options.resultForm = kResultTrimmed;
    if (EditLine(gScreen.barRow2, kAttributeFieldColumn, field, options) != kKeyEnter) return 0;
    // The number of changes is dropped: 1 means that Enter was pressed, even when the text set no
    // condition and no tag changed.
    ApplyAttributeTags(ParseAttributeCondition(field), wholeDrive, tag);
    return 1;
}

void MergeTags() {
    const int p = Pane();
    const int q = 1 - p;
    FileList& list = CurrentFileList();
    for (FileEntry* e : list.entries) {
        // The match is asked for in the current pane alone. A record already tagged in the other
        // pane is skipped, so its pending bit there stays as it is.
        if (e->IsDeleted() || !e->Matches(p) || !e->IsTagged(p) || e->IsTagged(q)) continue;
        SetRecordTag(*e, q, true, &list);
    }
}

void PartialUntag() {
    const int pane = Pane();
    FileList& list = CurrentFileList();
    for (FileEntry* e : list.entries) {
        if (e->IsDeleted() || !e->Matches(pane) || !e->IsTagged(pane)) continue;
        // A set second bit means the record is still waiting, so it keeps its tag. When a command
        // got through 3 of 5 tagged files, those 3 are untagged and 2 stay for another try.
        if (e->flags[pane] & kSecondTagBit) continue;
        SetRecordTag(*e, pane, false, &list);
    }
}

bool HasTaggedFiles() {
    const int pane = Pane();
    const FileList& list = CurrentFileList();
    // A zero counter answers at once. A non-zero one still needs the search, because a single
    // entry has to be live, tagged and matching together. Both ways to fail end in the same
    // message.
    if (list.tag[pane].count != 0) {
        for (const FileEntry* e : list.entries)
            if (!e->IsDeleted() && e->IsTagged(pane) && e->Matches(pane)) return true;
    }
    ShowNoTaggedFiles();
    return false;
}

int AskInvert() {
    ClearCommandArea();
    const int row = gScreen.barRow1;
    WritePromptText(row, 0, "INVERT    File specification  Tags");
    WriteText(row, kInvertFileColumn, "F", gColours.hotColour);
    WriteText(row, kInvertTagsColumn, "T", gColours.hotColour);
    DrawHintLine(kHintHelpCancel);
    switch (ReadKey(false, true)) {
        case 'F':
            // The flag flips here, but the filespec takes effect only when the caller applies it
            // again, as TreeTagCommand does with ApplyFilespecEverywhere.
            gFilespec.invert = !gFilespec.invert;
            return kInvertFilespec;
        case 'I':
        case 'T':
            return kInvertTags;
        default:
            return 0;
    }
}

KeyCode TreeTagCommand(KeyCode key) {
    SubdirInfo* dir = gTree.psiCurrent;
    KeyCode next = kKeyRefresh;
    switch (key) {
        case 't':
            TagAll(dir);
            next = kKeyDown;
            break;
        case 'u':
            UntagAll(dir);
            next = kKeyDown;
            break;
        case 'i':
        case kKeyCtrlI: {
            const int answer = AskInvert();
            if (answer == kInvertFilespec) {
                ApplyFilespecEverywhere();
            } else if (answer == kInvertTags) {
                key == 'i' ? InvertTags(dir) : TagDiskDirs(kTagOpInvert);
            }
            // AskInvert leaves its text on the command rows, so the bar is drawn again even after
            // a cancelled prompt.
            DrawCommandBar(gKeyboard.ModifierLatch, true);
            break;
        }
        case kKeyCtrlT:
            TagDiskDirs(kTagOpTag);
            break;
        case kKeyCtrlU:
            TagDiskDirs(kTagOpUntag);
            break;
        case kKeyAltT:
        case kKeyAltU:
            TagByAttributes(true, key == kKeyAltT);
            DrawCommandBar(gKeyboard.ModifierLatch, true);
            break;
        case kKeyCtrlF7:
            TagBranch(kTagOpTag);
            break;
        case kKeyCtrlF8:
            TagBranch(kTagOpUntag);
            break;
        case kKeyCtrlF9:
            TagBranch(kTagOpInvert);
            break;
        default:
            // Returns before the redraw, so a key that is no tag command leaves the screen alone.
            return 0;
    }
    RedrawTreeStatistics();
    return next;
}
