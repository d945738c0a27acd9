/*
 * Runs a small command prompt over the file manager's screen. The old screen is saved first; then
 * each pass draws the heading, edits a line, expands its placeholders and runs it, until Esc ends
 * the loop and the screen is put back. The shared executeShown flag is set for the whole loop and
 * must be cleared on the way out.
 */
#include "manager/tools/execute_screen.h"

#include <string>
#include <string_view>

#include "core/tree.h"
#include "manager/dirwin/clock_drawing.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/tools/line_mask.h"
#include "manager/tools/run_command.h"
#include "platform/fs.h"
#include "screen/history.h"
#include "screen/key_codes.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

constexpr int kCommandWidth = 255;
constexpr std::string_view kProgramExtensions[] = {"EXE", "COM", "CMD", "BAT", "BTM"};
constexpr std::string_view kStartPrefix = "START ";

// The flag changes under the output lock, so code drawing under that lock never sees it switch
// halfway.
void SetExecuteShown(bool shown) {
    ScreenOutputLock lock;
    gClockDrawing.executeShown = shown;
}

bool IsProgramName(const FileEntry& entry) {
    const std::string_view ext = EntryNameParts(entry).ext;
    for (std::string_view program : kProgramExtensions)
        if (NamesEqualNoCase(ext, program)) return true;
    return false;
}

// Characters a shell takes as they are; a name of others only is not quoted.
bool IsPlainName(std::string_view name) {
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '+' ||
                           c == ',';
        if (!plain) return false;
    }
    // An empty name counts as not plain, as does "my prog.exe" because of its blank.
    return !name.empty();
}

}  // namespace

int ExecuteCommand(int index, bool separately) {
    const FileList& list = CurrentFileList();
    const FileEntry* entry = nullptr;
    if (index >= 0 && static_cast<size_t>(index) < list.entries.size())
        entry = list.entries[static_cast<size_t>(index)];
    // A deleted or ownerless entry is treated as none: the current directory is used and maskIndex
    // becomes -1.
    if (entry && (!entry->Owner() || entry->IsDeleted())) entry = nullptr;
    const SubdirInfo* dir = entry ? entry->Owner() : gTree.psiCurrent;
    const std::string workDir = dir ? dir->FullPath() : std::string();
    const int maskIndex = entry ? index : -1;

    std::string line;
    if (entry && IsProgramName(*entry)) {
        const std::string_view name = entry->Name();
        line = IsPlainName(name) ? std::string(name) : QuoteForShell(name);
    }

    SavedScreen saved = SaveScreen();
    ClearBox(0, 0, gScreen.lineCount - 1, kScreenColumns - 1, gColours.normalColour);
    SetExecuteShown(true);
    int commands = 0;
    for (;;) {
        const int brief = gSettings.briefExecuteHeadings ? 1 : 0;
        const int promptLength = DrawExecuteHeading(workDir);
        // The edit buffer is exactly 255 characters: longer text is cut, shorter text padded with
        // blanks.
        std::string buffer = line.substr(0, kCommandWidth);
        buffer.resize(kCommandWidth, ' ');
        EditLineOptions options;
        options.historyClass = kHistExecute;
        options.resultForm = kResultTrimmed;
        // Full headings edit on row 3, two columns past the prompt length, with output from row 5;
        // brief ones use row 1, no extra columns, and row 3.
        const int key = EditLine(3 - 2 * brief, promptLength + 2 * (1 - brief), buffer, options);
        const int outputRow = 5 - 2 * brief;
        ClearBox(outputRow, 0, gScreen.lineCount - 1, kScreenColumns - 1, gColours.normalColour);
        SetCursorPos(outputRow, 0);
        if (key == kKeyEsc) break;
        // The program name is offered on the first pass only; later passes start empty.
        line.clear();
        if (key != kKeyEnter) continue;
        std::string command = ExpandLineMask(maskIndex, buffer);
        // Added after expansion, so the prefix itself is not searched for placeholders.
        if (separately) command.insert(0, kStartPrefix);
        RunOptions run;
        run.cursor = run.release = run.pause = true;
        RunCommand(run, command, QueryCurrentDisk(), workDir);
        ++commands;
    }
    SetCursorShape(kCursorHidden);
    SetExecuteShown(false);
    RestoreScreen(std::move(saved));
    return commands;
}
