/*
 * Shows a boxed pick list just above the bottom three screen lines and returns the line the user
 * settles on. Entry 0 sits on the bottom row and later entries go upward, so the up key moves to
 * larger indexes. The selection is the sum of a scroll offset and a row counted from the bottom,
 * and the loop redraws all rows from these two before it reads a key. The screen is saved before
 * the box is drawn and put back on Enter and Esc alike.
 */
#include "manager/dirloop/drive_list.h"

#include <algorithm>

#include "screen/box_chars.h"
#include "screen/history_pick.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

std::string Fitted(const std::string& text, int width) {
    std::string out = text.substr(0, static_cast<size_t>(width));
    out.resize(static_cast<size_t>(width), ' ');
    return out;
}

}  // namespace

std::optional<std::string> PickFromList(const std::vector<std::string>& lines, int width,
                                        int leftColumn) {
    if (lines.empty()) return std::nullopt;
    const int count = static_cast<int>(lines.size());
    // With 25 lines and 40 entries, rows is 16, top is 4 and the lower frame falls on row 21. As
    // rows never exceeds count, no row of the box is left without an entry.
    const int rows = std::min({gScreen.lineCount - 9, 32, count});
    const int top = gScreen.lineCount - 3 - rows - 2;
    const int left = std::min(leftColumn, kScreenColumns - 2 - width);
    SavedScreen saved = SaveScreen();
    // The frame.
    WriteText(top, left, BoxLine(kBoxTopLeft, width, kBoxTopRight), kPickFrameAttr);
    WriteText(top + rows + 1, left, BoxLine(kBoxBottomLeft, width, kBoxBottomRight),
              kPickFrameAttr);
    for (int r = 1; r <= rows; ++r) {
        WriteText(top + r, left, Cp437Run(kBoxVertical), kPickFrameAttr);
        WriteText(top + r, left + width + 1, Cp437Run(kBoxVertical), kPickFrameAttr);
    }
    int first = 0;     // the line shown on the bottom row
    int selected = 0;  // a row from the bottom
    std::optional<std::string> result;
    for (;;) {
        for (int r = 0; r < rows; ++r) {
            int index = first + r;
            int row = top + rows - r;
            std::string text = index < count ? Fitted(lines[static_cast<size_t>(index)], width)
                                             : std::string(static_cast<size_t>(width), ' ');
            WriteTextUtf8(row, left + 1, text, r == selected ? gColours.barColour : kPickEntryAttr);
        }
        KeyCode key = ReadKey(false, false);
        if (key == kKeyUp) {
            // The bar climbs first; once it is on the top row, the list scrolls under it until the
            // last entry shows.
            if (selected < rows - 1 && first + selected + 1 < count) {
                ++selected;
            } else if (first + rows < count) {
                ++first;
            }
        } else if (key == kKeyDown) {
            if (selected > 0) {
                --selected;
            } else if (first > 0) {
                --first;
            }
        } else if (key == kKeyHome || key == kKeyPgUp) {
            first = std::max(0, count - rows);
            selected = std::min(rows, count) - 1;
        } else if (key == kKeyEnd || key == kKeyPgDn) {
            first = 0;
            selected = 0;
        } else if (key == kKeyEnter) {
            result = lines[static_cast<size_t>(first + selected)];
            break;
        } else if (key == kKeyEsc) {
            break;
        }
    }
    RestoreScreen(std::move(saved));
    return result;
}
