/*
 * Asks the questions that come before an existing or protected file is overwritten, moved or
 * deleted, drawing on the three bar rows and waiting for a key. AskReplaceMode sets the policy of
 * a whole command, AskReplace settles one target, and AskRshOverride handles read-only, system and
 * hidden files that the force setting does not cover. The force setting belongs to the caller and
 * is changed in place by F2. Much of the layout depends on fixed columns, so the length of a text
 * and the column it is written at must change together.
 */
#include "manager/fileops/replace_prompts.h"

#include <cstdio>

#include "core/tree.h"
#include "manager/fileops/compare_bytes.h"
#include "manager/fileops/fileops_state.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/prompt_text.h"
#include "manager/filewin/file_window.h"
#include "platform/text_cells.h"
#include "screen/bar_texts.h"
#include "screen/date_text.h"
#include "screen/error_report.h"
#include "screen/format_number.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

// Indexed by the force bits: 1 is read-only, 2 is system/hidden, 3 is both. All entries are four
// characters wide, so each fully covers the previous one between the brackets at columns 74 to 77.
constexpr std::string_view kForceTexts[kForceSettingCount] = {"no  ", "+R  ", "+SH ", "+RSH"};
constexpr int kForceTextColumn = 74;
constexpr int kForceEndColumn = 78;

constexpr std::string_view kHintFileMode = "Yes  No  All  nEver  Older  Esc cancel";
constexpr int kHintFileModeColumn = 41;
constexpr int kJuxFileModeColumn = 36;
constexpr int kJuxColumn = 55;
constexpr int kNameLimit = 42;
constexpr int kAnswerCursorColumn = 30;
constexpr int kQuestionClearLast = 68;

constexpr int kEscColumn = 69;
constexpr int kCancelColumn = 73;

void EscCancel(int row) {
    WriteHot(row, kEscColumn, "Esc");
    WriteFrames(row, kCancelColumn, "cancel");
}

// The file name of a path: the text after its last "\".
std::string_view FileNameOf(std::string_view path) {
    const size_t cut = path.find_last_of('\\');
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool FourDigitYears() {
    // dateFormat holds two choices: the remainder by 3 gives the order of day, month and year, and
    // values from 3 up select the full year. Format 4 is thus month, day, four-digit year.
    return gSettings.dateFormat >= 3;
}

// " dd-mm-yy" in the order of the date format, the full year for the four-digit formats.
std::string StatusDateText(uint16_t fileDate) {
    // The day is in bits 0 to 4, the month in bits 5 to 8 and the years since 1980 above them.
    // 0x5A21 gives day 1, month 1 and 45, so 2025, shown as " 01-01-25" in format 0 and "
    // 2025-01-01" in format 5.
    const int day = fileDate & 0x1F;
    const int month = (fileDate >> 5) & 0x0F;
    const int fullYear = 1980 + (fileDate >> 9);
    const int year = FourDigitYears() ? fullYear : fullYear % 100;
    const int order = gSettings.dateFormat % 3;
    char text[24];
    if (order == 0) {
        std::snprintf(text, sizeof text, " %02d-%02d-%02d", day, month, year);
    } else if (order == 1) {
        std::snprintf(text, sizeof text, " %02d-%02d-%02d", month, day, year);
    } else {
        std::snprintf(text, sizeof text, " %02d-%02d-%02d", year, month, day);
    }
    return text;
}

FileStatus StatusOfEntry(int index) {
    const FileList& list = CurrentFileList();
    // An index outside the list yields a default status rather than a read past the entries.
    if (index < 0 || static_cast<size_t>(index) >= list.entries.size()) return FileStatus();
    return RecordStatus(*list.entries[index]);
}

int ReadUpper() {
    return ReadKey(true, true);
}

}  // namespace

std::string InformationLine(const FileStatus& status) {
    return FormatNumber(status.size, kPicture9) + " " + AttributeLetters(status.attributes) +
           StatusDateText(status.lastWrite.date) + FileTimeText(status.lastWrite.time);
}

FileStatus RecordStatus(const FileEntry& entry) {
    FileStatus status;
    status.size = entry.size;
    status.attributes = entry.attributes;
    // The record's date has its own form and must be converted; the time is taken as it is.
    status.lastWrite.date = FileDateFromRecordDate(entry.date);
    status.lastWrite.time = entry.time;
    return status;
}

std::string_view ForceText(int force) {
    // The double remainder keeps the index in range for negative values too: -1 gives 3, and 5
    // gives 1.
    return kForceTexts[((force % kForceSettingCount) + kForceSettingCount) % kForceSettingCount];
}

bool NeedsRshQuestion(uint16_t attributes, int force) {
    const bool readOnly = attributes & kAttrReadOnly;
    const bool systemHidden = attributes & (kAttrSystem | kAttrHidden);
    // Each group needs its own force bit, so a read-only hidden file under kForceReadOnly is still
    // asked about. A file with none of these attributes needs no question.
    return (readOnly && !(force & kForceReadOnly)) ||
           (systemHidden && !(force & kForceSystemHidden));
}

std::string ReplaceQuestion(uint16_t attrs) {
    const bool ro = attrs & kAttrReadOnly;
    const bool sys = attrs & kAttrSystem;
    const bool hid = attrs & kAttrHidden;
    std::string words;
    if (ro) words += (sys || hid) ? "RO/" : "Read-only";
    if (sys) words += (ro || hid) ? "Sys/" : "System";
    if (hid) words += (ro || sys) ? "Hid" : "Hidden";
    if (words.empty()) return "File exists, replace?";
    // A slash is left at the end only when system follows read-only and hidden is absent:
    // "RO/Sys/" becomes "RO/Sys ". The other combinations end in a word and get a blank added.
    if (words.back() == '/') {
        words.back() = ' ';
    } else {
        words += ' ';
    }
    return words + "file exists, replace?";
}

// Column 0 selects the short form, without names or Jux. The busy state is switched off for the
// question and left off on return, unlike in AskRshOverride.
int AskReplace(int column, std::string_view source, std::string_view target, int index,
               const FileStatus& targetStatus, int infoColumn) {
    const int row1 = gScreen.barRow1, row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    const bool fileMode = gErrors.fileMode;
    const bool full = column != 0;
    int juxColumn = fileMode ? kJuxFileModeColumn : kJuxColumn;
    if (full) {
        ClearBox(row1, column, row3, kScreenColumns - 1, gColours.framesColour);
        WriteHot(row1, column, CutName(FileNameOf(source), kNameLimit - column));
        WriteHot(row2, column, CutName(FileNameOf(target), kNameLimit - column));
        if (fileMode) {
            DrawHintText(kHintFileModeColumn, kHintFileMode, HintLighting::kHotLetters);
        } else {
            DrawHintLine(kHintYesNo);
        }
        WriteFrames(row3, juxColumn, "Jux");
        RecolourCells(row3, juxColumn, gColours.hotColour, 1);
    } else {
        DrawHintLine(kHintYesNo);
    }

    FileStatus sourceStatus;
    // The disk is asked first; with no source path, or when the query fails, the figures come from
    // the list entry at index.
    if (source.empty() || QueryPathInfo(source, sourceStatus) != kNoError)
        sourceStatus = StatusOfEntry(index);
    // A four-digit year makes the line two characters longer, so it starts two columns earlier and
    // keeps its right edge.
    const int info = FourDigitYears() ? infoColumn - 2 : infoColumn;
    WriteHot(row1, info, InformationLine(sourceStatus));
    WriteHot(row2, info, InformationLine(targetStatus));

    Beep();
    const std::string question = ReplaceQuestion(targetStatus.attributes);
    WriteFrames(row3, 0, question);
    SetCursorPos(row3, TextWidth(question));
    SetBusy(false);

    bool juxOffered = full;
    int answer = 0;
    while (answer == 0) {
        int key = ReadUpper();
        // Enter takes the cautious answer and leaves the target alone.
        if (key == kKeyEnter) key = 'N';
        switch (key) {
            case 'J':
                if (!juxOffered) {
                    Beep();
                    break;
                }
                // Clearing stops just before the Jux word, so that word and the hint after it
                // survive the new question.
                ClearBox(row3, 0, row3, juxColumn - 1, gColours.framesColour);
                if (CompareFileBytes(source, target) == kFilesIdentical) {
                    WriteFrames(row3, 0, "Files are identical, replace?");
                    WriteFrames(row3, juxColumn, "   ");
                    juxOffered = false;
                } else {
                    if (gFileOps.hooks.runCompareProgram)
                        gFileOps.hooks.runCompareProgram(source, target);
                    WriteFrames(row3, 0, "Files are different, replace?");
                }
                // Both result questions are 29 characters long, so column 30 leaves one blank
                // before the cursor.
                SetCursorPos(row3, kAnswerCursorColumn);
                break;
            case 'A':
            case 'E':
            case 'O':
                // These answers need file mode and an open Jux offer; they beep in the short form
                // and once the files have compared as identical.
                if (fileMode && juxOffered) {
                    answer = key;
                } else {
                    Beep();
                }
                break;
            case 'Y':
            case 'N':
            case kKeyEsc:
                answer = key;
                break;
            default:
                Beep();
                break;
        }
    }
    // In file mode the hint starts at column 41 and its "Esc" falls at 69, so clearing up to 68
    // leaves "Esc cancel" standing.
    ClearBox(row3, 0, row3, kQuestionClearLast, gColours.framesColour);
    return answer;
}

void RshHint(char letter, bool covered) {
    const int row = gScreen.barRow3;
    // The longest error text of AskRshOverride, "Error: File is read-only/system/hidden", fills
    // columns 0 to 37, so the hint may clear from 38 on.
    ClearBox(row, 38, row, 66, gColours.framesColour);
    // e anchors the choice word so that each one ends at e + 8. Without file mode that is column
    // 66; with it, e drops to 47 or 48 to make room for the Enter hint, which itself ends at 66.
    int e = 58;
    if (gErrors.fileMode) {
        if (covered) {
            WriteHot(row, 58, kEnterPicture);
            WriteFrames(row, 62, "retry");
            e = 47;
        } else {
            WriteHot(row, 59, kEnterPicture);
            WriteFrames(row, 63, "skip");
            e = 48;
        }
    }
    switch (letter) {
        case 'D':
            WriteHot(row, e - 8, "O");
            WriteFrames(row, e - 7, "K, delete anyway");
            break;
        case 'N':
            WriteHot(row, e + 1, "O");
            WriteFrames(row, e + 2, "verride");
            break;
        case 'O':
        case 'Y':
            WriteHot(row, e, "O");
            WriteFrames(row, e + 1, "verwrite");
            break;
        default:
            break;
    }
    WriteHot(row, kEscColumn, "Esc ");
    WriteFrames(row, kCancelColumn, "cancel");
}

int AskRshOverride(RshOperation operation, std::string_view first, std::string_view second,
                   bool readOnly, bool systemHidden, int& force, char letter) {
    const int row1 = gScreen.barRow1, row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    const bool fileMode = gErrors.fileMode;
    Beep();
    ClearBox(row3, 0, row3, kScreenColumns - 1, gColours.framesColour);
    std::string error = "Error: File is ";
    if (readOnly) error += "read-only";
    if (readOnly && systemHidden) error += "/";
    if (systemHidden) error += "system/hidden";
    WriteFrames(row3, 0, error);

    // Indexed by RshOperation: names start at column 9 for replace, 8 for move and 10 for delete,
    // after headings of different length.
    static constexpr int kNameShift[] = {1, 0, 2};
    const int nameColumn = 8 + kNameShift[static_cast<int>(operation)];
    ClearBox(row1, nameColumn, row2, kScreenColumns - 1, gColours.framesColour);
    WriteHot(row1, nameColumn, first);
    if (!second.empty()) WriteHot(row2, nameColumn, second);
    // A long second name runs into the force text, which is written over it.
    if (fileMode) {
        static constexpr std::string_view kVerbs[] = {"replace", "move", "delete"};
        const std::string text =
            "Force " + std::string(kVerbs[static_cast<int>(operation)]) + " RSH files (no  )";
        // Aligned by its right end so that the bracketed setting lands on kForceTextColumn. The
        // replace text has 30 characters, starts at 49 and has its "no  " at 74.
        const int start = kForceEndColumn - static_cast<int>(text.size()) + 1;
        WriteFrames(row2, start - 4, "    ");
        WriteFrames(row2, start, text);
        WriteHot(row2, start - 3, "F2");
    }
    auto covers = [&](int setting) {
        return (!readOnly || (setting & kForceReadOnly)) &&
               (!systemHidden || (setting & kForceSystemHidden));
    };
    // F2 is what updates this, so Enter means skip until a press of F2 reaches a setting that
    // covers the file. For a read-only file and force 0, one press gives 1 and Enter becomes
    // retry; a second gives 2 and Enter skips again.
    bool covered = false;
    RshHint(letter, covered);
    SetBusy(false);
    SetCursorPos(row3, static_cast<int>(error.size()));
    for (;;) {
        if (fileMode) WriteFrames(row2, kForceTextColumn, ForceText(force));
        const int key = ReadUpper();
        if (key == kKeyF2 && fileMode) {
            force = (force + 1) % kForceSettingCount;
            covered = covers(force);
            RshHint(letter, covered);
            continue;
        }
        // -1 marks a key that is no answer, because 0 is itself an answer, skip.
        int result = -1;
        if (key == 'O') result = 'Y';
        if (key == kKeyEnter) result = covered ? kAnswerRetry : 0;
        if (key == kKeyEsc) result = kAnswerCancel;
        if (result < 0) continue;
        SetBusy(true);
        ClearBox(row3, 0, row3, kScreenColumns - 1, gColours.framesColour);
        return result;
    }
}

int AskReplaceMode(bool move, char& mode, int& force) {
    const int row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    ClearBox(row3, 0, row3, kScreenColumns - 1, gColours.framesColour);
    WriteFrames(row3, 0, "Automatically replace existing files?");
    if (move) {
        WriteFrames(row2, 52, "Force move RSH files (no  )");
        WriteHot(row2, 48, " F2 ");
    } else {
        WriteFrames(row2, 49, "Force replace RSH files (no  )");
        WriteHot(row2, 45, " F2 ");
    }
    WriteFrames(row3, 46, "Yes  no  older  nEver  Esc cancel");
    // The capitals are written over the small letters of the hint, so their columns follow from
    // its wording: "no" starts at 51 and "older" at 55.
    WriteHot(row3, 46, "Y");
    WriteHot(row3, 51, "N");
    WriteHot(row3, 55, "O");
    WriteHot(row3, 63, "E");
    WriteHot(row3, kEscColumn, "Esc");
    SetCursorPos(row3, 38);
    int key = 0;
    for (;;) {
        WriteFrames(row2, kForceTextColumn, ForceText(force));
        key = ReadUpper();
        if (key == kKeyF2) {
            force = (force + 1) % kForceSettingCount;
            continue;
        }
        if (key == kKeyEnter) key = 'N';
        if (key == kKeyEsc || key == 'Y' || key == 'N' || key == 'O' || key == 'E') break;
        Beep();
    }
    ClearBox(gScreen.barRow2, 0, row3, kScreenColumns - 1, gColours.framesColour);
    EscCancel(row3);
    // Esc is stored as well, so a caller must check the returned key before using the mode.
    // Changes made to force with F2 also remain after Esc.
    mode = static_cast<char>(key);
    return key;
}

int AskSourcePathMode(bool& partial) {
    const int row3 = gScreen.barRow3;
    ClearBox(row3, 0, row3, kScreenColumns - 1, gColours.framesColour);
    WriteFrames(row3, 3, "Source: Paths are (full paths)");
    WriteTextUtf8(row3, 11, "P", gColours.normalColour);
    ShowOkCancelHint();
    // The question starts from full paths, whatever the caller passed in. A toggle stays in
    // partial even when Esc ends the question, so the returned key decides whether it counts.
    partial = false;
    for (;;) {
        const int key = ReadUpper();
        if (key == kKeyEnter || key == kKeyEsc) return key;
        if (key == 'P') {
            partial = !partial;
            // Both texts are 22 characters wide; the padding wipes the end of the longer one.
            WriteFrames(row3, 21, partial ? "(partial branch paths)" : "(full paths)          ");
        }
    }
}
