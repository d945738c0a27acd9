#pragma once
// The scroll-position mark of the tree and file windows and the track it runs on.

#include <cstdint>

enum class ScrollMarkVariant : int { kTree = 0, kFile = 1 };

// Which of the four scroll-bar characters a mark uses.
enum class ScrollMarkChar : int { kTrack, kTop, kMiddle, kBottom };

// The scroll-bar characters from the settings: the line set (0xB3, 0x12, 0x19, 0x18) or the
// shade set (0xB0, 0xB2, 0xB2, 0xB2): track, top, middle, bottom.
void SetScrollBarChars(uint8_t track, uint8_t top, uint8_t middle, uint8_t bottom);

// Where a mark goes, worked out by the window that draws it.
struct ScrollMarkPlace {
    int column = 0;
    int firstRow = 0;  // file variant: the first track row T (the tree variant starts at 3)
    uint8_t attr = 0;
    int pane = 0;  // 0 or 1: the remembered row is kept per pane
};

// Tree window: column 2, or 42 when the screen is split and the first pane is current; the
// Bar colour.
ScrollMarkPlace TreeScrollMarkPlace(bool split, bool firstPaneCurrent, uint8_t barColour, int pane);
// File window: column 0, or 40 when split, the second pane is current and the file display
// format is not 4; first row 2 in the directory and archive-directory contexts or when the
// pane is not the small file window, else the first row of the enlarged file window; the
// Frames colour.
ScrollMarkPlace FileScrollMarkPlace(bool split, bool secondPaneCurrent, int fileDisplayFormat,
                                    bool dirOrArcDirContext, bool smallFileWindow,
                                    int enlargedFirstRow, uint8_t framesColour, int pane);

struct ScrollMarkSpot {
    int row = 0;
    ScrollMarkChar mark = ScrollMarkChar::kTop;
};
// The row and character of the mark for position p of 0..n. Tree variant: extent = last row
// of the track (first row 3); file variant: extent = number of track rows from firstRow.
ScrollMarkSpot ScrollMarkPosition(ScrollMarkVariant variant, int position, int lastPosition,
                                  int extent, int firstRow);

// Writes the track character over the pane's previous mark (when there was one), then the
// mark, and remembers its row for the pane.
void DrawScrollMark(ScrollMarkVariant variant, int position, int lastPosition, int extent,
                    const ScrollMarkPlace& place);
// The track character in rows firstRow up to, not including, endRow.
void DrawScrollTrack(int firstRow, int column, int endRow, uint8_t attr);
