#pragma once
// The seven colour slots of qdx, the file qdx.ini that keeps them, their derivation from the
// file manager's settings record, and the colour setup screen.

#include <cstdint>
#include <string>

enum ColourSlot : int {
    kSlotBase = 0,         // text before the first colour marker of a string
    kSlotFrame = 1,        // frame, key bar, help pages, position indicator
    kSlotIdentical = 2,    // identical lines and highlighted key letters
    kSlotSpare = 3,        // kept in the file, drawn nowhere
    kSlotMatching = 4,     // differing lines and their matching characters
    kSlotDiffering = 5,    // differing characters
    kSlotLineNumbers = 6,  // line numbers
};
constexpr int kColourSlotCount = 7;
constexpr uint8_t kDefaultColours[kColourSlotCount] = {0x1B, 0x1B, 0x1E, 0x1E, 0x4E, 0x47, 0x17};

// Bytes of the settings record that the colours come from.
constexpr size_t kRecordNormalOffset = 32;
constexpr size_t kRecordFramesOffset = 33;
constexpr size_t kRecordInactiveOffset = 37;
constexpr size_t kRecordColourBytes = 38;

struct QdxColours {
    uint8_t slot[kColourSlotCount] = {0x1B, 0x1B, 0x1E, 0x1E, 0x4E, 0x47, 0x17};
};
extern QdxColours gQdxColours;
void ResetQdxColours();

// qdx.ini and the settings record, both in the configuration directory.
std::string QdxIniPath();
std::string VorpakIniPath();

// Fills the slots from qdx.ini, else from the settings record's colours, else the defaults
// (slot 3 keeps its value then). With `defaultsOnly` only the defaults. Returns 1 when a file
// was read, 0 for the defaults.
int LoadColours(bool defaultsOnly);

// The colour setup screen for a screen of `rows` rows; returns after Enter or Esc.
void ColourSetup(int rows);
