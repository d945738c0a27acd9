/*
 * Reads one key in prompt mode, passing over shift reports, and folds character and scan code into
 * one KeyCode.
 */
#include "config/config_keys.h"

#include "platform/terminal.h"

KeyCode ReadConfigKey() {
    TerminalBackend& terminal = Terminal();
    terminal.SetKeyboardMode(KeyboardMode::kPrompt);
    KeyRecord key;
    do {
        terminal.ReadKeyRecord(key, true);
    } while (IsShiftReport(key));
    if (key.ch == 0 || key.ch == kCharExtended) return kKeyExtendedBase + key.scan;
    return key.ch;
}
