#pragma once
// The About box: the program's name and version in a framed box in the middle of the screen,
// until a key is pressed.

#include <cstdint>

// The fixed colour of the box, frame and text: bright white on red.
constexpr uint8_t kAboutColour = 0x4F;

// Saves the screen, draws the box, drops the keys typed ahead, waits for one key (which is
// discarded) and restores the screen. Returns 0.
int ShowAbout();
