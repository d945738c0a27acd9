/*
 * Runs a child program to its end while the full-screen display is suspended, then puts the
 * display, keyboard, clock and default drive back. RunCommand strips any START prefix and wraps
 * the line for the command processor; RunProgram does the rest for both entry points. The current
 * drive and directories are shared state that a run changes, so the steps before and after the
 * child depend on their order. The quoting functions build single words that callers place in
 * those lines.
 */
#include "manager/tools/run_command.h"

#include <vector>

#include "manager/process/clock_thread.h"
#include "manager/process/process_globals.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

constexpr std::string_view kDefaultCommandProcessor = "/bin/sh";
constexpr std::string_view kStartWord = "START";
// The switches of the system's START command.
constexpr std::string_view kStartOptions[] = {"/C",   "/K",   "/N",   "/F",   "/B",
                                              "/I",   "/WIN", "/FS",  "/PM",  "/DOS",
                                              "/MAX", "/MIN", "/PGM", "/INV", "/WAIT"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view SkipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

// The first word of a text and the rest after it.
std::string_view FirstWord(std::string_view text, std::string_view& rest) {
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    // The rest keeps its leading blank, so callers skip blanks before taking the next word.
    rest = text.substr(end);
    return text.substr(0, end);
}

bool IsStartOption(std::string_view word) {
    for (std::string_view option : kStartOptions)
        if (NamesEqualNoCase(word, option)) return true;
    return false;
}

std::string RootOf(char drive) {
    return std::string{drive, ':', '\\'};
}

// The directory a run takes place in, in drive form ("" when the layer has none).
std::string WorkingDirectory(std::string_view directory) {
    std::string full;
    if (!directory.empty() && FullDrivePath(directory, full) == kNoError) return full;
    // With no usable directory, the current drive and its current directory are joined: drive C
    // and "docs" give "C:\docs".
    const char drive = QueryCurrentDisk();
    std::string relative;
    if (QueryCurrentDir(drive, relative) != kNoError) return {};
    return RootOf(drive) + relative;
}

}  // namespace

std::string CommandProcessor() {
    return gProcess.commandProcessor.empty() ? std::string(kDefaultCommandProcessor)
                                             : gProcess.commandProcessor;
}

// "start /win /c vi x" gives "vi x", and "START" alone gives an empty line. "STARTUP x" is
// returned unchanged because whole words are compared. The result is a view into the argument,
// whose text must outlive it.
std::string_view StripStartPrefix(std::string_view commandLine) {
    std::string_view rest;
    std::string_view word = FirstWord(SkipBlanks(commandLine), rest);
    if (!NamesEqualNoCase(word, kStartWord) || (!rest.empty() && !IsBlank(rest[0])))
        return commandLine;
    for (;;) {
        std::string_view line = SkipBlanks(rest);
        std::string_view after;
        word = FirstWord(line, after);
        // The first word that is not a listed switch begins the command, so switches after it stay
        // with the command.
        if (!IsStartOption(word)) return line;
        rest = after;
    }
}

std::string QuoteForShell(std::string_view word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            // Closes the quoted part, adds an escaped quote and opens a new part: it's becomes
            // 'it'\''s'. Everything else, such as blanks and $, is literal inside single quotes.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string QuotedHostPath(std::string_view path) {
    if (!path.empty() && path[0] == '/') return QuoteForShell(path);
    std::string host;
    if (HostPathFromDrivePath(path, host) == kNoError) return QuoteForShell(host);
    return QuoteForShell(path);
}

int RunCommand(const RunOptions& options, std::string_view commandLine, char drive,
               std::string_view directory) {
    return RunProgram(options,
                      {CommandProcessor(), "-c", std::string(StripStartPrefix(commandLine))}, drive,
                      directory);
}

int RunProgram(const RunOptions& options, const std::vector<std::string>& argv, char drive,
               std::string_view directory) {
    // Read before the default drive changes, since it is needed to restore it at the end.
    const char previousDrive = QueryCurrentDisk();
    SetDefaultDisk(drive);
    std::string dir(directory);
    // "C:\docs\" loses its last backslash; "C:\" keeps it, because "C:" alone does not name the
    // root.
    const bool root = dir.size() == 3 && dir[1] == ':';
    if (dir.size() > 1 && dir.back() == '\\' && !root) dir.pop_back();
    if (!dir.empty()) SetCurrentDir(dir);
    // Must follow the drive and directory changes, as the fallback inside reads the current ones.
    const std::string workDir = WorkingDirectory(dir);

    if (options.release) {
        ClockThreadControl(kClockThreadSuspend);
        FlushKeyboard();
        CloseKeyboard();
    }
    SavedScreen saved;
    // Taken before the clearing below, or the blank screen would be what is restored.
    if (options.save) saved = SaveScreen();
    if (options.clear) {
        ClearBox(0, 0, gScreen.lineCount - 1, kScreenColumns - 1, gColours.normalColour);
        SetCursorPos(0, 0);
    }
    if (options.cursor) SetCursorShape(kCursorUnderline);

    SuspendScreen();
    const int result = RunProgramAndWait(argv, workDir);
    // Waits before the screen is resumed, so the child's output stays readable until a key is
    // pressed.
    if (options.pause) PauseWhileHandedOver(kPressAnyKeyText);
    ResumeScreen();

    if (saved) RestoreScreen(std::move(saved));
    SetCursorShape(kCursorHidden);
    if (options.release) {
        ClockThreadControl(kClockThreadRun);
        OpenKeyboard();
    }
    // Keys typed while the child ran are not for the file manager.
    FlushKeyboard();
    CloseKeyboard();
    OpenKeyboard();

    // The directory may lie on another drive than `drive`: with drive C and "D:\x", first D and
    // then C go to their roots. The previous drive must become the default last, or the second
    // call would reset that drive instead of the one used.
    if (workDir.size() >= 2 && workDir[1] == ':') SetCurrentDir(RootOf(workDir[0]));
    SetCurrentDir(RootOf(QueryCurrentDisk()));
    SetDefaultDisk(previousDrive);
    return result;
}
