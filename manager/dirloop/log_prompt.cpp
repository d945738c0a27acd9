/*
 * Runs the dialogs in the command area that choose a drive to log, release or measure. The log
 * prompt loops over keys: some change the log method or drive class, one opens the drive list, and
 * a letter or the whole class goes to LogDrive, whose result decides whether the prompt stays.
 * Present drives come from the stored letters in gProcess, which the log prompt refreshes on
 * entry; logged drives are read from gTree. The log and free-space prompts switch the shared bar
 * context off while they read keys and must restore it on each way out.
 */
#include "manager/dirloop/log_prompt.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/process/process_globals.h"
#include "screen/bar_texts.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/format_number.h"
#include "screen/history_pick.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

DrivePromptState gDrivePrompt;

void ResetDrivePrompt() {
    gDrivePrompt = DrivePromptState();
}

namespace {

const char* const kMethodTexts[] = {"root only", "tree only", "full disk"};
// Indexed by the kDriveClass constants, so the order must follow them. The names are padded to 11
// characters so that a shorter one overwrites all of the one shown before it.
const char* const kClassTexts[] = {"all        ", "local      ", "local fixed", "all fixed  ",
                                   "network    "};

// diskCount, not a null link, ends the walk, so the count has to match the list.
std::string LoggedLetters() {
    std::string letters;
    DiskInfo* disk = gTree.firstDisk;
    for (uint16_t i = 0; i < gTree.diskCount; ++i, disk = disk->next) letters += disk->driveLetter;
    return letters;
}

void Hot(int row, int col, std::string_view text) {
    WriteText(row, col, text, gColours.hotColour);
}

// The "F1 help  Esc cancel" hint of the log prompt, with F1 in the Inactive colour.
void DrawInactiveHelpHint() {
    DrawHintLine(kHintHelpCancel);
    RecolourCells(gScreen.barRow3, kHintHelpCancel.column, gColours.inactiveColour, 2);
}

void WriteDriveLetters(int row, int column, bool spaced, const std::string& letters) {
    for (size_t i = 0; i < letters.size(); ++i)
        Hot(row, column + static_cast<int>(spaced ? 2 * i : i), std::string(1, letters[i]));
}

std::string PresentLetters() {
    return std::string(gProcess.driveLetters.begin(), gProcess.driveLetters.end());
}

// Bit 0 of the map stands for A, so a map of binary 1100 gives C and D. The old letters are
// cleared first, and the new ones come out in alphabetical order.
void RefreshDriveLetters() {
    gProcess.driveLetters.clear();
    uint32_t map = QueryDriveMap();
    for (int i = 0; i < 26; ++i)
        if (map & (1u << i)) gProcess.driveLetters.push_back(static_cast<char>('A' + i));
}

// The range test must come first: isalpha is defined only for unsigned char values and EOF, while
// key codes can be larger.
bool IsLetterKey(KeyCode key) {
    return key > 0 && key < 256 && std::isalpha(key);
}

// Logs every present drive the class takes: 0 when the series completed, 3 when stopped.
int LogDrivesOfClass(bool relog, bool releaseOthers, bool quiet) {
    // Both error flags hold for the whole series. The loop is left by break, not return, so that
    // they are cleared below after a stop as well.
    gErrors.driveMode = true;
    int result = 0;
    for (char letter : gProcess.driveLetters) {
        const char root[4] = {letter, ':', '\\', '\0'};
        // A and B count as removable without being queried.
        int driveClass = (letter == 'A' || letter == 'B') ? kDriveRemovable : QueryDriveClass(root);
        if (!DriveClassTakes(gDrivePrompt.driveClass, driveClass)) continue;
        int rc = LogDrive(letter, relog, releaseOthers, quiet);
        if (rc == 3 || rc == kAnswerCancel) {
            result = kLogPromptLeft;
            break;
        }
        // One skip answer sets skipAll for the remaining drives. Other results, failures included,
        // do not end the series.
        if (rc == kAnswerSkip) gErrors.skipAll = true;
    }
    gErrors.driveMode = false;
    gErrors.skipAll = false;
    return result;
}

}  // namespace

// A remote drive passes "all", "all fixed" and "network" but neither local class; a removable one
// passes only "all" and "local". A class outside the known values filters nothing.
bool DriveClassTakes(int driveClass, int queryResult) {
    switch (driveClass) {
        case kDriveClassLocal:
            return queryResult != kDriveRemote;
        case kDriveClassLocalFixed:
            return queryResult != kDriveRemovable && queryResult != kDriveRemote &&
                   queryResult != 5;
        case kDriveClassAllFixed:
            return queryResult != kDriveRemovable && queryResult != 5;
        case kDriveClassNetwork:
            return queryResult == kDriveRemote;
        default:
            return true;
    }
}

// Switch mode leaves out F3 and "*", which LogPrompt does not act on there. The brackets enclose 9
// cells from column 69 and 11 from column 34, which LogPrompt fills with the method and class
// names.
void DrawLogPrompt(bool switchMode) {
    ClearBox(gScreen.barRow1, 0, gScreen.barRow3, kScreenColumns - 1, gColours.framesColour);
    std::string title = switchMode ? "SWITCH TO ANOTHER DISK DRIVE" : "LOG DISK DRIVE";
    title += " (Logged drives: " + LoggedLetters() + ")";
    WriteText(gScreen.barRow1, 0, title, gColours.framesColour);
    WriteText(gScreen.barRow2, 61, "Method (         )", gColours.framesColour);
    Hot(gScreen.barRow2, 58, "F2");
    if (!switchMode) {
        Hot(gScreen.barRow2, 21, "F3");
        WriteText(gScreen.barRow2, 24, "All Mode (           )", gColours.framesColour);
        Hot(gScreen.barRow2, 47, "\x18");
        WriteText(gScreen.barRow2, 49, "Volumes  ", gColours.framesColour);
        Hot(gScreen.barRow3, 53, "*");
        WriteText(gScreen.barRow3, 55, "All", gColours.framesColour);
    }
    DrawInactiveHelpHint();
    WriteDriveLetters(gScreen.barRow3, 1, true, PresentLetters());
    SetCursorPos(gScreen.barRow1, static_cast<int>(title.size()) + 1);
}

// The log method is a shared setting: F2 changes it in place so that LogDrive works with it, and
// the saved value returns at the end, so the choice lasts only for this prompt. The drive class
// chosen with F3 is kept instead.
int LogPrompt(bool relog, bool releaseOthers, bool quiet) {
    const BarContext savedContext = gKeyboard.barContext;
    const int savedMethod = gLogMethod();
    const bool switchMode = gLogState.switchMode;
    gKeyboard.barContext = BarContext::kNoBar;
    RefreshDriveLetters();
    DrawLogPrompt(switchMode);
    int result = kLogPromptLeft;
    KeyCode previous = 0;
    for (;;) {
        WriteText(gScreen.barRow2, 69, kMethodTexts[gLogMethod() % 3], gColours.hotColour);
        if (!switchMode)
            WriteText(gScreen.barRow2, 34, kClassTexts[gDrivePrompt.driveClass],
                      gColours.hotColour);
        KeyCode key;
        // The up key only marks this pass; the list opens here on the next one, and the letter
        // picked is handled as if typed. A blank means no choice and is skipped below, after which
        // keys are read again.
        if (previous == kKeyUp) {
            key = static_cast<unsigned char>(PickDriveFromList());
            DrawLogPrompt(switchMode);
        } else {
            key = ReadKey(true, true);
        }
        previous = key;
        if (key == kKeyF2) {
            gLogMethod() = (gLogMethod() + 1) % 3;
            continue;
        }
        if (key == kKeyF3 && !switchMode) {
            gDrivePrompt.driveClass = (gDrivePrompt.driveClass + 1) % 5;
            continue;
        }
        if (key == kKeyUp || key == ' ') continue;
        if (key == '*' && !switchMode) {
            result = LogDrivesOfClass(relog, releaseOthers, quiet);
            if (result == 0) break;
            DrawLogPrompt(switchMode);
            continue;
        }
        // With no drive logged, Enter goes to LogDrive like a letter; otherwise it leaves the
        // prompt.
        bool enterWithoutDrive = key == kKeyEnter && gTree.diskCount == 0;
        if (IsLetterKey(key) || enterWithoutDrive) {
            int rc = LogDrive(static_cast<char>(key), relog, releaseOthers, quiet);
            // Zero and negative results end the prompt and go to the caller. A positive one, such
            // as 3, redraws the prompt for another try.
            if (rc <= 0) {
                result = rc;
                break;
            }
            DrawLogPrompt(switchMode);
            continue;
        }
        // Keys not handled above leave without logging, Esc among them, and "*" too in switch
        // mode.
        result = kLogPromptLeft;
        break;
    }
    gKeyboard.barContext = savedContext;
    gLogMethod() = savedMethod;
    SetCursorShape(kCursorHidden);
    DrawCommandBar(gKeyboard.ModifierLatch, true);
    return result;
}

// Querying the drives can take time, so Esc is polled before each one; it stops the collecting,
// and the drives found so far are still offered. A drive whose volume cannot be read is left out,
// while one whose free space cannot be read is listed without a figure.
char PickDriveFromList() {
    SavedScreen saved = SaveScreen();
    std::vector<std::string> lines;
    for (char letter : gProcess.driveLetters) {
        if (PollKey() == kKeyEsc) break;
        VolumeInfo volume;
        if (QueryVolume(letter, volume) != kNoError) continue;
        // " %c : %-12s" with the label padded by columns.
        std::string text = std::string(" ") + letter + " : " + volume.label;
        // Padding counts screen columns, not bytes, to keep the figures aligned: a label 4 columns
        // wide gets 8 blanks.
        text.append(static_cast<size_t>(std::max(0, 12 - TextWidth(volume.label))), ' ');
        uint64_t freeBytes = 0;
        if (QueryFreeSpace(letter, volume, freeBytes) == kNoError)
            text += FormatNumber(freeBytes, "###,###,###,###");
        lines.push_back(text);
    }
    std::optional<std::string> chosen =
        PickFromLines(lines, kDriveListWidth, kDriveListFieldColumn, kKeyUp);
    RestoreScreen(std::move(saved));
    if (!chosen || chosen->size() < 2) return ' ';
    SetCursorShape(kCursorHidden);
    // Lines start with a blank, so the drive letter is at index 1.
    return (*chosen)[1];
}

int AskLogOption() {
    ClearBox(gScreen.barRow1, 0, gScreen.barRow3, kScreenColumns - 1, gColours.framesColour);
    WriteText(gScreen.barRow1, 0,
              "LOG options:  Branch  Disk drive  One level  Refresh directory  Tree only",
              gColours.framesColour);
    // These are the columns of the option initials in the text above and must move with it.
    for (int column : {14, 22, 34, 45, 64})
        RecolourCells(gScreen.barRow1, column, gColours.hotColour, 1);
    WriteText(gScreen.barRow3, 63, "help      cancel", gColours.framesColour);
    WriteText(gScreen.barRow3, 60, "F1", gColours.inactiveColour);
    Hot(gScreen.barRow3, 69, "Esc");
    KeyCode key;
    do {
        key = ReadKey(false, true);
    } while (key != kKeyEsc && key != 'B' && key != 'D' && key != 'O' && key != 'R' && key != 'T');
    DrawCommandBar(gKeyboard.ModifierLatch, true);
    return key;
}

// A nonzero key skips the menu and is taken as the choice. B, C and F are only handed back for the
// caller to carry out, whereas D asks for a logged drive and removes it here. Esc or a letter that
// is not logged gives 0 and releases nothing.
int ReleasePrompt(int key) {
    ClearBox(gScreen.barRow1, 0, gScreen.barRow3, kScreenColumns - 1, gColours.framesColour);
    if (key == 0) {
        WriteText(gScreen.barRow1, 0,
                  "RELEASE options:  Branch  Disk drive  Files in branch or Current",
                  gColours.framesColour);
        for (int column : {18, 26, 38, 57})
            RecolourCells(gScreen.barRow1, column, gColours.hotColour, 1);
        DrawHintLine(kHintHelpCancel);
        key = ReadKey(false, true);
    }
    if (key == 'B' || key == 'C' || key == 'F') return key;
    if (key != 'D') return 0;
    ClearBox(gScreen.barRow1, 0, gScreen.barRow1, kScreenColumns - 1, gColours.framesColour);
    const std::string letters = LoggedLetters();
    WriteText(gScreen.barRow1, 0, "RELEASE DISK DRIVE FROM MEMORY (Logged drives: " + letters + ")",
              gColours.framesColour);
    WriteDriveLetters(gScreen.barRow3, 1, true, letters);
    KeyCode letter = ReadKey(false, true);
    // Without the upper limit, a larger key code cut down to a char could match a logged drive.
    if (letter == kKeyEsc || letter <= 0 || letter > 255) return 0;
    DiskInfo* disk = FindDisk(static_cast<char>(letter));
    if (!disk) return 0;
    RemoveDisk(disk);
    return 'D';
}

// Takes only Esc or a present drive's letter and beeps at the rest. The result tells whether a
// drive was chosen, so it is 1 even when the free space could not be read.
int ShowAvailableSpace() {
    const BarContext savedContext = gKeyboard.barContext;
    gKeyboard.barContext = BarContext::kNoBar;
    ClearBox(gScreen.barRow1, 0, gScreen.barRow3, kScreenColumns - 1, gColours.framesColour);
    WriteText(gScreen.barRow1, 0, "AVAILABLE SPACE on disk:", gColours.framesColour);
    DrawHintLine(kHintHelpCancel);
    WriteDriveLetters(gScreen.barRow3, 1, true, PresentLetters());
    SetCursorPos(gScreen.barRow1, 25);
    char letter = 0;
    for (;;) {
        KeyCode key = ReadKey(true, true);
        if (key == kKeyEsc) {
            gKeyboard.barContext = savedContext;
            return 0;
        }
        if (key > 0 && key < 256 &&
            PresentLetters().find(static_cast<char>(key)) != std::string::npos) {
            letter = static_cast<char>(key);
            break;
        }
        Beep();
    }
    gKeyboard.barContext = savedContext;
    VolumeInfo volume;
    uint64_t freeBytes = 0;
    if (QueryFreeSpace(letter, volume, freeBytes) != kNoError) return 1;
    ClearBox(gScreen.barRow3, 0, gScreen.barRow3, kScreenColumns - 1, gColours.framesColour);
    ShowOkCancelHint();
    std::string text = std::string(1, letter) + ":  " + FormatNumber(freeBytes, "###,###,###");
    Hot(gScreen.barRow1, 25, text);
    Hot(gScreen.barRow1, 25 + static_cast<int>(text.size()) + 2, "Bytes");
    // Waits for a key so that the figure stays readable before the caller goes on.
    ReadKey(false, false);
    return 1;
}
