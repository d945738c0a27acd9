/*
 * Works out where the scroll-position mark of a tree or file window goes and paints it over the
 * track. A window first gets a ScrollMarkPlace for its column, colour and pane, then hands it to
 * DrawScrollMark, which asks ScrollMarkPosition for the row and character. The characters and the
 * last row drawn for each variant and pane live in gScreen, so a new mark can replace the old one
 * without redrawing the track.
 */
#include "screen/scroll_marks.h"

#include <algorithm>

#include "screen/screen.h"

namespace {

constexpr int kTreeTrackFirstRow = 3;
constexpr int kTreeColumn = 2;
constexpr int kTreeSplitColumn = 42;
constexpr int kFileColumn = 0;
constexpr int kFileSplitColumn = 40;
constexpr int kFileFirstRow = 2;
constexpr int kWideFileDisplay = 4;

uint8_t MarkByte(ScrollMarkChar mark) {
    switch (mark) {
        case ScrollMarkChar::kTrack:
            return gScreen.scrollTrack;
        case ScrollMarkChar::kTop:
            return gScreen.scrollTop;
        case ScrollMarkChar::kMiddle:
            return gScreen.scrollMiddle;
        case ScrollMarkChar::kBottom:
            return gScreen.scrollBottom;
    }
    return gScreen.scrollTrack;
}

}  // namespace

void SetScrollBarChars(uint8_t track, uint8_t top, uint8_t middle, uint8_t bottom) {
    gScreen.scrollTrack = track;
    gScreen.scrollTop = top;
    gScreen.scrollMiddle = middle;
    gScreen.scrollBottom = bottom;
}

ScrollMarkPlace TreeScrollMarkPlace(bool split, bool firstPaneCurrent, uint8_t barColour,
                                    int pane) {
    ScrollMarkPlace place;
    place.column = (split && firstPaneCurrent) ? kTreeSplitColumn : kTreeColumn;
    // The tree variant of ScrollMarkPosition ignores firstRow and uses the same constant itself,
    // so both must change together.
    place.firstRow = kTreeTrackFirstRow;
    place.attr = barColour;
    place.pane = pane;
    return place;
}

ScrollMarkPlace FileScrollMarkPlace(bool split, bool secondPaneCurrent, int fileDisplayFormat,
                                    bool dirOrArcDirContext, bool smallFileWindow,
                                    int enlargedFirstRow, uint8_t framesColour, int pane) {
    ScrollMarkPlace place;
    place.column = (split && secondPaneCurrent && fileDisplayFormat != kWideFileDisplay)
                       ? kFileSplitColumn
                       : kFileColumn;
    place.firstRow = (dirOrArcDirContext || !smallFileWindow) ? kFileFirstRow : enlargedFirstRow;
    place.attr = framesColour;
    place.pane = pane;
    return place;
}

ScrollMarkSpot ScrollMarkPosition(ScrollMarkVariant variant, int position, int lastPosition,
                                  int extent, int firstRow) {
    int p = position;
    // A negative last position counts as a single entry. With n = 0 the position becomes 0 too,
    // and the p == 0 test below, which comes first, gives the top mark before any division.
    int n = std::max(lastPosition, 0);
    if (p < 0) p = 0;
    if (p > n) p = n;
    ScrollMarkSpot spot;
    if (variant == ScrollMarkVariant::kTree) {
        int r = extent;
        if (p == 0) return {kTreeTrackFirstRow, ScrollMarkChar::kTop};
        if (p == n) return {r, ScrollMarkChar::kBottom};
        // Here 0 < p < n, so the divisor is at least 100. With r = 22, n = 10, p = 4 this is 2000
        // / 200 + 1 = row 11; p = 9 gives row 21, one above the bottom mark. Small results, such
        // as row 1 for p = 1 of 1000, are raised to the first track row.
        int row = (100 * r - 200) / (100 * n / (p + 1)) + 1;
        return {std::max(row, kTreeTrackFirstRow), ScrollMarkChar::kMiddle};
    }
    int t = firstRow;
    int r = extent;
    if (p == 0) return {t, ScrollMarkChar::kTop};
    if (p == n) return {t + r - 1, ScrollMarkChar::kBottom};
    // With t = 2, r = 20, n = 10, p = 4 this is 2 + 2000 / 200 = row 12. For p = 9 it gives 22,
    // past the last track row 21, so the next line holds the mark there and shows the bottom
    // character.
    int row = t + 100 * r / (100 * n / (p + 1));
    if (row >= t + r - 1) return {t + r - 1, ScrollMarkChar::kBottom};
    return {row, ScrollMarkChar::kMiddle};
}

void DrawScrollMark(ScrollMarkVariant variant, int position, int lastPosition, int extent,
                    const ScrollMarkPlace& place) {
    ScreenOutputLock lock;
    int pane = std::clamp(place.pane, 0, 1);
    // A reference, so the assignment at the end updates gScreen for the next call. The clamp above
    // keeps the index inside the two panes.
    int& remembered = gScreen.scrollMarkRow[static_cast<int>(variant)][pane];
    // Row 0 means no mark was drawn yet for this pane (no track row is ever row 0).
    if (remembered > 0) FillCells(remembered, place.column, 1, gScreen.scrollTrack, place.attr);
    ScrollMarkSpot spot =
        ScrollMarkPosition(variant, position, lastPosition, extent, place.firstRow);
    FillCells(spot.row, place.column, 1, MarkByte(spot.mark), place.attr);
    remembered = spot.row;
}

// Leaves the remembered mark rows alone: the next DrawScrollMark still writes a track character at
// the old row first.
void DrawScrollTrack(int firstRow, int column, int endRow, uint8_t attr) {
    ScreenOutputLock lock;
    for (int row = firstRow; row < endRow; ++row)
        FillCells(row, column, 1, gScreen.scrollTrack, attr);
}
