// The path line, the statistics panel's frame, labels and titles, the full-screen statistics
// page and the eXecute heading.

#include "manager/dirwin/stats_panel.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/model.h"
#include "manager/dirwin/clock_drawing.h"
#include "manager/dirwin/tree_window.h"
#include "screen/box_chars.h"
#include "screen/format_number.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

StatsPanelState gStatsPanel;

void ResetStatsPanel() {
    gStatsPanel = StatsPanelState();
}

namespace {

constexpr int kLastColumn = kScreenColumns - 1;
constexpr int kPanelInner = 20;
constexpr int kPathFieldWidth = 57;
constexpr int kSplitPathFieldWidth = 39;
constexpr int kShortenHead = 18;
// The tail gets the field width less 21, the 18 columns of the head and the 3 dots.
constexpr int kShortenTail = 21;
constexpr uint64_t kExecuteMemoryLimit = 524288;
constexpr int kExecutePathWidth = 50;
constexpr char kEnterPicture[] = "\x11\xC4\xD9";

// Builds a panel row of 22 cells, the two frame cells and 20 between them. A shorter label is
// filled with blanks and a longer one cut, so the right edge stays in place.
std::string PanelLabel(const char* label) {
    std::string text = Cp437Run(kBoxVertical);
    text += label;
    text.resize(1 + kPanelInner, ' ');
    text += Cp437Run(kBoxVertical);
    return text;
}

// The entry at index i goes to screen row i + 1, so the 20 entries fill rows 1 to 20. Inserting or
// removing one shifts the value fields, whose rows are fixed numbers elsewhere.
std::vector<std::string> PanelRows() {
    return {
        BoxLine(kBoxTeeDown, kPanelInner, kBoxTopRight),
        PanelLabel("FILE"),
        BoxLine(kBoxTeeRight, kPanelInner, kBoxTeeLeft),
        PanelLabel("DISK"),
        PanelLabel(" Available Bytes"),
        PanelLabel(""),
        BoxLine(kBoxTeeRight, kPanelInner, kBoxTeeLeft),
        PanelLabel("DISK Statistics"),
        PanelLabel(" Total"),
        PanelLabel("  Files"),
        PanelLabel("  Bytes"),
        PanelLabel(" Matching"),
        PanelLabel("  Files"),
        PanelLabel("  Bytes"),
        PanelLabel(" Tagged"),
        PanelLabel("  Files"),
        PanelLabel("  Bytes"),
        PanelLabel(" Current Directory"),
        PanelLabel(""),
        PanelLabel("  Bytes"),
    };
}

// Changes only the panes' flag, not the command bar's copy, for the time the statistics page is
// shown.
void SetSplit(bool split) {
    ScreenOutputLock lock;
    gPanes.split = split;
}

struct FileTotals {
    Counter total, match, tag, shown;
};

// Adds one disk's counts; matching and tagged files are counted separately for each pane.
void AddDisk(FileTotals& t, const DiskInfo* d, int pane) {
    t.total.count += d->fileCount;
    t.total.bytes += d->fileBytes;
    t.match.count += d->match[pane].count;
    t.match.bytes += d->match[pane].bytes;
    t.tag.count += d->tag[pane].count;
    t.tag.bytes += d->tag[pane].bytes;
}

// Totals for the current pane's view: the branch below the current directory, all disks for the
// global view, otherwise the current disk. A branch view without a current directory also falls
// back to the disk.
FileTotals ComputeFileTotals() {
    FileTotals t;
    const int pane = gPanes.current;
    const PaneState& ps = gPanes.pane[pane];
    const SubdirInfo* dir = gTree.psiCurrent;
    if (ps.viewMode == ViewMode::kBranch && dir) {
        // Goes into the first child where there is one and otherwise follows next, until it meets
        // the directory after the branch. This covers the whole branch only if the next of a last
        // child leads on to what follows its parent.
        for (const SubdirInfo* n = dir; n && n != dir->next;
             n = n->firstChild ? n->firstChild : n->next) {
            t.total.count += n->FileCount();
            t.total.bytes += n->FileBytes();
            t.match.count += n->Match(pane).count;
            t.match.bytes += n->Match(pane).bytes;
            t.tag.count += n->Tag(pane).count;
            t.tag.bytes += n->Tag(pane).bytes;
        }
    } else if (ps.viewMode == ViewMode::kGlobal) {
        for (const DiskInfo* d = gTree.firstDisk; d;
             d = d->next == gTree.firstDisk ? nullptr : d->next) {
            AddDisk(t, d, pane);
        }
    } else if (gTree.pdiCurrent) {
        AddDisk(t, gTree.pdiCurrent, pane);
    }
    // Views over several directories count the entries of the list on display, without the deleted
    // ones. With an empty list, or in the directory view, the matching files of the current
    // directory stand in.
    if (ps.viewMode != ViewMode::kDirectory && !ps.fileList.entries.empty()) {
        for (const FileEntry* e : ps.fileList.entries) {
            if (e->IsDeleted()) continue;
            ++t.shown.count;
            t.shown.bytes += e->size;
        }
    } else if (dir) {
        t.shown = dir->Match(pane);
    }
    return t;
}

// "Sun" ... "Sat" for a date (days since 1970-01-01 was a Thursday).
const char* WeekdayName(int year, int month, int day) {
    static constexpr const char* kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // January and February count as the end of the year before, which puts the leap day last in
    // the counted year. March 1 then has day number 0 and January 1 has 306.
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Complete 400-year blocks of 146097 days plus the days within the block, shifted so that
    // 1970-01-01 gives 0.
    const long days = static_cast<long>(era) * 146097 + doe - 719468;
    // Day 0 gives 11 % 7 = 4, "Thu". The remainder of a negative day number is at least -6, so
    // adding 11 keeps the index positive: -1 gives 10 % 7 = 3, "Wed".
    return kNames[((days % 7) + 11) % 7];
}

const char* MonthName(int month) {
    static constexpr const char* kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // An out-of-range month takes the nearest name, 0 "Jan" and 13 "Dec", so the index stays
    // inside the table.
    return kNames[std::clamp(month, 1, 12) - 1];
}

// A number of the statistics page in its field's width, never into the label beside it: as
// FormatNumber shows it when its digits fit the field, else in K, M or G (1,024 each), the
// unit in the field's last position and the number with its separators before it.
std::string FieldNumber(uint64_t value, std::string_view picture) {
    const auto digitsOf = [](uint64_t v) {
        size_t digits = 1;
        for (; v >= 10; v /= 10) ++digits;
        return digits;
    };
    // The test compares with the picture's whole length, separators included, so a number may use
    // the separators' places for digits before it is scaled.
    if (digitsOf(value) <= picture.size()) return FormatNumber(value, picture);
    // The first unit that keeps the separators in the field less its last position.
    const std::string_view shorter = picture.substr(1);
    // Only the digit places count here. The picture "###,###" less one position is "##,###" and
    // has 5.
    const size_t places = static_cast<size_t>(std::count(shorter.begin(), shorter.end(), '#'));
    uint64_t scaled = value;
    char unit = 0;
    for (char next : {'K', 'M', 'G', 'T', 'P', 'E'}) {
        // Adding 512 rounds to the nearest unit. With the 5 places above, 12345678 has 8 digits,
        // too many for 7 positions, and becomes 12056 with the unit K.
        scaled = (scaled + 512) / 1024;
        unit = next;
        if (digitsOf(scaled) <= places) break;
    }
    return FormatNumber(scaled, shorter) + unit;
}

}  // namespace

// Trailing blanks are removed before measuring, so padding alone does not cause a shortening; a
// text of blanks only becomes empty. In a field of 57 columns, a longer path keeps its first 18
// columns and its last 36. Fields of 21 columns or less have no room for a tail, and the path is
// simply cut.
std::string FitPathText(std::string_view utf8, int width) {
    const std::string_view text = utf8.substr(0, utf8.find_last_not_of(' ') + 1);
    if (TextWidth(text) > width && width > kShortenTail) {
        // The first columns, "..." and the end, by columns.
        const std::string shortened =
            FitText(text, kShortenHead) + "..." + std::string(TextTail(text, width - kShortenTail));
        return FitText(shortened, width);
    }
    return FitText(text, std::max(width, 0));
}

// The single screen stops the path at column 57, before the date and the time. In a split those
// two are not written, so the paths share the row: pane 0 has columns 1 to 39 and pane 1 columns
// 41 to 79.
void ShowPathLine() {
    const SubdirInfo* dir = gTree.psiCurrent;
    if (!dir) return;
    const bool split = gPanes.split;
    const int width = split ? kSplitPathFieldWidth : kPathFieldWidth;
    const int column = (split && gPanes.current == 1) ? kSplitPaneColumn + 1 : 1;
    WriteTextUtf8(0, column, FitPathText(dir->FullPath(), width), gColours.framesColour);
}

namespace {

// The archive's label, name and size where the drive's rows stand.
void DrawArchiveRows() {
    const uint8_t hot = gColours.hotColour;
    // These are the rows of the "DISK" and " Available Bytes" labels and the blank row below them.
    // The clearing stops at column 77 and leaves the frame alone.
    ClearBox(4, 59, 6, 77, gColours.framesColour);
    WriteText(4, 59, "ARCHIVE", hot);
    WriteTextUtf8(5, 61, FitText(gStatsPanel.archiveName, 17), hot);
    WriteText(6, 65, FormatNumber(gStatsPanel.archiveSize, "#,###,###,###"), hot);
}

}  // namespace

// The single screen gets the full panel; a split has no panel and gets only the right edge below
// row 20. At the smallest line count a split therefore draws nothing here.
void DrawStatsPanel() {
    ScreenOutputLock lock;
    const int lines = gScreen.lineCount;
    const uint8_t frames = gColours.framesColour;
    const bool split = gPanes.split;
    const std::string vertical = Cp437Run(kBoxVertical);
    if (!split) {
        WriteDateNow();
        const std::vector<std::string> rows = PanelRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            WriteText(static_cast<int>(i) + 1, kStatsPanelColumn, rows[i], frames);
        }
        WriteText(lines - 4, kStatsPanelColumn, Cp437Run(kBoxTeeUp), frames);
        if (lines > kMinScreenLines) ClearBox(21, 59, lines - 5, 78, frames);
        // Must follow the panel rows, because it writes over three of them.
        if (gTreeWindow.archiveWindowOpen) DrawArchiveRows();
    }
    if (lines <= kMinScreenLines) return;
    // Continues the edges between the fixed rows and the three closing ones. With 34 lines these
    // are rows 21 to 26, and the closing rows are 27 to 29.
    for (int row = 21; row <= lines - 8; ++row) {
        if (!split) WriteText(row, kStatsPanelColumn, vertical, frames);
        WriteText(row, kLastColumn, vertical, frames);
    }
    if (split) {
        // The three closing labels bring the right edge with them on a single screen; a split has
        // no labels, so the edge is finished here.
        for (int row = lines - 7; row <= lines - 5; ++row)
            WriteText(row, kLastColumn, vertical, frames);
        return;
    }
    WriteText(lines - 7, kStatsPanelColumn, PanelLabel("   VorlaPeak v"), frames);
    // The label's 14 characters start at column 59, so the version follows directly at 73.
    WriteText(lines - 7, 73, std::string(kVersionText), frames);
    WriteText(lines - 6, kStatsPanelColumn, PanelLabel("       (32 bit)"), frames);
    WriteText(lines - 5, kStatsPanelColumn, PanelLabel("  for Linux ttys"), frames);
}

// Restores the titles and dividers that depend on which windows are open. It takes the layout
// stored by DrawMainFrame.
void DrawStatsTitles() {
    ScreenOutputLock lock;
    const uint8_t frames = gColours.framesColour;
    const ScreenLayout& layout = gTreeWindow.layout;
    const int divider = layout.dividerRow();
    if (gPanes.split) {
        const std::string piece = BoxLine(kBoxTeeRight, kSplitTreeTextWidth, kBoxTeeLeft);
        for (int pane = 0; pane < kPaneCount; ++pane) {
            const bool current = pane == gPanes.current;
            const bool open = gPanes.pane[pane].fileWindowOpen;
            // A pane with an open file window gets no divider, which would cut through the window,
            // except when it is the current pane and an archive window is open.
            if (!open || (current && gTreeWindow.archiveWindowOpen)) {
                WriteText(divider, pane * kSplitPaneColumn, piece, frames);
            }
        }
        WriteText(layout.bottomFrameRow(), 39, Cp437Run(kBoxBottomRight) + Cp437Run(kBoxBottomLeft),
                  frames);
        DrawPaneTitle(0);
        DrawPaneTitle(1);
        return;
    }
    // Both titles are filled to 19 characters, so the shorter one wipes out the longer one.
    WriteText(8, 59, gTreeWindow.archiveWindowOpen ? "ARCHIVE Statistics " : "DISK Statistics    ",
              gColours.hotColour);
    WriteText(18, 68, "Directory", frames);
    WriteText(divider, 0, BoxLine(kBoxTeeRight, kTreeTextWidth, kBoxTeeLeft), frames);
}

// Shows the statistics page over the whole screen until a key is pressed, then puts the old
// picture back.
void ShowFullStatistics() {
    const bool wasSplit = gPanes.split;
    // The date and time functions write nothing while the split flag is set, and the page shows
    // both.
    SetSplit(false);
    SavedScreen saved = SaveScreen();
    const uint8_t frames = gColours.framesColour;
    const uint8_t normal = gColours.normalColour;
    const int pane = gPanes.current;
    const DiskInfo* disk = gTree.pdiCurrent;
    {
        // The block ends before the key is awaited. Holding the lock during the wait would stop
        // the clock thread from drawing.
        ScreenOutputLock lock;
        ClearBox(0, 0, gScreen.lineCount - 1, kLastColumn, frames);
        WriteDateNow();
        WriteTimeNow();
        WriteText(1, 0, BoxLine(kBoxTopLeft, 78, kBoxTopRight), frames);
        for (int row = 2; row <= 20; ++row) {
            WriteText(row, 0, Cp437Run(kBoxVertical), frames);
            WriteText(row, kLastColumn, Cp437Run(kBoxVertical), frames);
        }
        WriteText(21, 0, BoxLine(kBoxBottomLeft, 78, kBoxBottomRight), frames);
        WriteText(gScreen.barRow3, 73, kEnterPicture, normal);
        WriteText(gScreen.barRow3, 77, "ok", frames);

        const std::string bar = Cp437Run(kBoxVertical);
        struct Label {
            int row, column;
            std::string text;
        };
        const Label labels[] = {
            {3, 0, bar + " DISK STATISTICS"},
            {3, 41, "FILE STATISTICS"},
            {5, 0, bar + " Disk drive"},
            {5, 41, "File spec"},
            {7, 0, bar + " Capacity"},
            {7, 33, "bytes   Total files"},
            {7, 71, "0 files"},
            {8, 0, bar + " Available space"},
            {8, 33, "bytes"},
            {8, 71, "0 bytes"},
            {10, 0, bar + " Used space"},
            {10, 33, "bytes   Matching files"},
            {10, 71, "0 files"},
            {11, 71, "0 bytes"},
            {13, 0, bar + " Cluster size"},
            {13, 33, "bytes   Tagged files"},
            {13, 71, "0 files"},
            {14, 0, bar + " Sector size"},
            {14, 33, "bytes"},
            {14, 71, "0 bytes"},
            {16, 0, bar + " Total sectors"},
            {16, 41, "Displayed files"},
            {16, 71, "0 files"},
            {17, 0, bar + " Total clusters"},
            {17, 71, "0 bytes"},
            {19, 0, bar + " Sectors/cluster"},
        };
        // The labels go down first and the values over them, so the order of these two steps must
        // stay.
        for (const Label& label : labels) WriteText(label.row, label.column, label.text, frames);
        RecolourCells(3, 2, normal, 15);
        RecolourCells(3, 41, normal, 15);

        if (disk) {
            const std::string drive =
                std::string(1, disk->driveLetter) + ":" +
                FitText(disk->volumeLabel, std::clamp(TextWidth(disk->volumeLabel), 12, 16));
            WriteTextUtf8(5, 15, drive, normal);
            WriteTextUtf8(5, 33, disk->fileSystemName, normal);
            WriteText(7, 17, FieldNumber(disk->totalBytes, kPicture12), normal);
            WriteText(8, 17, FieldNumber(disk->freeBytes, kPicture12), normal);
            WriteText(10, 17, FieldNumber(disk->usedBytes, kPicture12), normal);
            WriteText(13, 25, FieldNumber(uint64_t{disk->bytesPerCluster}, kPicture6), normal);
            WriteText(14, 25, FieldNumber(uint64_t{disk->bytesPerSector}, kPicture6), normal);
            WriteText(16, 21, FieldNumber(disk->totalSectors, kPicture9), normal);
            WriteText(17, 21, FieldNumber(disk->totalClusters, kPicture9), normal);
            char perCluster[16];
            std::snprintf(perCluster, sizeof perCluster, "%2u", disk->sectorsPerCluster);
            WriteText(19, 30, perCluster, normal);
        }
        const std::string spec = FitPathText(gPanes.pane[pane].fileSpec, 27);
        // Any blanks at the end are removed, so only the text itself is written.
        WriteTextUtf8(5, 51, spec.substr(0, spec.find_last_not_of(' ') + 1), normal);

        const FileTotals t = ComputeFileTotals();
        const std::pair<int, uint64_t> values[] = {
            {7, t.total.count}, {8, t.total.bytes}, {10, t.match.count}, {11, t.match.bytes},
            {13, t.tag.count},  {14, t.tag.bytes},  {16, t.shown.count}, {17, t.shown.bytes},
        };
        for (const auto& [row, value] : values) {
            WriteText(row, 57, FieldNumber(value, kPicture12), normal);
        }
        // The count test also prevents a division by zero; the average is rounded down.
        if (disk && disk->fileCount > 0 && t.total.count > 0) {
            WriteText(19, 41, "Average size" + std::string(18, ' ') + "0 bytes", frames);
            WriteText(19, 57, FieldNumber(t.total.bytes / t.total.count, kPicture12), normal);
        }
        if (disk && disk->slackSpace > 1) {
            WriteText(11, 2, "Slack Space" + std::string(18, ' ') + "0 bytes", frames);
            WriteText(11, 21, FieldNumber(disk->slackSpace, kPicture9), normal);
        }
    }
    ReadKey();
    RestoreScreen(std::move(saved));
    SetSplit(wasSplit);
    // The restored picture holds the time from before the page was opened.
    if (!wasSplit) WriteTimeNow();
}

// Draws the heading in full, with a frame, or in brief, without one. b is 1 for the brief form and
// moves the rows up. Returns the width of the prompt in columns, its closing ">" included but not
// the column it starts at.
int DrawExecuteHeading(std::string_view directory) {
    const int b = gSettings.briefExecuteHeadings ? 1 : 0;
    const uint8_t frames = gColours.framesColour;
    // Without a memory source the heading shows 0.
    const uint64_t memory = gStatsPanel.freeMemory ? gStatsPanel.freeMemory() : 0;
    // Up to 524288 the number is shown in bytes, above that in K: 1048576 becomes 1024 and "K".
    const std::string memoryText = memory <= kExecuteMemoryLimit
                                       ? FormatNumber(memory, kPicture6)
                                       : FormatNumber(memory / 1024, kPicture6) + "K";
    const LocalDateTime now = ClockNow();
    char date[32];
    std::snprintf(date, sizeof date, "%s %2d %s, %d", WeekdayName(now.year, now.month, now.day),
                  now.day, MonthName(now.month), now.year);

    ScreenOutputLock lock;
    ClearBox(0, 0, 4 - 2 * b, kLastColumn, frames);
    const std::string bar = Cp437Run(kBoxVertical);
    if (!b) {
        std::string top = BoxLine(kBoxTopLeft, 78, kBoxTopRight);
        // The frame line has one byte for each cell, so a column number is also an index. Columns
        // 19, 32 and 54 are where the bars of the information row stand.
        for (int column : {19, 32, 54}) top[column] = static_cast<char>(kBoxTeeDown);
        WriteText(0, 0, top, frames);
        for (int row : {1, 2}) {
            WriteText(row, 0, bar, frames);
            WriteText(row, kLastColumn, bar, frames);
        }
        WriteText(3, 0, bar + " ", frames);
        WriteText(3, 78, " " + bar, frames);
        WriteText(4, 0, BoxLine(kBoxBottomLeft, 78, kBoxBottomRight), frames);
    }
    const int infoRow = 1 - b;
    // The bars fall on columns 19, 32 and 54 and the text ends at column 78. The fields between
    // them are blanks that the following writes fill; the colons at 23 and 26 match a time
    // starting at 21.
    std::string info = "                   " + bar + "   :  :     " + bar +
                       "         Free Memory " + bar + "             Disk Space ";
    WriteText(infoRow, 0, info, frames);
    // The information text begins with a blank that has just covered the left frame cell.
    if (!b) WriteText(infoRow, 0, bar, frames);
    WriteText(infoRow, 2, date, frames);
    // DrawClock writes to this same row and column while executeShown is set, so the two must
    // change together.
    WriteText(infoRow, kExecuteTimeColumn, ClockTimeText(), gColours.clockColour);
    WriteText(infoRow, 33, memoryText, frames);
    const uint64_t freeBytes = gTree.pdiCurrent ? gTree.pdiCurrent->freeBytes : 0;
    WriteText(infoRow, 56, FormatNumber(freeBytes, kPicture9), frames);
    std::string rule = Cp437Run(kBoxHorizontal, b ? kScreenColumns : 78);
    const int ruleStart = b ? 0 : 1;
    // The full rule starts at column 1, inside the frame, so its index is one less than the
    // column: 19 is at index 18. The brief rule starts at column 0.
    for (int column : {19, 32, 54}) rule[column - ruleStart] = static_cast<char>(kBoxTeeUp);
    WriteText(2 - b, ruleStart, rule, frames);

    std::string prompt = FitPathText(directory, kExecutePathWidth);
    // Blanks left by the fitting are removed so that the ">" directly follows the path.
    prompt.erase(prompt.find_last_not_of(' ') + 1);
    prompt += ">";
    WriteTextUtf8(3 - 2 * b, 2 - 2 * b, prompt, gColours.hotColour);
    WriteText(gScreen.barRow3, 50,
              std::string("\x18 history  ") + kEnterPicture + " ok  ESC cancel",
              gColours.hotColour);
    return TextWidth(prompt);
}
