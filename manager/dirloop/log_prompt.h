#pragma once
// The dialogs through which the user chooses drives: the log prompt with its drive list, the
// log-options and release bars, and the available-space prompt.

#include <string>

// The drive classes for logging every drive at once.
constexpr int kDriveClassAll = 0;
constexpr int kDriveClassLocal = 1;
constexpr int kDriveClassLocalFixed = 2;
constexpr int kDriveClassAllFixed = 3;
constexpr int kDriveClassNetwork = 4;

struct DrivePromptState {
    int driveClass = kDriveClassAll;  // kept for the run, position 12 of the remembered settings
    char pointDriveLetter = 0;
};
extern DrivePromptState gDrivePrompt;
void ResetDrivePrompt();

// Result of LogPrompt when it was left without logging.
constexpr int kLogPromptLeft = 3;

void DrawLogPrompt(bool switchMode);
// 0 a drive was made current; 3 left without logging; other values as LogDrive gives them.
int LogPrompt(bool relog, bool releaseOthers, bool quiet);
// The letter of the drive chosen from the list with free space, or a blank.
char PickDriveFromList();
// Whether the class filter takes a drive of the given QueryDriveClass value.
bool DriveClassTakes(int driveClass, int queryResult);
// Esc, B, D, O, R or T.
int AskLogOption();
// 0 to ask, or the choice. "B", "C", "F" for the caller, "D" when a drive was released, 0.
int ReleasePrompt(int key);
// 1 when a drive was chosen, 0 on Esc.
int ShowAvailableSpace();
