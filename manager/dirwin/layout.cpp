/*
 * Turns a line count into the row numbers of the main screen by picking a table row and deriving
 * the other values from it.
 */
#include "manager/dirwin/layout.h"

namespace {

struct LayoutRow {
    int lines, smallWindowTop, smallWindowLast;
};
constexpr LayoutRow kLayouts[] = {
    {25, 17, 20}, {34, 26, 29}, {43, 31, 38}, {50, 38, 45}, {60, 40, 55},
};

}  // namespace

ScreenLayout LayoutForLines(int lines) {
    LayoutRow chosen = kLayouts[0];
    for (const LayoutRow& row : kLayouts) {
        // The table must stay in ascending order because the last fitting row wins: 48 lines end
        // with the row for 43.
        if (row.lines <= lines) chosen = row;
    }
    ScreenLayout layout;
    layout.lines = chosen.lines;
    layout.smallWindowTop = chosen.smallWindowTop;
    layout.smallWindowLast = chosen.smallWindowLast;
    layout.smallWindowRows = chosen.smallWindowLast - chosen.smallWindowTop + 1;
    // For 25 lines this is 17 - 1 - 2 = 14 rows, screen rows 2 to 15, with the divider on row 16.
    layout.treeRows = chosen.smallWindowTop - 1 - kFirstTreeRow;
    layout.lastHighlightRow = chosen.smallWindowTop - 4;
    return layout;
}
