/*
 * Holds the static tables that lay out both configuration pages and the code that shows and
 * changes the setting behind each key. The page functions give the tables out by page number;
 * FindPageItem turns a typed key into an item of that page, whose key then goes to ItemValueText
 * for the text and ChangeItem for the change. Keys are not repeated across the pages, so those two
 * need no page number. No state is kept here: the settings live in the caller's record.
 */
#include "config/config_items.h"

#include <cctype>
#include <cstdio>

namespace {

// Rows 4, 8 and 12 are left free for the titles in kPage1Sections. A new item needs a case in
// ItemValueText, and one in ChangeItem too unless a box edits it.
constexpr ConfigItem kPage1Items[] = {
    {'1', 5, "Editor program:"},
    {'2', 6, "Viewer program: (or Internal)"},
    {'3', 9, "Disk logging method"},
    {'4', 10, "Log files in Disk root"},
    {'5', 13, "Number of lines"},
    {'6', 14, "Date format"},
    {'7', 15, "Time format"},
    {'8', 16, "Scroll bars"},
    {'9', 17, "Number Separator"},
    {'A', 18, "File Display"},
    {'B', 19, "Sort Method"},
    {'C', 20, "Sort Order"},
    {'D', 21, "Small File Window Access"},
};

constexpr ConfigItem kPage2Items[] = {
    {'E', 5, "Enter key invokes View"},
    {'F', 6, "Space key inverts files tag"},
    {'G', 7, "Print Headers"},
    {'H', 8, "Confirm Quit"},
    {'I', 9, "Treat \".\" as \"*.\" in filespec"},
    {'J', 10, "Display lines between filenames"},
    {'K', 11, "Tree Window Highlight Bar"},
    {'L', 12, "Prune Confirmation"},
    {'M', 13, "Filespec < & > include specified date"},
    {'N', 14, "Skip Alt-Copy/Move sorting by Path"},
    {'O', 15, "Brief eXecute command headings"},
    {'P', 16, "Hide System/Hidden Directories"},
    {'Q', 17, "Leading '@' omits command from history"},
};

constexpr ConfigSection kPage1Sections[] = {
    {4, "Directories"}, {8, "Disk logging"}, {12, "Display"}};
constexpr ConfigSection kPage2Sections[] = {{4, "Misc."}};

constexpr const char* kLogMethodNames[] = {"root only", "tree only", "full disk"};
// The position in the table is the value stored in the record. Names are padded to one width, here
// 10, because DrawConfigValues writes over the old value without clearing it: a bare "dd-mm-yy"
// would leave the last two letters of "dd-mm-yyyy" standing.
constexpr const char* kDateFormatNames[] = {"dd-mm-yy  ", "mm-dd-yy  ", "yy-mm-dd  ",
                                            "dd-mm-yyyy", "mm-dd-yyyy", "yyyy-mm-dd"};
constexpr const char* kSortMethodNames[] = {"Name", "Extension", "Date", "Size", "Unsorted"};
constexpr const char* kPruneNames[] = {"PRUNE         ", "Directory name", "Y             "};

const char* YesNo(uint8_t flag) {
    return flag ? "Yes" : "No ";
}

// The index into a table of names; the reader keeps values in range, this keeps a record
// set up by hand from reading past the table.
template <size_t N>
const char* NameOf(const char* const (&names)[N], unsigned value) {
    // With three names, values 0 to 2 pick their own and 3 or more shows the first.
    return names[value < N ? value : 0];
}

// A nonzero flag counts as on whatever its value, so 5 becomes 0 and the next call gives 1.
uint8_t Toggled(uint8_t flag) {
    return flag ? 0 : 1;
}

// Finds the current count and takes the next, wrapping from the last to the first. A count that
// isn't in the table falls out of the loop and is replaced by the first.
uint16_t NextLineCount(uint16_t lines) {
    const size_t count = std::size(kScreenLineCounts);
    for (size_t i = 0; i < count; ++i) {
        if (kScreenLineCounts[i] == lines) return kScreenLineCounts[(i + 1) % count];
    }
    return kScreenLineCounts[0];
}

}  // namespace

// A page other than 2 gives page 1. The span points at a constant table with static storage, so it
// stays valid after the call.
std::span<const ConfigItem> PageItems(int page) {
    if (page == 2) return kPage2Items;
    return kPage1Items;
}

std::span<const ConfigSection> PageSections(int page) {
    if (page == 2) return kPage2Sections;
    return kPage1Sections;
}

// Labels start in column 9, so the longest ones end in column 37 on page 1 and 46 on page 2, short
// of the values.
int PageValueColumn(int page) {
    return page == 2 ? 50 : 40;
}

const ConfigItem* FindPageItem(int page, int key) {
    // Extended keys start at 0x100 and would lose their high bits in the cast: 0x141 would pass
    // for 'A'. The range test also keeps toupper within the values it accepts.
    if (key <= 0 || key > 0x7F) return nullptr;
    const char upper = static_cast<char>(std::toupper(key));
    // Only the given page is searched: 'e' finds item E on page 2 and nothing on page 1.
    for (const ConfigItem& item : PageItems(page)) {
        if (item.key == upper) return &item;
    }
    return nullptr;
}

std::string ItemValueText(const SettingsRecord& r, char itemKey) {
    char text[96];
    switch (itemKey) {
        case '1':
            return ProgramFieldText(r.editor);
        case '2':
            return ProgramFieldText(r.viewer);
        case '3':
            std::snprintf(text, sizeof text, "(%s)", NameOf(kLogMethodNames, r.logMethod));
            return text;
        case '4':
            // The record holds the negative, so a zero flag shows YES.
            return r.noLogFilesInRoot ? "NO " : "YES";
        case '5':
            return std::to_string(r.screenLines);
        case '6':
            return NameOf(kDateFormatNames, r.dateFormat);
        case '7':
            return r.twelveHourClock ? "11:14 pm" : "23:14   ";
        case '8':
            return std::string(1, static_cast<char>(r.scrollBarChar));
        case '9':
            return std::string(1, r.numberSeparator);
        case 'A':
            if (r.fileDisplay == kFileDisplayLongNames) return "Longnames";
            std::snprintf(text, sizeof text, "%d Columns", r.fileDisplay);
            return text;
        case 'B':
            // Pads to 9, the length of "Extension", as the names in this table have no padding of
            // their own.
            std::snprintf(text, sizeof text, "%-9s", NameOf(kSortMethodNames, r.sortMethod));
            return text;
        case 'C':
            return r.sortDescending ? "Descending" : "Ascending ";
        case 'D':
            return r.smallFileWindowSelectable ? "Selectable" : "Bypassed  ";
        case 'E':
            return YesNo(r.enterInvokesView);
        case 'F':
            return YesNo(r.spaceInvertsTag);
        case 'G':
            return r.printHeaders ? "ON " : "OFF";
        case 'H':
            return YesNo(r.confirmQuit);
        case 'I':
            return YesNo(r.dotMeansStarDot);
        case 'J':
            return YesNo(r.linesBetweenNames);
        case 'K':
            return r.fixedHighlightBar ? "FIXED    " : "SCROLLING ";
        case 'L':
            return NameOf(kPruneNames, r.pruneConfirmation);
        case 'M':
            return YesNo(r.filespecDatesInclusive);
        case 'N':
            return YesNo(r.skipAltCopySortByPath);
        case 'O':
            return YesNo(r.briefExecuteHeadings);
        case 'P':
            return YesNo(r.hideSystemHiddenDirs);
        case 'Q':
            return YesNo(r.atOmitsFromHistory);
    }
    return {};
}

void ChangeItem(SettingsRecord& r, char itemKey) {
    switch (itemKey) {
        case '3':
            // The remainder wraps the last method back to 0; the date format, sort method and
            // prune steps work the same way.
            r.logMethod = static_cast<uint16_t>((r.logMethod + 1) % kSettingsLogMethodCount);
            break;
        case '4':
            r.noLogFilesInRoot = Toggled(r.noLogFilesInRoot);
            break;
        case '5':
            r.screenLines = NextLineCount(r.screenLines);
            break;
        case '6':
            r.dateFormat = static_cast<uint16_t>((r.dateFormat + 1) % kDateFormatCount);
            break;
        case '7':
            r.twelveHourClock = Toggled(r.twelveHourClock);
            break;
        case '8':
            // A character that is neither of the two becomes the shaded one; likewise, a separator
            // other than a comma turns into a comma.
            r.scrollBarChar =
                r.scrollBarChar == kScrollBarShaded ? kScrollBarLine : kScrollBarShaded;
            break;
        case '9':
            r.numberSeparator = r.numberSeparator == ',' ? '.' : ',';
            break;
        case 'A':
            // Counts down one column at a time. Long names, or a value above the maximum, goes to
            // kFileDisplayMaxColumns.
            r.fileDisplay =
                r.fileDisplay == kFileDisplayLongNames || r.fileDisplay > kFileDisplayMaxColumns
                    ? kFileDisplayMaxColumns
                    : static_cast<uint16_t>(r.fileDisplay - 1);
            break;
        case 'B':
            r.sortMethod = static_cast<uint16_t>((r.sortMethod + 1) % kSortMethodCount);
            break;
        case 'C':
            r.sortDescending = r.sortDescending ? 0 : 1;
            break;
        case 'D':
            r.smallFileWindowSelectable = Toggled(r.smallFileWindowSelectable);
            break;
        case 'E':
            r.enterInvokesView = Toggled(r.enterInvokesView);
            break;
        case 'F':
            r.spaceInvertsTag = Toggled(r.spaceInvertsTag);
            break;
        case 'G':
            r.printHeaders = Toggled(r.printHeaders);
            break;
        case 'H':
            r.confirmQuit = Toggled(r.confirmQuit);
            break;
        case 'I':
            r.dotMeansStarDot = Toggled(r.dotMeansStarDot);
            break;
        case 'J':
            r.linesBetweenNames = Toggled(r.linesBetweenNames);
            break;
        case 'K':
            r.fixedHighlightBar = Toggled(r.fixedHighlightBar);
            break;
        case 'L':
            r.pruneConfirmation =
                static_cast<uint8_t>((r.pruneConfirmation + 1) % kPruneConfirmCount);
            break;
        case 'M':
            r.filespecDatesInclusive = Toggled(r.filespecDatesInclusive);
            break;
        case 'N':
            r.skipAltCopySortByPath = Toggled(r.skipAltCopySortByPath);
            break;
        case 'O':
            r.briefExecuteHeadings = Toggled(r.briefExecuteHeadings);
            break;
        case 'P':
            r.hideSystemHiddenDirs = Toggled(r.hideSystemHiddenDirs);
            break;
        case 'Q':
            r.atOmitsFromHistory = Toggled(r.atOmitsFromHistory);
            break;
    }
}
