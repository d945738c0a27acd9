/*
 * Turns a line mask into commands for entries of the current file list, either run at once for one
 * entry or collected into a batch file for the tagged ones. Both commands prompt on the screen's
 * bar rows, let EditLine fill a fixed-width blank buffer and pass the result with a list index to
 * ExpandLineMask. From there BatchLine goes to RunCommand, while BatchFile gathers the text in
 * memory and writes it after its walk. The current pane, its list and gTree's current directory
 * are shared state read along the way.
 */
#include "manager/tools/batch_commands.h"

#include <string>

#include "core/model.h"
#include "manager/fileops/copy_engine.h"
#include "manager/fileops/progress_bar.h"
#include "manager/filewin/file_window.h"
#include "manager/tools/line_mask.h"
#include "manager/tools/run_command.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// The labels "Batch file line:" and "BATCH file name:" take columns 0 to 15, and "line mask:"
// starting at 6 also ends at 15, so one blank precedes the field.
constexpr int kFieldColumn = 17;
constexpr int kLineWidth = 200;
constexpr int kNameWidth = 60;
constexpr int kMaskLabelColumn = 6;
constexpr int kMaskClearColumn = 40;
constexpr int kHelpKeyColumn = 32;
constexpr int kHelpWordColumn = 35;
constexpr int kErrorClearColumn = 25;
constexpr int kErrorEnterColumn = 73;
constexpr int kErrorOkColumn = 77;

void DrawHelpHint(int row) {
    WriteText(row, kHelpKeyColumn, "F1", gColours.hotColour);
    WritePromptText(row, kHelpWordColumn, "help");
}

// The batch file's path: a host path as typed, a drive-form path made absolute, a bare name
// in psiCurrent's directory. False for a name the drive table cannot hold.
bool BatchFilePath(const std::string& typed, std::string& path) {
    // Reads the first character unchecked, so the caller must turn an empty name away first.
    if (typed[0] == '/') {
        path = typed;
        return true;
    }
    std::string relative = typed;
    const bool absolute = typed.size() >= 2 && typed[1] == ':';
    // With C:\WORK current, "X.BAT" becomes "C:\WORK\X.BAT"; "D:X.BAT" and "\X.BAT" go to
    // FullDrivePath as typed.
    if (!absolute && typed[0] != '\\' && gTree.psiCurrent) {
        relative = gTree.psiCurrent->FullPath();
        if (!gTree.psiCurrent->IsRoot()) relative += '\\';
        relative += typed;
    }
    return FullDrivePath(relative, path) == kNoError;
}

void ShowCannotCreate() {
    const int row = gScreen.barRow3;
    // The text covers the columns before kErrorClearColumn.
    ClearBox(row, kErrorClearColumn, row, kScreenColumns - 1, gColours.framesColour);
    WritePromptText(row, 0, "Error: Cannot create file");
    WriteTextUtf8(row, kErrorEnterColumn, kEnterPicture, gColours.hotColour);
    WritePromptText(row, kErrorOkColumn, "ok");
    Beep();
    ReadKey();
}

}  // namespace

int BatchLine(int index) {
    std::string buffer;
    if (std::optional<std::string> previous = NewestHistory(kHistBatchLine)) {
        // Cutting the old line to 199 leaves room for the cursor marker within the 200 of the
        // buffer.
        buffer = previous->substr(0, kLineWidth - 1) + kCursorMarkerByte;
    }
    buffer.resize(kLineWidth, ' ');
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "Batch file line:");
    WritePromptText(gScreen.barRow3, 0, "Enter batch file line");
    DrawHintLine(kHintHistory);
    DrawHelpHint(gScreen.barRow3);
    EditLineOptions options;
    options.historyClass = kHistBatchLine;
    options.resultForm = kResultCutAtEnd;
    if (EditLine(gScreen.barRow1, kFieldColumn, buffer, options) != kKeyEnter) return 0;
    const std::string line = ExpandLineMask(index, buffer);
    RunOptions run;
    run.save = run.clear = run.cursor = run.release = true;
    const char drive = gTree.pdiCurrent ? gTree.pdiCurrent->driveLetter : QueryCurrentDisk();
    RunCommand(run, line, drive, gTree.psiCurrent ? gTree.psiCurrent->FullPath() : std::string());
    return 1;
}

int BatchFile(int& r, int& c) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "BATCH file name:");
    WritePromptText(gScreen.barRow3, 0, "Enter destination path and file name");
    DrawHintLine(kHintHistory);
    std::string name(kNameWidth, ' ');
    EditLineOptions nameOptions;
    nameOptions.historyClass = kHistBatchName;
    nameOptions.resultForm = kResultTrimmed;
    // Leaving the prompt returns 1 like a finished run, because 0 is kept for a file that could
    // not be written.
    if (EditLine(gScreen.barRow1, kFieldColumn, name, nameOptions) != kKeyEnter || name.empty())
        return 1;

    // The old prompt reaches column 35 and the new one only column 25, so its tail would stay
    // visible without the clearing.
    for (int row : {gScreen.barRow2, gScreen.barRow3})
        ClearBox(row, 0, row, kMaskClearColumn, gColours.framesColour);
    WritePromptText(gScreen.barRow2, kMaskLabelColumn, "line mask:");
    WritePromptText(gScreen.barRow3, 0, "Enter batch file line mask");
    DrawHelpHint(gScreen.barRow3);
    std::string mask(kLineWidth, ' ');
    EditLineOptions maskOptions;
    maskOptions.historyClass = kHistBatchMask;
    maskOptions.resultForm = kResultCutAtEnd;
    if (EditLine(gScreen.barRow2, kFieldColumn, mask, maskOptions) != kKeyEnter) return 1;
    // A mask of nothing but blanks counts as cancelled.
    if (mask.find_first_not_of(' ') == std::string::npos) return 1;

    std::string path;
    // The path is settled before the walk, so an unusable name ends the command with no entry
    // visited.
    if (!BatchFilePath(name, path)) {
        ShowCannotCreate();
        return 0;
    }
    BigNav(kKeyHome, r, c);
    DrawFilePage(r, c);
    SetBusy(true);
    const FileList& list = CurrentFileList();
    const int pane = gPanes.current;
    ProgressBar(ProgressKind::kStart, list.tag[pane].count);
    std::string text;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const FileEntry* e = list.entries[i];
        if (!e || !e->IsTagged(pane)) continue;
        const int index = static_cast<int>(i);
        MoveCursorTo(r, c, index, gPanes.pane[pane].cursor);
        text += ExpandLineMask(index, mask);
        text += '\n';
        ProgressBar(ProgressKind::kAdvance, 1);
        // Esc is polled after the line is added: pressed at the third of five tagged entries, it
        // leaves three lines to write.
        if (PollKey() == kKeyEsc) break;
    }
    // With no entry tagged the text is empty, and the write still takes place.
    const ErrorCode written = WriteFileReplacing(path, text);
    SetBusy(false);
    if (written != kNoError) {
        ShowCannotCreate();
        return 0;
    }
    // A batch file made in the current directory is listed at once.
    if (gTree.psiCurrent) {
        const std::string current = gTree.psiCurrent->FullPath();
        MarkDestStale(current, current, true);
    }
    BigNav(kKeyHome, r, c);
    DrawFilePage(r, c);
    return 1;
}
