// vpk_cfg: edits the settings file VORPAK.INI. Exit code 13 after saving, 27 without.

#include "config/config_keys.h"
#include "config/config_pages.h"
#include "platform/terminal.h"
#include "screen/screen.h"

int main() {
    constexpr int kConfigScreenLines = 25;
    InitScreen(kConfigScreenLines);
    SetCursorShape(kCursorHidden);
    Terminal().OpenKeyboard();
    const int exitCode = RunConfigProgram();
    ResetScreen();
    Terminal().CloseKeyboard();
    CloseScreen();
    return exitCode;
}
