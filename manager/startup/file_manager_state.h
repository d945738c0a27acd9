#pragma once
// All of the file manager's state at once.

// Every subsystem of vpk back to the state of a fresh process: the clock thread stopped, the
// fault injector off, the configuration directory resolved anew, the settings and colours at
// their defaults, the screen layer, the model (every drive released), the file lists, and each
// window's and loop's own state. The drive table is the test's own (tests/support/temp_drive.h).
// Hooks are cleared with the state that holds them; whoever needs them sets them again afterwards.
void ResetFileManagerState();
