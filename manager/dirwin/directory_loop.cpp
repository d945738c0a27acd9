/*
 * Reads command keys until a quit key is confirmed and returns which kind of quit it was; a
 * declined quit goes on silently, and other keys only beep.
 */
#include "manager/dirwin/directory_loop.h"

#include "manager/startup/confirm_quit.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

DirectoryLoopResult RunDirectoryLoop() {
    for (;;) {
        KeyCode key = ReadCommandKey();
        if (key == 0) continue;  // a shift report: the bar was switched
        if (key == 'q' || key == 'Q') {
            if (ConfirmQuit()) return DirectoryLoopResult::kQuit;
            continue;
        }
        if (key == kKeyAltQ) {
            if (ConfirmQuit()) return DirectoryLoopResult::kQuitWithDirectory;
            continue;
        }
        Beep();
    }
}
