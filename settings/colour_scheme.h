#pragma once
// The colour scheme: the named colour slots every window draws with, and the colour rules of
// VCOLORS.INI that colour file names by extension or attribute and directories by attribute.
// An attribute is background * 16 + foreground, each 0-15 (backgrounds 8-15 are bright).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Colour numbers (the PC order) and the names VCOLORS.INI gives them.
constexpr uint8_t kColourBlack = 0;    // "BLA"
constexpr uint8_t kColourBlue = 1;     // "BLU"
constexpr uint8_t kColourGreen = 2;    // "GRE"
constexpr uint8_t kColourCyan = 3;     // "CYA"
constexpr uint8_t kColourRed = 4;      // "RED"
constexpr uint8_t kColourMagenta = 5;  // "MAG"
constexpr uint8_t kColourBrown = 6;    // "YEL" or "BRO"
constexpr uint8_t kColourWhite = 7;    // "WHI"
constexpr uint8_t kColourBright = 8;   // "BRI" prefix
constexpr uint8_t kBackgroundFactor = 16;

constexpr uint8_t MakeAttr(uint8_t foreground, uint8_t background) {
    return static_cast<uint8_t>(background * kBackgroundFactor + foreground);
}

// The slots without a settings file.
constexpr uint8_t kDefaultFramesColour = MakeAttr(kColourCyan + kColourBright, kColourBlue);
constexpr uint8_t kDefaultNormalColour = MakeAttr(kColourBrown + kColourBright, kColourBlue);
constexpr uint8_t kDefaultGlobalColour = MakeAttr(kColourGreen + kColourBright, kColourBlue);
constexpr uint8_t kDefaultInactiveColour = MakeAttr(kColourBlack + kColourBright, kColourBlue);
constexpr uint8_t kDefaultBarColour = MakeAttr(kColourBlack, kColourWhite);
constexpr uint8_t kDefaultTagsColour = MakeAttr(kColourWhite + kColourBright, kColourBlue);
static_assert(kDefaultFramesColour == 0x1B && kDefaultNormalColour == 0x1E &&
              kDefaultGlobalColour == 0x1A && kDefaultInactiveColour == 0x18 &&
              kDefaultBarColour == 0x70 && kDefaultTagsColour == 0x1F);

constexpr std::string_view kColourRulesFileName = "VCOLORS.INI";
constexpr size_t kColourRuleMaxWords = 256;  // bytes of a rule's word list
constexpr size_t kColourRuleMaxLine = 255;   // characters of a line that are read

// One rule of VCOLORS.INI: its word list (upper-cased) and attribute.
struct ColourRule {
    std::string words;
    uint8_t attr = 0;
};

struct ColourScheme {
    uint8_t framesColour = kDefaultFramesColour;
    uint8_t normalColour = kDefaultNormalColour;
    uint8_t globalColour = kDefaultGlobalColour;
    uint8_t barColour = kDefaultBarColour;
    uint8_t inactiveColour = kDefaultInactiveColour;
    uint8_t tagsColour = kDefaultTagsColour;        // Directory, Archive, Autoview lists
    uint8_t globalTagsColour = kDefaultTagsColour;  // Branch, Showall, Global lists
    bool wholeNameTags = false;

    uint8_t hotColour = kDefaultNormalColour;    // the hot-letter colour
    uint8_t clockColour = kDefaultFramesColour;  // date, time and busy indicator

    // Directory names with these attributes in the tree.
    uint8_t hiddenColour = kDefaultNormalColour;
    uint8_t systemColour = kDefaultNormalColour;
    uint8_t readOnlyColour = kDefaultNormalColour;

    std::vector<ColourRule> rules;  // replaced on every load
    bool fileColouringOff = false;  // Alt+Z: the file window ignores the rules
};

extern ColourScheme gColours;
// Back to the defaults without a settings file: no rules, colouring on.
void ResetColourScheme();

// Takes the slots from the settings (settings bytes 32-39); a zero tags colour gives the
// default. Then the hot-letter colour := Normal and the clock colour := Frames.
void SetColourSlots(uint8_t frames, uint8_t normal, uint8_t global, uint8_t bar, uint8_t inactive,
                    uint8_t tags, uint8_t globalTags);

// Reads VCOLORS.INI found with the program-file search. A missing file means no rules and
// directory colours equal to the hot-letter colour; bad lines give no rule. Nothing is
// reported.
void LoadColourRules();
// The same from a given host file / from the file's text (the tests use these).
void LoadColourRulesFromFile(const std::string& hostPath);
void LoadColourRulesFromText(std::string_view text);

// The colour number of a colour name by its first three letters without case ("BLA" ...
// "WHI", "YEL" and "BRO" both 6); -1 when it is none of them.
int ColourNumberFromName(std::string_view name);
