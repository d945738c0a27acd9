// The file window's ways into the viewer: v and Alt+V, and the autoview pane.

#include <string>

#include "manager/process/clock_thread.h"
#include "manager/process/process_globals.h"
#include "manager/viewer/view_session.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace {

std::string QuoteForShell(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The viewer program of the settings on the file: its command line with the file's quoted host
// path appended, run by the command processor with the terminal handed over.
void RunViewerProgram(const std::string& path) {
    std::string host;
    if (HostPathFromDrivePath(path, host) != kNoError) {
        Beep();
        return;
    }
    const std::string shell =
        gProcess.commandProcessor.empty() ? "/bin/sh" : gProcess.commandProcessor;
    const std::string line = gProcess.viewer + " " + QuoteForShell(host);
    const bool clockRan = ClockThreadMode() == kClockThreadRun;
    if (clockRan) ClockThreadControl(kClockThreadSuspend);
    SavedScreen saved = SaveScreen();
    CloseKeyboard();
    SuspendScreen();
    RunProgramAndWait({shell, "-c", line});
    ResumeScreen();
    OpenKeyboard();
    RestoreScreen(std::move(saved));
    if (clockRan) ClockThreadControl(kClockThreadRun);
}

}  // namespace

bool ViewListEntry(int index) {
    gViewer.fileChanged = false;
    if (!gProcess.viewer.empty()) {
        const auto& entries = CurrentFileList().entries;
        if (index >= 0 && index < static_cast<int>(entries.size()))
            RunViewerProgram(ViewEntryPath(*entries[index]));
        return false;
    }
    ViewRequest request;
    request.fromList = true;
    request.index = index;
    ViewFile(request);
    return gViewer.fileChanged;
}

KeyCode ViewInAutoview(int index) {
    ViewRequest request;
    request.fromList = true;
    request.index = index;
    request.autoview = true;
    return ViewFile(request);
}
