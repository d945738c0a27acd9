/*
 * Turns a file into a shell command line (a program or handler, then the file's path quoted for
 * the shell) and passes it to RunCommand, which does the running and restores the screen. The
 * overloads taking an index look the entry up in the current list and pass it to the ones taking a
 * record. A listed file runs with its owner's directory as the working directory; the Edit prompt
 * uses the tree's current directory instead.
 */
#include "manager/tools/program_run.h"

#include "core/tree.h"
#include "manager/process/process_globals.h"
#include "manager/tools/line_mask.h"
#include "manager/tools/run_command.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "screen/bar_texts.h"
#include "screen/history.h"
#include "screen/key_codes.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"

namespace {

constexpr std::string_view kDefaultEditor = "E.EXE";
constexpr std::string_view kFallbackEditors[] = {"editor", "vi"};
// RunCommand strips START and its switches before the shell sees the line, so both prefixes below
// lead to the same foreground run.
constexpr std::string_view kSeparateSession = "START /WIN /C ";
constexpr std::string_view kSeparateEditor = "START /C ";
constexpr std::string_view kHandlerSuffix = ".CMD";
constexpr int kEditFieldColumn = 11;
constexpr int kEditFieldWidth = 256;

// Null for an index out of range, an empty slot, a record without an owner and a deleted one. The
// owner test matters because the functions given the record call Owner()->FullPath() unchecked.
const FileEntry* EntryAt(int index) {
    const FileList& list = CurrentFileList();
    if (index < 0 || static_cast<size_t>(index) >= list.entries.size()) return nullptr;
    const FileEntry* e = list.entries[static_cast<size_t>(index)];
    return e && e->Owner() && !e->IsDeleted() ? e : nullptr;
}

std::string CurrentDirectory() {
    return gTree.psiCurrent ? gTree.psiCurrent->FullPath() : std::string();
}

// A name typed at a prompt as a quoted host path: a host path as it stands, a drive-form
// path as the drive table gives it, a bare name in `directory`.
std::string QuotedTypedPath(std::string_view typed, std::string_view directory) {
    // Reads the first character, so `typed` must not be empty; EditFile tests for that before
    // calling.
    if (typed[0] == '/') return QuoteForShell(typed);
    std::string path(typed);
    const bool absolute = typed.size() >= 2 && typed[1] == ':';
    // In "C:\docs", "a.txt" becomes "C:\docs\a.txt"; in "C:\" no second backslash is added.
    // "D:a.txt" and "\a.txt" are not joined and go to FullDrivePath as typed.
    if (!absolute && typed[0] != '\\' && !directory.empty()) {
        path = std::string(directory);
        if (path.back() != '\\') path += '\\';
        path += typed;
    }
    std::string full;
    // On failure the text as typed is quoted, not the joined path.
    if (FullDrivePath(path, full) != kNoError) return QuoteForShell(typed);
    return QuotedHostPath(full);
}

}  // namespace

std::string EditorCommand() {
    const std::string& setting = gProcess.editor;
    // The comparison ignores case, so "e.exe" also leads on to the environment variables.
    if (!setting.empty() && !NamesEqualNoCase(setting, kDefaultEditor)) return setting;
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        std::optional<std::string> value = EnvironmentValue(variable);
        if (value && !value->empty()) return *value;
    }
    if (!FindProgramFile(kFallbackEditors[0]).empty()) return std::string(kFallbackEditors[0]);
    // Returned without a search, so the result is never empty.
    return std::string(kFallbackEditors[1]);
}

std::string ViewerCommand() {
    return gProcess.viewer;
}

int RunProgramOnFile(bool save, std::string_view program, const FileEntry& entry) {
    std::string line(program);
    if (!line.empty()) line += ' ';
    line += QuotedHostPath(EntryFullPath(entry));
    RunOptions options;
    options.save = options.clear = options.cursor = save;
    options.release = true;
    return RunCommand(options, line, QueryCurrentDisk(), entry.Owner()->FullPath());
}

int RunProgramOnFile(bool save, std::string_view program, int index) {
    const FileEntry* e = EntryAt(index);
    // The same -1 comes back when the command could not start, so a caller cannot tell the two
    // apart.
    return e ? RunProgramOnFile(save, program, *e) : -1;
}

int EditEntry(const FileEntry& entry, bool separately) {
    const std::string editor = EditorCommand();
    return RunProgramOnFile(true, separately ? std::string(kSeparateSession) + editor : editor,
                            entry);
}

bool ViewWithExternalViewer(const FileEntry& entry) {
    if (ViewerCommand().empty()) return false;
    // The program's result is dropped: true means that a viewer is set, not that it succeeded.
    RunProgramOnFile(true, ViewerCommand(), entry);
    return true;
}

void RunViewerProgram(const std::string& path) {
    const std::string viewer = ViewerCommand();
    if (viewer.empty()) return;
    // "C:\docs\a.txt" gives "C:\docs", while "C:\a.txt" gives "C:", which needs its backslash back
    // to mean the root. Without any backslash the directory stays empty and the run uses the
    // current one.
    const size_t slash = path.rfind('\\');
    std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (directory.size() == 2 && directory[1] == ':') directory += '\\';
    RunOptions options;
    options.save = options.clear = options.cursor = options.release = true;
    RunCommand(options, viewer + ' ' + QuotedHostPath(path), QueryCurrentDisk(), directory);
}

int EditFile(bool separately) {
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "EDIT file:");
    WritePromptText(gScreen.barRow3, 0, "Enter name of file to edit");
    DrawHintLine(kHintHistory);
    std::string name(kEditFieldWidth, ' ');
    EditLineOptions options;
    options.historyClass = kHistEditFile;
    options.resultForm = kResultTrimmed;
    if (EditLine(gScreen.barRow1, kEditFieldColumn, name, options) != kKeyEnter) return 0;
    const std::string directory = CurrentDirectory();
    std::string line = separately ? std::string(kSeparateEditor) : std::string();
    line += EditorCommand();
    line += ' ';
    // Enter on an empty field still starts the editor, with no file argument.
    if (!name.empty()) line += QuotedTypedPath(name, directory);
    RunOptions run;
    run.save = run.clear = run.cursor = run.release = true;
    RunCommand(run, line, QueryCurrentDisk(), directory);
    return 1;
}

std::string FindOpenHandler(std::string_view extension) {
    // Without this test a name ending in a dot would search for a file called just ".CMD".
    if (extension.empty()) return {};
    return FindProgramFile(std::string(extension) + std::string(kHandlerSuffix));
}

int OpenFile(const FileEntry& entry, bool separately) {
    const std::string_view name = entry.Name();
    // The last dot counts: "a.tar.gz" looks for "gz.CMD".
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return 0;
    const std::string handler = FindOpenHandler(name.substr(dot + 1));
    if (handler.empty()) return 0;
    std::string line = separately ? std::string(kSeparateSession) : std::string();
    // The handler is an argument of a second command processor, which reads it as a script; the
    // file's path becomes the script's first argument.
    line += QuoteForShell(CommandProcessor()) + ' ' + QuoteForShell(handler) + ' ' +
            QuotedHostPath(EntryFullPath(entry));
    RunOptions options;
    // A separate run leaves the screen contents, cursor, clock and keyboard options off, though
    // RunProgram still suspends the screen around it.
    options.save = options.clear = options.cursor = options.release = !separately;
    RunCommand(options, line, QueryCurrentDisk(), entry.Owner()->FullPath());
    return 1;
}

int OpenFile(int index, bool separately) {
    const FileEntry* e = EntryAt(index);
    return e ? OpenFile(*e, separately) : 0;
}
