#pragma once
// The fixed information of the main screen: the path line on row 0, the statistics panel at
// the right (frame, labels, titles; ShowFileStats of the file window fills in the values),
// the full-screen statistics page, the logo and the heading of the eXecute screen.

#include <cstdint>
#include <string>
#include <string_view>

#include "manager/process/process_globals.h"

constexpr int kStatsPanelColumn = 58;
constexpr int kDateColumn = 59;

struct StatsPanelState {
    // The system's available memory for the eXecute heading (set by WireFileManager); unset
    // shows 0.
    uint64_t (*freeMemory)() = nullptr;
    // While the archive window is open the panel's drive rows name the archive instead.
    std::string archiveName;
    uint64_t archiveSize = 0;
};
extern StatsPanelState gStatsPanel;
void ResetStatsPanel();

// A text fitted to `width` columns as titles show paths: trailing blanks cut; a wider text
// shows its first 18 columns, "..." and its last width - 21; a narrower one is padded. A wide
// character that would straddle the head's end is a blank.
std::string FitPathText(std::string_view utf8, int width);

void ShowPathLine();
void DrawStatsPanel();
void DrawStatsTitles();
// Waits for a key.
void ShowFullStatistics();
void DrawLogo();
// Returns the length of the prompt text (the command line is edited right after it).
int DrawExecuteHeading(std::string_view directory);
