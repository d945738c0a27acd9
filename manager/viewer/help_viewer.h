#pragma once
// F1: the help text VORPAK.HLP shown in the viewer at the section of the window where F1 was
// pressed. The text is not parsed beyond four section starts: lines whose second, third and
// fourth characters are "1. ", "2.5", "3.1" or "1.4".

#include <array>
#include <cstdint>
#include <string_view>

constexpr std::string_view kHelpFileName = "VORPAK.HLP";

// Help requests.
constexpr int kHelpStart = 0;            // the start of the text (also 3)
constexpr int kHelpDirectoryWindow = 1;  // "1. ": the directory window, the archive window
constexpr int kHelpFileWindow = 2;       // "2.5": the file window
constexpr int kHelpBatchLine = 4;        // "3.1": the batch line and line mask prompts
constexpr int kHelpFilespec = 5;         // "1.4": the file specification prompt

constexpr int kHelpSectionCount = 4;
using HelpSections = std::array<uint64_t, kHelpSectionCount>;

// Kept for the whole run: the offsets of the section starts, found on first use (0 for a mark
// the text does not hold).
struct HelpState {
    HelpSections sections = {};
};
extern HelpState gHelp;
void ResetHelp();

// The section starts of a help text, read as lines of up to 79 characters; a later line with a
// mark replaces an earlier one.
HelpSections FindHelpSections(std::string_view text);
// The offset a request starts at.
uint64_t HelpOffset(const HelpSections& sections, int request);

// Shows the help for a request (0-5) and returns when the viewer is left. Without the help file
// only a beep.
void ShowHelp(int request);
