// The file values of the statistics panel and the details of the highlighted entry.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/filespec.h"
#include "core/tree.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/filewin/file_window.h"
#include "manager/filewin/filespec_prompt.h"
#include "screen/format_number.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

// Writes the file figures of the statistics panel, and the name, size, date and path of the
// highlighted entry. Directory views read the counters of the current directory and of the list,
// while the wider views add up directories or drives on each call. Everything refers to the
// current pane and is painted in gColours.hotColour, apart from the path, so that colour must be
// set beforehand. Most panel output is skipped on a split screen, and Autoview keeps only the
// path.
constexpr int kValueColumn = 67;
constexpr int kDriveRow = 4, kDriveColumn = 65;
constexpr int kFreeRow = 6, kFreeColumn = 65;
// The title field fills columns 59 to 76, which leaves column 77 for the tagged-only mark.
constexpr int kTitleRow = 8, kTitleColumn = 59, kTitleWidth = 18;
constexpr int kTaggedOnlyColumn = 77;
constexpr int kTotalRow = 10, kMatchRow = 13, kTagRow = 16;
constexpr int kNameRow = 19, kNameColumn = 61, kNameWidth = 17;
constexpr int kSizeRow = 20;
constexpr int kAttributeRow = 21, kAttributeColumn = 73;
constexpr int kDateRow = 22, kTimeRow = 23;
constexpr int kDetailValueWidth = 11;
constexpr int kPathWidth = 57, kSplitPathWidth = 39, kAutoviewPathWidth = 79;
constexpr int kArchivePathWidth = 56, kSplitArchivePathWidth = 36;

// Both counts and bytes are summed, and a fresh Totals is what a view without a current directory
// or drive reports.
struct Totals {
    Counter total, match, tag;
};

void AddCounters(Totals& t, uint32_t count, uint64_t bytes, const Counter& match,
                 const Counter& tag) {
    t.total.count += count;
    t.total.bytes += bytes;
    t.match.count += match.count;
    t.match.bytes += match.bytes;
    t.tag.count += tag.count;
    t.tag.bytes += tag.bytes;
}

// Branch adds directories, global adds drives, and any other view takes the current drive's own
// counters. Directories whose files have not been read are left out of a branch.
Totals ScopeTotals(ViewMode view, int pane) {
    Totals t;
    const SubdirInfo* dir = gTree.psiCurrent;
    if (view == ViewMode::kBranch) {
        if (!dir) return t;
        for (const SubdirInfo* n = dir; n && n != dir->next; n = NextInTreeOrder(n))
            if (n->filesRead)
                AddCounters(t, n->FileCount(), n->FileBytes(), n->Match(pane), n->Tag(pane));
    } else if (view == ViewMode::kGlobal) {
        // The drives form a ring, so the walk stops when the next one is the first again; an empty
        // ring adds nothing.
        for (DiskInfo* d = gTree.firstDisk; d; d = d->next == gTree.firstDisk ? nullptr : d->next) {
            // ShowFileStats has handled only the current drive, so the others get their slack
            // here.
            ComputeSlackSpace(d);
            AddCounters(t, d->fileCount, d->fileBytes, d->match[pane], d->tag[pane]);
        }
    } else if (const DiskInfo* d = gTree.pdiCurrent) {
        AddCounters(t, d->fileCount, d->fileBytes, d->match[pane], d->tag[pane]);
    }
    return t;
}

const char* ViewTitle(ViewMode view) {
    switch (view) {
        case ViewMode::kBranch:
            return "BRANCH Statistics ";
        case ViewMode::kShowall:
            return "SHOWALL Statistics";
        case ViewMode::kGlobal:
            return "GLOBAL Statistics ";
        default:
            return "DIRECTORY Stats";
    }
}

// The labels of the archive window: under its tree, and over its file window's lists.
const char* ArchiveViewTitle(ViewMode view, bool fileWindowOpen) {
    switch (view) {
        case ViewMode::kBranch:
            return "ARC Branch Stats   ";
        case ViewMode::kShowall:
            return "ARC Showall Stats  ";
        default:
            return fileWindowOpen ? "ARC Directory Stats" : "ARC Statistics     ";
    }
}

// Longer text is cut to the width as well. It counts bytes, so it suits text with one byte per
// cell.
std::string Padded(std::string text, int width) {
    text.resize(width, ' ');
    return text;
}

// The bytes go on the row below the count, so the total takes rows 10 and 11, the matches 13 and
// 14, the tags 16 and 17.
void WriteCounter(int row, const Counter& counter, uint8_t colour) {
    WriteText(row, kValueColumn, FormatNumber(counter.count, kPicture9), colour);
    WriteText(row + 1, kValueColumn, FormatNumber(counter.bytes, kPicture9), colour);
}

// The name field of the details: an 8.3 name in its display form, a long name cut with the
// continuation mark.
std::string DetailName(const FileEntry& e) {
    // An 8.3 name has at most 8 + 1 + 3 = 12 characters, and the bound also stops the read if no
    // terminator comes earlier.
    if (!e.HasLongName()) {
        const DisplayNameText shown = e.DisplayName();
        return Padded(std::string(shown.data(), strnlen(shown.data(), 12)), kNameWidth);
    }
    const std::string_view name(e.LongName());
    // The width is measured in screen cells, not bytes, since a UTF-8 name can have more bytes
    // than cells.
    if (TextWidth(name) <= kNameWidth) return FitText(name, kNameWidth);
    // A name that is too wide keeps 16 cells and the mark takes the 17th.
    std::string out = FitText(name, kNameWidth - 1);
    AppendUtf8(out, Cp437ToUnicode(kCutMarkChar));
    return out;
}

// Leading blanks go first so that padding starts from the bare text: " 2:05 pm" becomes seven
// characters with four blanks before them in a field of 11. Longer text is returned uncut.
std::string RightAligned(std::string text, int width) {
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

void ComputeSlackSpace(DiskInfo* disk) {
    // The value 1 means "not computed yet", so a finished result is not worked out again.
    if (!disk || disk->slackSpace != 1) return;
    // The files' own waste: what their clusters hold beyond their sizes (a drive may be one
    // directory of a larger file system, whose used space says nothing about it).
    const uint64_t allocated = disk->allocatedBytes;
    // The comparison keeps the unsigned subtraction from wrapping. With 12288 bytes allocated and
    // 10000 in files, the slack is 2288.
    disk->slackSpace = allocated > disk->fileBytes ? allocated - disk->fileBytes : 0;
}

// The current directory's bytes in the panel (the small file window refreshes them).
void ShowDirectoryBytes(const SubdirInfo* dir) {
    // This shares its row with the size of the highlighted entry, so whichever is written last is
    // what shows.
    if (!dir || gPanes.split) return;
    WriteText(kSizeRow, kValueColumn, FormatNumber(dir->FileBytes(), kPicture9),
              gColours.hotColour);
}

void ShowFileStats() {
    const int pane = gPanes.current;
    const PaneState& ps = gPanes.pane[pane];
    const ViewMode view = ps.viewMode;
    if (gPanes.split || view == ViewMode::kAutoview) return;
    DiskInfo* disk = gTree.pdiCurrent;
    const SubdirInfo* dir = gTree.psiCurrent;
    const uint8_t hot = gColours.hotColour;
    ComputeSlackSpace(disk);

    ScreenOutputLock lock;
    if (gTreeWindow.archiveWindowOpen) {
        // The archive window's own labels take the mark's column too when it is not shown.
        WriteText(kTitleRow, kTitleColumn, ArchiveViewTitle(view, ps.fileWindowOpen), hot);
        // Written after the title because the archive labels are 19 characters long and cover
        // column 77.
        if (ps.taggedOnly) WriteText(kTitleRow, kTaggedOnlyColumn, "\x04", hot);
    } else {
        WriteText(kTitleRow, kTitleColumn, Padded(ViewTitle(view), kTitleWidth), hot);
        WriteText(kTitleRow, kTaggedOnlyColumn, ps.taggedOnly ? "\x04" : " ", hot);
    }
    DrawFilespecShortText();
    const bool directoryList = view == ViewMode::kDirectory || view == ViewMode::kArchive;
    // Archive view never writes the drive line, and the branch, showall and global views write it
    // only outside the archive window.
    const bool showDisk =
        view == ViewMode::kDirectory || (!directoryList && !gTreeWindow.archiveWindowOpen);
    if (disk && showDisk) {
        char drive[8];
        std::snprintf(drive, sizeof drive, "%c:", disk->driveLetter);
        // Two characters of drive and 11 cells of label fill columns 65 to 77.
        WriteTextUtf8(kDriveRow, kDriveColumn, drive + FitText(disk->volumeLabel, 11), hot);
    }
    if (disk && view != ViewMode::kArchive && !gTreeWindow.archiveWindowOpen)
        WriteText(kFreeRow, kFreeColumn, FormatNumber(disk->freeBytes, kPicture10), hot);
    if (directoryList) {
        if (dir) {
            WriteCounter(kTotalRow, Counter{dir->FileCount(), dir->FileBytes()}, hot);
            WriteCounter(kMatchRow, dir->Match(pane), hot);
        }
        // Under the tree there is no list: the directory's own tags are shown.
        if (ps.fileWindowOpen || !dir) {
            // An open file window shows the tags of its list, which can differ from the
            // directory's; with no current directory the list is the only source.
            WriteCounter(kTagRow, ps.fileList.tag[pane], hot);
        } else {
            WriteCounter(kTagRow, dir->Tag(pane), hot);
        }
        return;
    }
    const Totals t = ScopeTotals(view, pane);
    WriteCounter(kTotalRow, t.total, hot);
    WriteCounter(kMatchRow, t.match, hot);
    WriteCounter(kTagRow, t.tag, hot);
}

void ShowFileDetails(int index) {
    const int pane = gPanes.current;
    const PaneState& ps = gPanes.pane[pane];
    const int n = static_cast<int>(ps.fileList.entries.size());
    // This also covers an empty list, where no index is valid.
    if (index < 0 || index >= n) return;
    const FileEntry& e = *ps.fileList.entries[index];
    const uint8_t hot = gColours.hotColour;
    const bool split = gPanes.split;
    const bool autoview = ps.viewMode == ViewMode::kAutoview;
    ScreenOutputLock lock;
    if (!split && !autoview) {
        WriteTextUtf8(kNameRow, kNameColumn, DetailName(e), hot);
        WriteText(kSizeRow, kValueColumn, FormatNumber(e.size, kPicture9), hot);
        // The same condition under which OpenFileWindow draws the labels for these three rows.
        if (gScreen.lineCount > 25) {
            WriteText(kAttributeRow, kAttributeColumn, AttributeLetters(e.attributes), hot);
            WriteText(kDateRow, kValueColumn,
                      RightAligned(FileDateText(e.date, gSettings.dateFormat), kDetailValueWidth),
                      hot);
            WriteText(
                kTimeRow, kValueColumn,
                RightAligned(FileClockText(e.time, gSettings.twelveHourClock), kDetailValueWidth),
                hot);
        }
    }
    if (ps.viewMode == ViewMode::kDirectory || ps.viewMode == ViewMode::kArchive || !e.Owner())
        return;
    // Later choices override earlier ones, so an open archive window decides the width even in
    // Autoview.
    int width = split ? kSplitPathWidth : kPathWidth;
    if (autoview) width = kAutoviewPathWidth;
    if (gTreeWindow.archiveWindowOpen) width = split ? kSplitArchivePathWidth : kArchivePathWidth;
    // Pane 1 starts at column 41, where a split path of 39 cells ends at column 79.
    const int column = (split && pane == 1 && !autoview) ? kSplitPaneLeftColumn + 1 : 1;
    WriteTextUtf8(0, column, FitPathText(e.Owner()->FullPath(), width), gColours.framesColour);
}
