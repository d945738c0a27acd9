// The PRINT menu's reports over the tree window: the catalog of tagged files, the path
// names and the tree picture.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "manager/dirwin/tree_window.h"
#include "manager/filewin/file_window.h"
#include "manager/tools/print_commands.h"
#include "platform/text_cells.h"
#include "screen/bar_texts.h"
#include "screen/date_text.h"
#include "screen/error_report.h"
#include "screen/format_number.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

// The key columns follow from the menu text at column 10: "Catalog of tagged files" and two blanks
// take 25, giving 35, and "Pathnames" with two blanks takes 11, giving 46.
constexpr int kMenuColumn = 10;
constexpr int kPathNamesKeyColumn = 35;
constexpr int kTreeKeyColumn = 46;
constexpr int kCatalogNameWidth = 31;
constexpr int kVolumeWidth = 25;
constexpr std::string_view kIndent = "      ";
constexpr std::string_view kFileIndent = "            ";
constexpr std::string_view kSizePicture = "####,###";

// " %02d-%02d-%02d" in the order of the date format, with the four-digit year of formats 3-5.
std::string CatalogDateText(uint16_t recordDate) {
    const int format = gSettings.dateFormat;
    // The year is in the top 7 bits, then 4 bits of month and 5 of day: 12399 gives year 24, month
    // 3, day 15.
    int year = recordDate >> 9;
    const int month = (recordDate >> 5) & 0x0F;
    const int day = recordDate & 0x1F;
    // Years below 80 belong to the 2000s: 24 becomes 2024, while 95 becomes 1995. In the short
    // formats the number is printed as it is.
    if (format > kDateFormatLastShortYear) year += year < 80 ? 2000 : 1900;
    int first = month, second = day, third = year;
    // The remainder by 3 gives the order, for short and long years alike: 0 is day first, 1 month
    // first, 2 year first. The date above reads " 15-03-2024" in format 3 and " 03-15-24" in
    // format 1.
    if (format % 3 == 0) {
        first = day;
        second = month;
    } else if (format % 3 == 2) {
        first = year;
        second = month;
        third = day;
    }
    char text[24];
    std::snprintf(text, sizeof text, " %02d-%02d-%02d", first, second, third);
    return text;
}

// A long name in 31 columns, its last one the cut mark when the name reaches it; an 8.3 name
// in its display form.
std::string CatalogName(const FileEntry& e) {
    if (const char* longName = e.LongName()) {
        std::string field = FitText(longName, kCatalogNameWidth);
        // FitText fills short names with blanks, so a blank in the last column shows that there is
        // room. Otherwise the name is fitted again to 30 columns and the mark takes the 31st.
        if (field.back() == ' ') return field;
        field = FitText(longName, kCatalogNameWidth - 1);
        AppendUtf8(field, Cp437ToUnicode(kCutMarkChar));
        return field;
    }
    const DisplayNameText shown = e.DisplayName();
    // The length is bounded by the array, as a display name that fills it need not have a zero at
    // its end.
    return FitText(std::string_view(shown.data(), strnlen(shown.data(), shown.size())),
                   kCatalogNameWidth);
}

std::string CatalogFileLine(const FileEntry& e) {
    return std::string(kFileIndent) + CatalogName(e) + FormatNumber(e.size, kSizePicture) + " " +
           AttributeLetters(e.attributes) + " " + CatalogDateText(e.date) + FileTimeText(e.time) +
           "\n";
}

// Counts a written line; at the end of a page a form feed starts the next one.
void EndLine(PrintStream& out, int linesPerPage, int& page, int& pageLines) {
    ++pageLines;
    if (linesPerPage != 0 && pageLines >= linesPerPage) {
        out.FormFeed();
        ++page;
        pageLines = 0;
    }
}

// The catalog's part for one directory; false when it has no tagged files.
bool PrintCatalogDirectory(PrintStream& out, const SubdirInfo& dir, int linesPerPage, int& page,
                           int& pageLines, uint64_t files, uint64_t bytes) {
    const int pane = gPanes.current;
    // Returning before anything is written lets the caller leave the line count alone.
    if (dir.Tag(pane).count == 0) return false;
    out.Text(std::string(kIndent) + "Path: " + dir.FullPath() + "\n");
    out.Text(std::string(kFileIndent) + std::to_string(dir.Tag(pane).count) +
             " tagged files using " + std::to_string(dir.Tag(pane).bytes) + " bytes\n\n");
    // The path line, the totals and the blank line are added at once without a page check. The
    // count can thus pass the limit in one step, which is why the test below uses >= and not ==.
    pageLines += 3;
    for (uint32_t i = 0; i < dir.FileCount() && i < dir.files.size(); ++i) {
        const FileEntry& e = dir.files[i];
        if (!e.IsTagged(pane) || !e.Matches(pane)) continue;
        out.Text(CatalogFileLine(e));
        ++pageLines;
        if (linesPerPage != 0 && pageLines >= linesPerPage) {
            out.FormFeed();
            ++page;
            pageLines = 0;
            // A page can end in the middle of a directory, while PrintTreeReport writes headers
            // just before a directory starts. The new page therefore gets its header here, which
            // also sets the count to 3.
            PrintPageHeader(out, page, pageLines, files, bytes);
        }
    }
    // This blank line is not counted here: true tells PrintTreeReport to count it through EndLine.
    out.Text("\n");
    return true;
}

}  // namespace

void PrintPageHeader(PrintStream& out, int& page, int& pageLines, uint64_t files, uint64_t bytes) {
    const std::string label = gTree.pdiCurrent ? gTree.pdiCurrent->volumeLabel : std::string();
    std::string line = std::string(kIndent) + "Disk Volume: " + label;
    // The label is filled up to 25 columns so that the date starts in the same place: "DATA" gets
    // 21 blanks. Width is measured in screen columns, not bytes, and a longer label would make the
    // count negative, which the cast would turn into a huge number, hence the maximum with 0.
    line.append(static_cast<size_t>(std::max(0, kVolumeWidth - TextWidth(label))), ' ');
    line += CurrentDateText() + "  " + CurrentTimeText() + "   Page " + std::to_string(page);
    out.Text(line + "\n");
    out.Text(std::string(kIndent) + FormatNumber(files, kPicture9) + " logged files using " +
             FormatNumber(bytes, kPicture9) + " bytes\n\n");
    pageLines += 3;
}

// Walks the lines of the tree window, and each kind writes its part for one directory. `wrote`
// tells whether a line is still to be counted, and EndLine does the counting and the page breaks.
void PrintTreeReport(int kind, uint64_t files, uint64_t bytes) {
    bool headers = gSettings.printHeaders;
    PrintTarget& target = gPrint.reports;
    if (AskPrintOptions(kind, "", headers, target.linesPerPage, target.device) != kKeyEnter) return;
    gSettings.printHeaders = headers;
    // Without a current disk the errors are reported with drive 0.
    const char drive = gTree.pdiCurrent ? gTree.pdiCurrent->driveLetter : 0;
    PrintStream out;
    if (out.Open(target.device) != kNoError) {
        ReportError(drive, kPrintDeviceCannotOpen);
        return;
    }
    SetBusy(true);
    const int linesPerPage = target.linesPerPage;
    const std::vector<TreeLine>& lines = gPanes.pane[gPanes.current].treeLines;
    int page = 1;
    int pageLines = 0;
    // The report begins at the highlighted directory, not at the top of the tree, and ends at the
    // first line that has no directory.
    for (size_t i = gTree.highlightBarRow; i < lines.size() && lines[i].dir; ++i) {
        const SubdirInfo& dir = *lines[i].dir;
        // The header is written when a directory follows, so a page break after the last line
        // leaves no header on an empty page. It raises the count to 3, so a directory that writes
        // nothing does not cause a second one.
        if (pageLines == 0) PrintPageHeader(out, page, pageLines, files, bytes);
        bool wrote = true;
        if (kind == kPrintTree) {
            out.Text(std::string(kIndent) + TreeLineText(gPanes.current, static_cast<int64_t>(i)) +
                     "\n");
        } else if (kind == kPrintPathNames) {
            // The drive is cut off below, so "C:\A" prints as "\A". A root would leave a lone "\"
            // and is passed over, uncounted.
            wrote = !dir.IsRoot();
            if (wrote) out.Text(std::string(kIndent) + dir.FullPath().substr(2) + "\n");
        } else {
            wrote = PrintCatalogDirectory(out, dir, linesPerPage, page, pageLines, files, bytes);
        }
        if (wrote) EndLine(out, linesPerPage, page, pageLines);
    }
    SetBusy(false);
    // Write errors are not looked at inside the loop. The stream keeps the first one and drops
    // later text, so a failure is reported once, here.
    if (ErrorCode rc = out.Close()) ReportError(drive, rc);
}

void PrintMenu() {
    const int row1 = gScreen.barRow1;
    ClearCommandArea();
    WritePromptText(row1, 0, "PRINT");
    WritePromptText(gScreen.barRow2, 0, "COMMANDS");
    WritePromptText(row1, kMenuColumn, "Catalog of tagged files  Pathnames  Tree");
    for (int column : {kMenuColumn, kPathNamesKeyColumn, kTreeKeyColumn})
        RecolourCells(row1, column, gColours.hotColour, 1);
    DrawHintLine(kHintHelpCancel);
    const DiskInfo* disk = gTree.pdiCurrent;
    // With no current disk the page headers show zero files and bytes.
    const uint64_t files = disk ? disk->fileCount : 0;
    const uint64_t bytes = disk ? disk->fileBytes : 0;
    // One key decides: any key besides the three letters leaves the menu without printing.
    switch (ReadKey(false, true)) {
        case 'C':
            PrintTreeReport(kPrintCatalog, files, bytes);
            break;
        case 'P':
            PrintTreeReport(kPrintPathNames, files, bytes);
            break;
        case 'T':
            PrintTreeReport(kPrintTree, files, bytes);
            break;
        default:
            break;
    }
}
