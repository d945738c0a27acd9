// The device error box: drive not ready, write protected and the like, in a frame in the
// middle of the screen, with retry, cancel and (in multi-item commands) next and skip-all.

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/fs.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kBoxLeft = 19;     // the frame's left column
constexpr int kBoxInner = 40;    // cells between the frame's sides
constexpr int kTextColumn = 23;  // the choice line and the object line
// 19 + 40 - 23 = 36 cells, columns 23 to 58, which leaves one blank before the right side at
// column 60.
constexpr int kObjectWidth = kBoxLeft + kBoxInner - kTextColumn;  // up to the right side
constexpr char kFullBlock = '\xDB';
constexpr char kUpperHalf = '\xDF';
constexpr char kLowerHalf = '\xDC';

// A frame row: full blocks at both sides and `inner` (padded with blanks) between them.
std::string FrameRow(std::string_view inner, char fill = ' ') {
    std::string row(1, kFullBlock);
    row += inner.substr(0, kBoxInner);
    // The min keeps the subtraction from wrapping below zero for a long text, so a row is 42 cells
    // wide whatever is passed.
    row.append(kBoxInner - std::min<size_t>(inner.size(), kBoxInner), fill);
    row += kFullBlock;
    return row;
}

struct Choice {
    std::string_view text;
    // Screen columns, not offsets into the text; -1 marks an unused place. The text starts at
    // column 23 and "Press:  " takes 8 cells, so the first choice is at 31. A changed wording
    // needs new columns here.
    int litColumns[3];
};

void DrawChoices(uint8_t frames, uint8_t normal) {
    Choice line;
    if (gErrors.driveMode) {
        line = {"Press:  Next drive  Retry", {31, 43, -1}};
    } else if (gErrors.fileMode) {
        line = {"Press:  Cancel, Retry, Next file", {31, 39, 46}};
    } else {
        line = {"Press:  Cancel or Retry", {31, 41, -1}};
    }
    WriteText(13, kTextColumn, line.text, frames);
    for (int column : line.litColumns) {
        if (column >= 0) RecolourCells(13, column, normal, 1);
    }
    if (gErrors.driveMode || gErrors.fileMode) {
        WriteText(14, 31, "Skip all errors", frames);
        RecolourCells(14, 31, normal, 1);
    }
}

void DrawBox(char drive, ErrorCode code) {
    const uint8_t frames = gColours.framesColour;
    const uint8_t normal = gColours.normalColour;
    ScreenOutputLock lock;
    // A margin around the frame: one row above and below rows 7 to 15, two columns either side of
    // columns 19 to 60.
    ClearBox(6, 17, 16, 62, gColours.barColour);
    ClearBox(8, 20, 14, 59, normal);
    WriteText(7, kBoxLeft, FrameRow("", kUpperHalf), normal);
    WriteText(9, kBoxLeft, FrameRow("  Device:  Disk drive  :"), normal);
    WriteText(11, kBoxLeft, FrameRow("   Error:"), normal);
    WriteText(13, kBoxLeft, FrameRow(""), normal);
    WriteText(15, kBoxLeft, FrameRow("", kLowerHalf), normal);
    // The even rows need only their side blocks, as the ClearBox above has already blanked the
    // cells between them.
    for (int row : {8, 10, 12, 14}) {
        WriteText(row, kBoxLeft, std::string_view(&kFullBlock, 1), normal);
        WriteText(row, kBoxLeft + kBoxInner + 1, std::string_view(&kFullBlock, 1), normal);
    }
    const char letter = drive != 0 ? drive : QueryCurrentDisk();
    // Column 42 is the second blank after "Disk drive" in the row written above, so the letter
    // lands directly before the colon.
    WriteText(9, 42, std::string(1, letter), normal);
    RecolourCells(9, 22, frames, 7);
    RecolourCells(11, 23, frames, 6);
    DrawChoices(frames, normal);
    if (!gErrors.objectLine.empty()) {
        WriteTextUtf8(12, kTextColumn, CutText(gErrors.objectLine, kObjectWidth), normal);
    }
    char text[64];
    // The text is a string_view, which need not end in a NUL; the temporary string supplies one
    // for "%s" and lives until the call is done.
    std::snprintf(text, sizeof text, "%s [%u]", std::string(DeviceErrorText(code)).c_str(),
                  static_cast<unsigned>(code));
    WriteText(11, 31, text, normal);
}

}  // namespace

int DeviceErrorBox(char drive, ErrorCode code) {
    // After S in file mode only the same code is skipped: with 21 skipped, another 21 returns at
    // once but 19 opens the box. Outside file mode every code is skipped until the state is reset.
    if (gErrors.skipAll && (!gErrors.fileMode || code == gErrors.skippedCode)) {
        // Cleared on this path as well, or the object would turn up in a later, unrelated box.
        gErrors.objectLine.clear();
        return kAnswerSkip;
    }
    SavedScreen saved = SaveScreen();
    DrawBox(drive, code);
    const bool multi = gErrors.driveMode || gErrors.fileMode;
    Beep();
    KeyCode key = kKeyNone;
    for (;;) {
        key = ReadKey(false, true);
        if (key == kKeyEsc || key == 'C' || key == 'R') break;
        // N and S count only when DrawChoices has offered them; otherwise the loop keeps waiting.
        if (multi && (key == 'N' || key == 'S')) break;
    }
    RestoreScreen(std::move(saved));
    gErrors.objectLine.clear();
    switch (key) {
        case 'R':
            return kAnswerRetry;
        case 'N':
            return kAnswerNext;
        case 'S':
            gErrors.skipAll = true;
            // Kept for the test at the top, which compares later codes with this one in file mode.
            gErrors.skippedCode = code;
            return kAnswerSkip;
        default:
            return kAnswerCancel;
    }
}
