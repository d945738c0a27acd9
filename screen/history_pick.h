#pragma once
// The history pick window: the entries of one class in a box above the command area, newest
// at the bottom, with keys to choose, lock and delete entries.

#include <optional>
#include <string>
#include <vector>

#include "screen/key_codes.h"

// The attributes of the window (its frame and its entries).
constexpr uint8_t kPickFrameAttr = 0x31;
constexpr uint8_t kPickEntryAttr = 0x3E;

struct PickGeometry {
    int top;         // row of the top border
    int left;        // column of the left border
    int entryRows;   // H: rows of entries between the borders
    int entryWidth;  // W: cells of an entry row (lock marker and text)
};
PickGeometry PickWindowGeometry(int fieldColumn, int historyClass, int lineCount);
// The same for a list `width` wide that is no history class.
PickGeometry PickWindowGeometryFor(int fieldColumn, int width, int lineCount);

// List 22: the drive list of the log prompt, 33 wide, the box's left edge at column 30.
constexpr int kDriveListWidth = 33;
constexpr int kDriveListFieldColumn = 32;

// F3: the newest entry's text. Up or Down: the pick window (its left edge two columns left of
// fieldColumn) and the chosen entry's text; an empty text for the empty slot. None when the
// list is empty (F3) or the window is left with Esc.
std::optional<std::string> PickHistory(int fieldColumn, int historyClass, KeyCode key);
// The same window over lines made on the spot (oldest last, as a history list holds them) for
// a field at `fieldColumn`, `width` wide: the chosen line, an empty text for the empty slot,
// none on Esc or when there are no lines. Locks and deletions last only while it is open.
std::optional<std::string> PickFromLines(const std::vector<std::string>& lines, int width,
                                         int fieldColumn, KeyCode key);
