// vpk_termtest: a small program of the screen and keyboard layer for the end-to-end tests.
// It draws a coloured frame with box characters, then shows the code of every key it reads:
//   vpk_termtest [lines]
// Keys: q quits (exit 0), c crashes (SIGSEGV), p reads one key with the prompt reader.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "screen/keyboard.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t kFrame = 0x1B;
constexpr uint8_t kRedOnWhite = 0x74;
constexpr uint8_t kBar = 0x70;

std::string Hex(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%03X", value);
    return text;
}

void DrawBar(KeyModifier modifier, bool) {
    const char* names[] = {"BAR NONE", "BAR CTRL", "BAR ALT "};
    WriteText(gScreen.barRow1, 0, names[int(modifier)], kBar);
}

void DrawFrame() {
    ClearBox(0, 0, gScreen.lineCount - 1, 79, kFrame);
    std::string top = "\xDA" + std::string(30, '\xC4') + "\xBF";
    std::string bottom = "\xC0" + std::string(30, '\xC4') + "\xD9";
    WriteText(1, 0, top, kFrame);
    for (int row = 2; row <= 5; ++row) {
        WriteText(row, 0, "\xB3", kFrame);
        WriteText(row, 31, "\xB3", kFrame);
    }
    WriteText(6, 0, bottom, kFrame);
    WriteText(2, 2, "LINES " + std::to_string(gScreen.lineCount), kFrame);
    WriteText(3, 2, "RED ON WHITE", kRedOnWhite);
    WriteTextUtf8(4, 2, "Größe.txt", kFrame);
    WriteText(5, 2, "PID " + std::to_string(getpid()), kFrame);
    WriteText(5, 20, "\xB0\xB1\xB2\x18\x19", kFrame);
    WriteText(gScreen.barRow3, 0, "BAR3", kBar);
    WriteText(8, 0, "READY", kFrame);
}

}  // namespace

int main(int argc, char** argv) {
    int lines = argc > 1 ? std::atoi(argv[1]) : 25;
    InitScreen(lines);
    SetCursorShape(kCursorHidden);
    OpenKeyboard();
    SetDrawBarHook(DrawBar);
    DrawFrame();
    std::string history;
    for (;;) {
        KeyCode key = ReadCommandKey();
        if (key == 0) continue;
        if (key == 'q') break;
        if (key == 'c') std::raise(SIGSEGV);
        if (key == 'p') {
            WriteText(9, 0, "PROMPT?    ", kFrame);
            KeyCode answer = ReadKey(true, false);
            WriteText(9, 0, "PROMPT " + Hex(answer), kFrame);
            continue;
        }
        WriteText(8, 0, "KEY " + Hex(key) + " ", kFrame);
        history += Hex(key) + " ";
        if (history.size() > 76) history.erase(0, 4);
        WriteText(10, 0, history, kFrame);
    }
    ResetScreen();
    CloseKeyboard();
    CloseScreen();
    return 0;
}
