// What the logging engine shows, drawn through the screen layer (WireFileManager points the
// engine's hooks here).

#include "manager/logui/logging_ui.h"

#include <cstdint>
#include <string>

#include "core/logging.h"
#include "core/tree.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "screen/box_chars.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr int kSpinnerColumn = 79;
constexpr int kStatisticsColumn = 67;
constexpr int kFileCountRow = 10;
constexpr int kZeroedRows[] = {10, 11, 13, 14, 20};
constexpr const char* kZeroField = "          0";
constexpr const char* kInterruptText = "Continue logging  Quit VorlaPeak  Esc Select Drive";

int SpinnerRow() {
    return gScreen.lineCount - 3;
}

// "###,###,###" with the thousands separator.
std::string GroupedNumber(uint32_t value) {
    std::string digits = std::to_string(value), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return std::string(out.size() < 11 ? 11 - out.size() : 0, ' ') + out;
}

constexpr int64_t kNever = INT64_MIN;

// What a walk last drew, and when.
struct LogScreenPace {
    bool walking = false;  // from the walk's first look at the keyboard to the spinner cleared
    int64_t lookedAt = kNever;
    int64_t spinnerAt = kNever;
    int64_t countAt = kNever;
    int spinnerPhase = -1;  // -1: none drawn in this walk
    bool countWaiting = false;
    uint32_t count = 0;
};
LogScreenPace gPace;

// Whether the work last done at `last` is due again; when it is, `last` becomes now. A clock
// that went back (a new terminal) makes it due.
bool Due(int64_t& last) {
    TerminalBackend* terminal = ActiveTerminal();
    if (!terminal) return true;
    const int64_t now = terminal->MonotonicMs();
    if (last != kNever && now >= last && now - last < kLogScreenIntervalMs) return false;
    last = now;
    return true;
}

void DrawFileCount(uint32_t count) {
    gPace.countWaiting = false;
    WriteText(kFileCountRow, kStatisticsColumn, GroupedNumber(count), gColours.normalColour);
}

}  // namespace

int PeekLogKey() {
    gPace.walking = true;
    if (!Due(gPace.lookedAt)) return 0;
    const int key = PeekKey();
    // The walk stops for the interrupt bar: the count it reached is on the screen meanwhile.
    if (key == kLogKeyEsc && gPace.countWaiting) DrawFileCount(gPace.count);
    return key;
}

void DrawLogSpinner(int phase) {
    static constexpr char kPhases[4] = {'|', '\\', static_cast<char>(kBoxHorizontal), '/'};
    if (!Due(gPace.spinnerAt)) return;
    gPace.spinnerPhase = gPace.spinnerPhase < 0 ? (phase & 3) : ((gPace.spinnerPhase + 1) & 3);
    WriteText(SpinnerRow(), kSpinnerColumn, std::string(1, kPhases[gPace.spinnerPhase]),
              gColours.normalColour);
}

void ClearLogSpinner() {
    if (gPace.countWaiting) DrawFileCount(gPace.count);
    ResetLogScreen();
    WriteText(SpinnerRow(), kSpinnerColumn, " ", gColours.normalColour);
}

void ResetLogScreen() {
    gPace = LogScreenPace();
}

int ReadLogKey() {
    return static_cast<int>(ReadKey(false, true));
}

void RedrawLogCommandBar() {
    DrawCommandBar(gKeyboard.ModifierLatch, true);
}

void ZeroLogStatistics() {
    for (int row : kZeroedRows)
        WriteText(row, kStatisticsColumn, kZeroField, gColours.normalColour);
}

void ShowLogFileCount(uint32_t count) {
    gPace.count = count;
    if (gPace.walking && !Due(gPace.countAt)) {
        gPace.countWaiting = true;
        return;
    }
    DrawFileCount(count);
}

void ClearLogStatisticsBottom() {
    ClearBox(19, 61, 20, 78, gColours.normalColour);
    if (gScreen.lineCount > 25) ClearBox(23, 61, 23, 78, gColours.normalColour);
}

void DrawLogDriveHint(bool singleDrive, bool kavro) {
    const int row = gScreen.lineCount - 1;
    if (singleDrive) {
        WriteText(row, 69, "?", gColours.hotColour);
        WriteText(row, 71, "stats   ", gColours.framesColour);
    } else {
        WriteText(row, 69, kavro ? "+/- " : "< > ", gColours.hotColour);
        WriteText(row, 73, "select", gColours.framesColour);
    }
}

int WalkDeviceErrorBox(std::string_view path, ErrorCode code) {
    // The walk offers Next (try again) and "Skip all errors", as when logging drives.
    bool savedDriveMode = gErrors.driveMode;
    gErrors.driveMode = true;
    gErrors.objectLine = std::string(path.substr(0, 38));
    int answer = DeviceErrorBox(path.empty() ? 0 : path[0], code);
    gErrors.driveMode = savedDriveMode;
    // The engine keeps "Skip all errors" per operation itself.
    gErrors.skipAll = false;
    return answer;
}

void ShowLogInterruptBar() {
    const uint8_t text = gColours.framesColour, hot = gColours.hotColour;
    ClearBox(gScreen.barRow1, 0, gScreen.barRow3, 79, text);
    WriteText(gScreen.barRow1, 1, kInterruptText, text);
    RecolourCells(gScreen.barRow1, 1, hot, 1);
    RecolourCells(gScreen.barRow1, 19, hot, 1);
    RecolourCells(gScreen.barRow1, 35, hot, 3);
    WriteText(gScreen.barRow3, 1, "Select log option", text);
    // The hint of the log prompt: "F1" in the Inactive colour, "Esc" lit.
    WriteText(gScreen.barRow3, 60, "F1 help  Esc cancel", text);
    RecolourCells(gScreen.barRow3, 60, gColours.inactiveColour, 2);
    RecolourCells(gScreen.barRow3, 69, hot, 3);
}
