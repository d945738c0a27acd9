#pragma once
// All of the configuration program's state at once.

// vpk_cfg back to the state of a fresh process: the fault injector off, the configuration
// directory resolved anew, the settings and colours at their defaults, the screen layer, and
// the program's pages.
void ResetConfigProgramState();
