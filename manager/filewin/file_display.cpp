// The cells of the file window: cell texts for every format, the colours of the colour rules
// and tags, the page, and the small file window under the tree.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/tree.h"
#include "manager/dirwin/layout.h"
#include "manager/dirwin/tree_window.h"
#include "manager/filewin/file_window.h"
#include "platform/fs.h"
#include "screen/format_number.h"
#include "screen/screen.h"
#include "screen/scroll_marks.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

constexpr uint64_t kWidePictureLimit = 999999999;   // "###,###,###"
constexpr uint64_t kNarrowPictureLimit = 99999999;  // "####,###"
constexpr std::string_view kNarrowPicture = "####,###";
constexpr int kExtensionChars = 3;
constexpr char kNoFilesText[] = "No files!";
constexpr char kDirEmptyText[] = "Dir Empty";
constexpr char kNoMatchText[] = "No Files Match";

// The name split at its last dot. A name whose only dot is its first character (".profile")
// counts as a name without a dot, so it is shown from its start.
struct NameParts {
    std::string_view base, ext;
    bool hasDot = false;
};
// Splits "a.b.txt" into "a.b" and "txt"; "name." has a dot but an empty extension. The parts are
// views into name, which must outlive them.
NameParts SplitName(std::string_view name) {
    NameParts parts;
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        parts.base = name;
        return parts;
    }
    parts.hasDot = true;
    parts.base = name.substr(0, dot);
    parts.ext = name.substr(dot + 1);
    return parts;
}

// Code page 437 text (numbers, dates, marks) as UTF-8.
std::string Glyphs(std::string_view cp437) {
    std::string out;
    for (unsigned char ch : cp437) AppendUtf8(out, Cp437ToUnicode(ch));
    return out;
}

// Above the limit the size is shown in whole kilobytes, rounded down: 2147483648 becomes 2097152K.
// The picture loses one place to make room for the K, which keeps the column's width.
std::string SizeText(uint64_t size, std::string_view picture, uint64_t limit) {
    if (size > limit) return FormatNumber(size / 1024, picture.substr(1)) + "K";
    return FormatNumber(size, picture);
}

// The result points into buffer, so the caller has to keep that alive. Only a to z are raised.
// Unlike SplitName, a leading dot counts here: ".profile" has the extension PROFILE for the colour
// rules.
std::string_view UpperExtension(const FileEntry& entry, std::string& buffer) {
    std::string_view name = entry.Name();
    size_t dot = name.rfind('.');
    buffer = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
    for (char& ch : buffer)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return buffer;
}

// A word of a rule against the extension: equal to its end, or equal up to a "*" of the word.
bool WordFitsExtension(std::string_view word, std::string_view ext) {
    for (size_t i = 0;; ++i) {
        // Tested before the ends, so that "C*" fits "C" as well as "CPP", and "*" alone fits a
        // name without an extension. The comparison is exact, so the letters of a word must be
        // capitals like those of the extension.
        if (i < word.size() && word[i] == '*') return true;
        if (i == word.size() || i == ext.size()) return i == word.size() && i == ext.size();
        if (word[i] != ext[i]) return false;
    }
}

struct CellPlace {
    int row = 0, column = 0;
};

// Page position k of a pane's window.
CellPlace PlaceOf(const PaneState& ps, int k) {
    // Fills column after column, the same order as the cursor's: with 20 rows, k = 23 is row 3 of
    // the second column.
    const int rows = std::max(FileWindowRows(ps), 1);
    return {ps.topRow + k % rows, ps.firstTextColumn + (k / rows) * ps.columnWidth};
}

uint8_t WindowNormalColour(const PaneState& ps) {
    return ViewNormalColour(ps.viewMode);
}

// One entry's cell at a screen place in its own colours.
void WriteEntryCell(const FileEntry& entry, int row, int column, int pane, int format, bool split,
                    ViewMode view, uint8_t normal) {
    const std::string text = FileCellText(entry, pane, format, split);
    const uint8_t fileColour = FileColour(entry, normal);
    std::vector<Cell> cells;
    AppendTextCells(cells, text, fileColour, FileFormatFor(format, split).cellWidth);
    // The tag colour goes over the file's own colour, either on the whole cell or on its first
    // place only, where FileCellText puts the tag mark.
    if (entry.IsTagged(pane)) {
        const uint8_t tag = TagColour(view);
        if (gColours.wholeNameTags) {
            for (Cell& cell : cells) cell.attr = tag;
        } else if (!cells.empty()) {
            cells[0].attr = tag;
        }
    }
    WriteCellRun(row, column, cells.data(), static_cast<int>(cells.size()));
}

}  // namespace

// ---- Texts ------------------------------------------------------------------------------

std::string AttributeLetters(uint16_t attributes) {
    // Each attribute has a fixed place and a dot when absent, so the text is always four
    // characters: read-only and hidden give "r..h".
    std::string out = "....";
    if (attributes & kAttrReadOnly) out[0] = 'r';
    if (attributes & kAttrArchive) out[1] = 'a';
    if (attributes & kAttrSystem) out[2] = 's';
    if (attributes & kAttrHidden) out[3] = 'h';
    return out;
}

std::string FileDateText(uint16_t recordDate, int dateFormat) {
    int year = recordDate >> 9;
    const int month = (recordDate >> 5) & 0x0F;
    const int day = recordDate & 0x1F;
    // The record holds only the last two digits of the year, so 24 becomes 2024 and 95 becomes
    // 1995. Short formats print the digits as they are.
    if (dateFormat > kDateFormatLastShortYear) year += year < 80 ? 2000 : 1900;
    int first = month, second = day, third = year;
    // Formats three apart share their order of day, month and year and differ only in the length
    // of the year.
    switch (dateFormat % 3) {
        case 0:  // day first
            first = day;
            second = month;
            break;
        case 2:  // year first
            first = year;
            second = month;
            third = day;
            break;
        default:
            break;
    }
    char text[24];
    // Only a two-digit year in front gets a leading zero, giving " 05-03-09"; a day or month in
    // front is padded with a blank. The first blank separates the date from the column before it.
    std::snprintf(text, sizeof text, dateFormat == 2 ? " %02d-%02d-%02d" : " %2d-%02d-%02d", first,
                  second, third);
    return text;
}

std::string FileClockText(uint16_t packedTime, bool twelveHour) {
    const int hours = packedTime >> 11;
    const int minutes = (packedTime >> 5) & 0x3F;
    char text[24];
    if (twelveHour) {
        // Hours 0 and 12 both show as 12, told apart by am and pm; 13 shows as 1 pm.
        const int shown = hours % 12 == 0 ? 12 : hours % 12;
        std::snprintf(text, sizeof text, " %2d:%02d %s", shown, minutes, hours < 12 ? "am" : "pm");
    } else {
        std::snprintf(text, sizeof text, " %2d:%02d", hours, minutes);
    }
    return text;
}

// Positions count in columns: a wide character takes two, and one that would straddle the
// end of its part leaves a blank.
std::string FileNameField(const FileEntry& entry, int format, int nameWidth) {
    const int w = nameWidth;
    // Too narrow for a base, a cut mark and an extension, so the field stays blank. The max keeps
    // a negative width from turning into a huge string length.
    if (w < 6) return std::string(std::max(w, 0), ' ');
    const std::string name = EntryName(entry);
    const int length = TextWidth(name);
    const std::string cut = Glyphs(std::string(1, static_cast<char>(kCutMarkChar)));
    const NameParts parts = SplitName(name);
    const bool longNames = format == kFormatLongNames;

    // In the long-name format a name that fits is written as it is, without lining up its
    // extension.
    if (longNames && (!entry.HasLongName() || length <= w)) return FitText(name, w);
    if (!parts.hasDot) {
        if (length <= w) return FitText(name, w);
        // The mark takes the last column, so a cut name still fills exactly w.
        return FitText(name, w - 1) + cut;
    }
    // Positions w-3 .. w hold the last dot and the extension.
    std::string extension = "." + FitText(parts.ext, kExtensionChars);
    // The parts add up to the full width: w - 5 columns of the name, one for the mark and four for
    // the dot and extension.
    if (longNames) return FitText(name, w - 5) + cut + extension;
    const int baseRoom = w - 4;
    // With w = 12 the base has 8 columns: "longfilename.txt" keeps "longfil", the mark and ".txt",
    // while a shorter base is padded so that the dots line up.
    std::string field = TextWidth(parts.base) > baseRoom ? FitText(parts.base, baseRoom - 1) + cut
                                                         : FitText(parts.base, baseRoom);
    if (TextWidth(parts.ext) > kExtensionChars) {
        // A long extension gives its third place to the mark, so ".html" shows as ".ht" and the
        // mark.
        extension = "." + FitText(parts.ext, kExtensionChars - 1) + cut;
    }
    return field + extension;
}

std::string FileCellText(const FileEntry& entry, int pane, int format, bool split) {
    const FileFormat f = FileFormatFor(format, split);
    std::string text = entry.IsTagged(pane)
                           ? Glyphs(std::string(1, static_cast<char>(kTagMarkChar)))
                           : std::string(" ");
    text += FileNameField(entry, format, f.nameWidth);
    if (format == kFormatOneColumn || format == kFormatTwoColumns) {
        // Splitting the window changes which format has room for the wide size picture: one column
        // has it unsplit, two columns have it split. The remaining formats show no size at all.
        const bool wide =
            (format == kFormatOneColumn && !split) || (format == kFormatTwoColumns && split);
        text += Glyphs(wide ? SizeText(entry.size, kPicture9, kWidePictureLimit)
                            : SizeText(entry.size, kNarrowPicture, kNarrowPictureLimit));
        text += ' ';
        text += Glyphs(AttributeLetters(entry.attributes));
    }
    if (format == kFormatOneColumn) {
        text += Glyphs(FileDateText(entry.date, gSettings.dateFormat));
        // The time appears only in one full-width column; a split window stops after the date.
        if (!split) text += Glyphs(FileClockText(entry.time, gSettings.twelveHourClock));
    }
    // Pads or cuts to the exact cell width, so a cell written over an older one leaves nothing of
    // it behind.
    return FitText(text, f.cellWidth);
}

// ---- Colours ----------------------------------------------------------------------------

bool ColourRuleFits(const std::string& words, const FileEntry& entry) {
    // The words are tried from left to right and one that fits is enough: "EXE ATTR-H" fits every
    // .exe file and every hidden file. A rule without words fits nothing.
    std::string buffer;
    const std::string_view ext = UpperExtension(entry, buffer);
    std::string_view rest(words);
    while (!rest.empty()) {
        const size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        // After the last word find gives npos, which is larger than the size, so the word then
        // runs to the end of the text.
        const size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view word = rest.substr(0, end);
        rest.remove_prefix(end);
        // The three attribute words are compared whole and never tried against the extension, even
        // when the attribute is not set.
        if (word == "ATTR-H") {
            if (entry.attributes & kAttrHidden) return true;
        } else if (word == "ATTR-S") {
            if (entry.attributes & kAttrSystem) return true;
        } else if (word == "ATTR-R") {
            if (entry.attributes & kAttrReadOnly) return true;
        } else if (WordFitsExtension(word, ext)) {
            return true;
        }
    }
    return false;
}

uint8_t FileColour(const FileEntry& entry, uint8_t normalColour) {
    if (gColours.fileColouringOff) return normalColour;
    // The first rule that fits decides, so the order of the rules matters when a file fits
    // several.
    for (const ColourRule& rule : gColours.rules)
        if (ColourRuleFits(rule.words, entry)) return rule.attr;
    return normalColour;
}

namespace {
// Picks one of two colour sets for both the tags and the normal text, so the two stay matched for
// a view.
bool IsDirectoryLikeView(ViewMode mode) {
    return mode == ViewMode::kDirectory || mode == ViewMode::kArchive ||
           mode == ViewMode::kAutoview;
}
}  // namespace

uint8_t TagColour(ViewMode mode) {
    return IsDirectoryLikeView(mode) ? gColours.tagsColour : gColours.globalTagsColour;
}

uint8_t ViewNormalColour(ViewMode mode) {
    return IsDirectoryLikeView(mode) ? gColours.normalColour : gColours.globalColour;
}

// ---- The page ---------------------------------------------------------------------------

namespace {

// The cells of a pane's page (or of one index), then the bar on page position cursorK (none
// when negative).
void DrawPaneCells(int pane, int index, int cursorK) {
    const PaneState& ps = gPanes.pane[pane];
    const FileList& list = ps.fileList;
    const int n = static_cast<int>(list.entries.size());
    const int page = ps.entriesPerPage;
    // CurrentFileFormat takes no pane, so the caller has to make the pane to be drawn the current
    // one first; DrawFilePane does this.
    const int format = CurrentFileFormat();
    // Autoview's list has its own layout, so its cells are not narrowed even when the window is
    // split.
    const bool split = gPanes.split && format != kFormatAutoview;
    const uint8_t normal = WindowNormalColour(ps);
    ScreenOutputLock lock;
    if (n == 0) {
        for (int k = 0; k < page; ++k) {
            const CellPlace place = PlaceOf(ps, k);
            FillCells(place.row, place.column, ps.cellWidth, ' ', normal);
        }
        WriteText(ps.topRow, ps.firstTextColumn, kNoFilesText, normal);
        return;
    }
    for (int k = 0; k < page; ++k) {
        const int i = ps.top + k;
        // A negative index draws the whole page; otherwise only that entry is rewritten, and
        // nothing if it is off the page.
        if (index >= 0 && i != index) continue;
        const CellPlace place = PlaceOf(ps, k);
        if (i < n) {
            WriteEntryCell(*list.entries[i], place.row, place.column, pane, format, split,
                           ps.viewMode, normal);
        } else {
            // Places after the last entry are blanked, which removes what a longer list or an
            // earlier page left there.
            FillCells(place.row, place.column, ps.cellWidth, ' ', normal);
        }
    }
    // The bar comes last because writing a cell sets its own colours and would wipe it out. A
    // position without an entry gets no bar.
    if (cursorK >= 0 && cursorK < page && ps.top + cursorK < n) {
        const CellPlace place = PlaceOf(ps, cursorK);
        RecolourCells(place.row, place.column, gColours.barColour, ps.cellWidth);
    }
}

}  // namespace

void DrawFilePage(int r, int c, int index) {
    const PaneState& ps = gPanes.pane[gPanes.current];
    const int rows = std::max(FileWindowRows(ps), 1);
    // A negative row or column draws the page without a bar.
    DrawPaneCells(gPanes.current, index, r < 0 || c < 0 ? -1 : c * rows + r);
}

void DrawFilePane(int pane) {
    const uint16_t current = gPanes.current;
    // The helpers below work on the current pane, so the wanted one takes its place while it is
    // drawn. The old value is put back at the end, and an early return would have to do the same.
    gPanes.current = static_cast<uint16_t>(pane);
    const PaneState& ps = gPanes.pane[pane];
    const int rows = FileWindowRows(ps);
    const int width = gPanes.split ? kSplitTreeTextWidth : kTreeTextWidth;
    const int format = CurrentFileFormat();
    {
        // DrawPaneCells takes the same kind of lock while this one is held, so ScreenOutputLock
        // has to allow nesting.
        ScreenOutputLock lock;
        ClearBox(ps.topRow, ps.firstTextColumn, ps.topRow + rows - 1, ps.leftColumn + width,
                 ViewNormalColour(ps.viewMode));
        DrawColumnLines(format, !ps.smallWindow);
        DrawScrollTrack(ps.topRow, ps.leftColumn, ps.topRow + rows, gColours.framesColour);
        DrawPaneCells(pane, -1, -1);
    }
    gPanes.current = current;
}

// With highlight set, only the colours of text already on the screen change and colour is used.
// Without it, colour is ignored and the entry belonging to that place is written again.
void DrawFileCell(int row, int column, uint8_t colour, int width, bool highlight) {
    if (highlight) {
        RecolourCells(row, column, colour, width);
        return;
    }
    const int pane = gPanes.current;
    const PaneState& ps = gPanes.pane[pane];
    const int rows = std::max(FileWindowRows(ps), 1);
    const int step = std::max(ps.columnWidth, 1);
    // Finds the page position from the screen place, the reverse of PlaceOf. The division comes
    // first: with a column width of 26, 20 rows, a column offset of 26 and a row offset of 3, it
    // gives 1 * 20 + 3 = 23.
    const int k = (column - ps.firstTextColumn) / step * rows + (row - ps.topRow);
    const int i = ps.top + k;
    const int n = static_cast<int>(ps.fileList.entries.size());
    const int format = CurrentFileFormat();
    ScreenOutputLock lock;
    if (i >= 0 && i < n) {
        WriteEntryCell(*ps.fileList.entries[i], row, column, pane, format,
                       gPanes.split && format != kFormatAutoview, ps.viewMode,
                       WindowNormalColour(ps));
    } else {
        FillCells(row, column, width, ' ', WindowNormalColour(ps));
    }
}

// ---- The small file window --------------------------------------------------------------

void ShowDirectoryBytes(const SubdirInfo* dir);  // file_stats.cpp

void DrawDirFiles() {
    const SubdirInfo* dir = gTree.psiCurrent;
    // Without a current directory, or before its files are read, the screen is left as it is.
    if (!dir || !dir->filesRead) return;
    const int pane = gPanes.current;
    const bool split = gPanes.split;
    const ScreenLayout layout = LayoutForLines(gScreen.lineCount);
    // Display formats beyond three columns are drawn as three columns here.
    const int format = std::min<int>(gSettings.fileDisplay, kFormatThreeColumns);
    const FileFormat f = FileFormatFor(format, split);
    const int left = (split && pane == 1) ? kSplitPaneLeftColumn : 0;
    const int firstColumn = left + 1;
    const int lastColumn = left + (split ? kSplitTreeTextWidth : kTreeTextWidth);
    const int top = layout.smallWindowTop;
    const int rows = layout.smallWindowRows;
    const uint8_t normal = gColours.normalColour;

    ScreenOutputLock lock;
    if (!split) ShowDirectoryBytes(dir);
    if (dir->FileCount() == 0) {
        // If the text is already there, the window is not cleared and written again. The 9 is the
        // length of "Dir Empty" and must change with it.
        if (ReadScreenText(top, firstColumn, 9) == kDirEmptyText) return;
        ClearBox(top, firstColumn, top + rows - 1, lastColumn, normal);
        WriteText(top, firstColumn, kDirEmptyText, normal);
        DrawColumnLines(format, false);
        return;
    }
    ClearBox(top, firstColumn, top + rows - 1, lastColumn, normal);
    int k = 0;
    for (const FileEntry& e : dir->files) {
        if (k >= rows * f.columns) break;
        // k counts only the entries shown, so deleted and unmatched ones leave no gap and the
        // window fills up with later files.
        if (e.IsDeleted() || !e.Matches(pane)) continue;
        WriteEntryCell(e, top + k % rows, firstColumn + (k / rows) * f.columnStep, pane, format,
                       split, ViewMode::kDirectory, normal);
        ++k;
    }
    // Reached with files in the directory but none to show, which is why the text differs from
    // that of an empty directory.
    if (k == 0) WriteText(top, firstColumn, kNoMatchText, normal);
    DrawColumnLines(format, false);
}
