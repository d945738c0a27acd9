#pragma once
// All of the compare program's state at once.

// qdx back to the state of a fresh process: the fault injector off, the configuration
// directory resolved anew, the settings and colours at their defaults, the screen layer, the
// comparison, the display and qdx's own colours.
void ResetCompareProgramState();
