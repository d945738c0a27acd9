/*
 * Draws a fixed text box over the middle of the screen and waits for a key, with the old screen
 * contents saved before and put back afterwards. ShowAbout builds the rows as full-width strings,
 * mostly through Framed, and the version is written over a gap left in one of them. The columns
 * are constants that have to agree with each other, while the rows follow the line count.
 */
#include "manager/dirwin/about_box.h"

#include <cstdint>
#include <string>
#include <utility>

#include "manager/process/process_globals.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kLeft = 13;
constexpr int kRight = 65;
constexpr int kRowsAboveMiddle = 7;
constexpr int kRowsBelowMiddle = 5;
constexpr int kInnerWidth = kRight - kLeft - 1;  // 51
constexpr int kVersionColumn = 48;

constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD';
constexpr char kVertical = '\xBA';

std::string Framed(const std::string& inside) {
    return kVertical + inside + kVertical;
}

}  // namespace

int ShowAbout() {
    SavedScreen saved = SaveScreen();
    // With 25 lines the middle is 12, so the box takes rows 5 to 17.
    const int middle = gScreen.lineCount / 2;
    const int top = middle - kRowsAboveMiddle;
    const int bottom = middle + kRowsBelowMiddle;
    ClearBox(top, kLeft, bottom, kRight, kAboutColour);
    // 22 cells, the 7 of the title and 22 again make the inner width of 51, so another title needs
    // another rule length.
    const std::string rule(22, kHorizontal);
    const std::string blank(kInnerWidth, ' ');
    for (int row = top + 1; row < bottom; ++row) WriteText(row, kLeft, Framed(blank), kAboutColour);
    WriteText(top, kLeft, kTopLeft + rule + " About " + rule + kTopRight, kAboutColour);
    WriteText(top + 2, kLeft,
              Framed(std::string(14, ' ') + "VorlaPeak - Version" + std::string(18, ' ')),
              kAboutColour);
    // The text above ends at column 46, which leaves one blank before the version. A version text
    // reaching past column 64 would overwrite the right frame.
    WriteText(top + 2, kVersionColumn, std::string(kVersionText), kAboutColour);
    WriteText(top + 4, kLeft, Framed(" This software comes without warranty of ANY kind. "),
              kAboutColour);
    WriteText(bottom, kLeft, kBottomLeft + std::string(kInnerWidth, kHorizontal) + kBottomRight,
              kAboutColour);
    // Keys typed before the box was shown do not close it.
    FlushKeyboard();
    CloseKeyboard();
    OpenKeyboard();
    ReadKey(false, false);
    SetTextAttr(gColours.normalColour);
    RestoreScreen(std::move(saved));
    return 0;
}
