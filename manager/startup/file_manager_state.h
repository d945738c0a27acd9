#pragma once
// All of the file manager's state at once.

// Every subsystem of vpk back to the state of a fresh process: the clock thread stopped, the
// settings and colours at their defaults, the screen layer, the model (every drive released),
// the file lists, and each window's and loop's own state. Hooks are cleared with the state
// that holds them; whoever needs them sets them again afterwards.
void ResetFileManagerState();
