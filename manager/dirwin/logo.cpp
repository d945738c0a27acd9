// The logo panel in the tree area: the program's name in block letters, shown at start-up
// and while a drive is logged.

#include <string>

#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "screen/box_chars.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// Letter art: '#' a full block, '^' an upper half block, '_' a lower half block.
constexpr int kArtRows = 7;
// The strings are 40 characters wide and start at column 8, so the word ends at column 47, inside
// the 57 text columns of the tree.
constexpr const char* kVorla[kArtRows] = {
    "##   ##  _####_  #####_  ##       _##_  ", "##   ## ##    ## ##   ## ##      ##  ## ",
    "##   ## ##    ## ##   ## ##     ##    ##", "^## ##^ ##    ## #####^  ##     ########",
    " ##_##  ##    ## ##  ##  ##     ##    ##", "  ###   ##    ## ##   ## ##     ##    ##",
    "   ^     ^####^  ##   ## ####### ##    #",
};
constexpr const char* kPeak[kArtRows] = {
    "#####_  #######   _##_   ##   ##", "##   ## ##       ##  ##  ##  ## ",
    "##   ## ##      ##    ## ## ##  ", "#####^  #####   ######## ####   ",
    "##      ##      ##    ## ## ##  ", "##      ##      ##    ## ##  ## ",
    "##      ####### ##    ## ##   ##",
};
constexpr int kVorlaColumn = 8;
constexpr int kPeakColumn = 14;
constexpr int kVersionLabelColumn = 24;
constexpr int kVersionColumn = 33;
constexpr int kNoticeColumn = 14;
constexpr char kNotice[] = "a keyboard file manager for the terminal";

// Turns each mark into one code page 437 byte, so a row keeps its width in cells. Characters other
// than the three marks become blanks.
std::string ArtRow(const char* art) {
    std::string row;
    for (const char* p = art; *p; ++p) {
        switch (*p) {
            case '#':
                row += static_cast<char>(0xDB);
                break;
            case '^':
                row += static_cast<char>(0xDF);
                break;
            case '_':
                row += static_cast<char>(0xDC);
                break;
            default:
                row += ' ';
        }
    }
    return row;
}

}  // namespace

void DrawLogo() {
    ScreenOutputLock lock;
    const int lines = gScreen.lineCount;
    const uint8_t hot = gColours.hotColour;
    const uint8_t frames = gColours.framesColour;
    const ScreenLayout layout = LayoutForLines(lines);
    // The clearing runs down to the row above the bottom frame and so wipes the inner part of the
    // divider as well. The next two writes replace the divider's end pieces at both edges, which
    // lets the panel look like one undivided area.
    ClearBox(kFirstTreeRow, 1, lines - 5, TreeTextWidth(), hot);
    WriteText(layout.dividerRow(), 0, std::string(1, static_cast<char>(0xB0)), frames);
    WriteText(layout.dividerRow(), kStatsPanelColumn, Cp437Run(kBoxVertical), frames);
    // Columns 19 to 41 of the bottom frame become a plain line again, which removes the junctions
    // DrawColumnLines can leave at 19, 29 and 38.
    WriteText(lines - 4, 19, Cp437Run(kBoxHorizontal, 23), frames);
    // The offset moves the logo down on taller screens. With 25 lines it is 1: the words take rows
    // 3 to 9 and 11 to 17, the version row 19 and the notice row 20, the last row above the frame,
    // so there is no room for a larger offset.
    const int l = lines <= 25 ? 1 : lines <= 43 ? 4 : 8;
    for (int i = 0; i < kArtRows; ++i) {
        WriteText(l + 2 + i, kVorlaColumn, ArtRow(kVorla[i]), hot);
        WriteText(l + 10 + i, kPeakColumn, ArtRow(kPeak[i]), hot);
    }
    WriteText(l + 18, kVersionLabelColumn, "Version:", hot);
    WriteText(l + 18, kVersionColumn, std::string(kVersionText), hot);
    WriteText(l + 19, kNoticeColumn, kNotice, hot);
}
