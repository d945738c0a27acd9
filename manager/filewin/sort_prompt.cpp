// The sort-criteria prompt.

#include "manager/filewin/sort_prompt.h"

#include "core/file_sort.h"
#include "screen/bar_texts.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// Shows the sort settings on the command rows and changes them key by key. AskSortCriteria writes
// straight into the shared gSort and DrawSortPrompt reads it back, so a toggle of the order or
// path shows on the next pass of the loop. The files are not sorted here: the caller acts on the
// returned 1 or 0.
constexpr int kCriterionColumn = 63;
constexpr int kOrderColumn = 22;
constexpr int kOrderValueColumn = 29;
constexpr int kPathValueColumn = 48;
// The hot cells are the first letters of the words written by DrawSortPrompt. "SORT FILE DISPLAY
// BY: " takes 22 cells, so Name starts at 22 and Ext, four letters and two spaces on, at 28. A
// change of wording moves these columns.
constexpr int kFirstLineHotColumns[] = {22, 28, 33, 46, 52};
constexpr int kSecondLineHotColumns[] = {22, 42};

const char* CriterionText(int sortBy) {
    switch (sortBy) {
        case kSortCriterionExtension:
            return "Extension)";
        case kSortCriterionDateTime:
            return "Date & Time)";
        case kSortCriterionSize:
            return "Size)";
        case kSortCriterionUnsorted:
            return "Unsorted)";
        // The criterion set by key 6 has no text of its own and shows as Name.
        default:
            return "Name)";
    }
}

void DrawSortPrompt() {
    const uint8_t frames = gColours.framesColour;
    const uint8_t hot = gColours.hotColour;
    ScreenOutputLock lock;
    ClearCommandArea();
    WriteText(gScreen.barRow1, 0, "SORT FILE DISPLAY BY: Name  Ext  Date & Time  Size  Unsorted  (",
              frames);
    WriteText(gScreen.barRow1, kCriterionColumn, CriterionText(gSort.sortBy), frames);
    WriteText(gScreen.barRow2, kOrderColumn, "Order (             Path (", frames);
    WriteText(gScreen.barRow2, kOrderValueColumn, gSort.descending ? "descending)" : "ascending) ",
              frames);
    WriteText(gScreen.barRow2, kPathValueColumn, gSort.sortPath ? "on) " : "off)", frames);
    WriteText(gScreen.barRow3, 0, "Enter sort option", frames);
    DrawHintLine(kHintOkHelpCancel);
    for (int column : kFirstLineHotColumns) RecolourCells(gScreen.barRow1, column, hot, 1);
    for (int column : kSecondLineHotColumns) RecolourCells(gScreen.barRow2, column, hot, 1);
}

}  // namespace

int AskSortCriteria() {
    // The criterion needs no saved copy: it changes only on keys that leave with 1, when nothing
    // is undone.
    const bool descending = gSort.descending;
    const bool sortPath = gSort.sortPath;
    int result = 1;
    for (;;) {
        DrawSortPrompt();
        const KeyCode key = ReadKey(false, true);
        if (key == 'O') {
            gSort.descending = !gSort.descending;
            continue;
        }
        if (key == 'P') {
            gSort.sortPath = !gSort.sortPath;
            continue;
        }
        switch (key) {
            case 'N':
                gSort.sortBy = kSortCriterionName;
                break;
            case 'E':
                gSort.sortBy = kSortCriterionExtension;
                break;
            case 'D':
                gSort.sortBy = kSortCriterionDateTime;
                break;
            case 'S':
                gSort.sortBy = kSortCriterionSize;
                break;
            case 'U':
                gSort.sortBy = kSortCriterionUnsorted;
                break;
            case '6':
                gSort.sortBy = kSortCriterionCompareNoDrive;
                break;
            case kKeyEsc:
                gSort.descending = descending;
                gSort.sortPath = sortPath;
                result = 0;
                break;
            // Any other key, Enter included, keeps the order and path toggled so far and returns 1
            // with the criterion unchanged.
            default:
                break;
        }
        break;
    }
    DrawCommandBar(gKeyboard.ModifierLatch, true);
    return result;
}
