// The fatal branch of FindPathFromPos: a line without a directory was asked for where one
// must be. The history and the exit batch are saved, the screen is given back, and the
// diagnostic and the debug log VPK.LOG describe the tree as the pane holds it.

#include <string>

#include "core/tree.h"
#include "manager/dirwin/tree_window.h"
#include "manager/process/clock_thread.h"
#include "manager/process/exit_batch.h"
#include "manager/process/fatal_stop.h"
#include "manager/process/process_globals.h"
#include "platform/fault_handler.h"
#include "platform/file.h"
#include "platform/process.h"
#include "screen/history.h"
#include "screen/screen.h"

namespace {

// "%3d": right-aligned in three columns.
std::string Width3(long value) {
    std::string text = std::to_string(value);
    return text.size() < 3 ? std::string(3 - text.size(), ' ') + text : text;
}

int RowOf(const TreeLookupFault& fault) {
    return fault.line - static_cast<int>(gTree.highlightBarRow);
}

int TreeLineCount() {
    return gTree.pdiCurrent ? static_cast<int>(gTree.pdiCurrent->treeLineCount) : 0;
}

}  // namespace

std::string TreeLookupLog(const TreeLookupFault& fault) {
    const int h = static_cast<int>(gTree.highlightBarRow);
    const int pane = gPanes.current;
    std::string log = "\nException in module: " + std::string(kModuleName) +
                      " Called From: " + std::to_string(fault.callerLine) +
                      " - FindPathFromPos()\nrow [" + std::to_string(RowOf(fault)) + "] Max [" +
                      std::to_string(TreeLineCount()) + "] Split[" + (gPanes.split ? "Yes" : "No") +
                      "]\n";
    if (const DiskInfo* disk = gTree.pdiCurrent) {
        log += "Saved Pathname = " + disk->savedPath[pane] + "\n";
        log += "        Offset = [" + Width3(static_cast<long>(disk->treeTop[pane]) - h) + "]\n";
        log += "          yBar = [" + Width3(disk->treeRow[pane]) + "]\n\n";
    } else {
        log += "pdiCurrent is invalid\n";
    }
    if (gTree.psiCurrent && !gTree.psiCurrent->FullPath().empty()) {
        log += "psiCurrent->pszFullName = " + gTree.psiCurrent->FullPath() + "\n\n";
    } else {
        log += "psiCurrent is invalid\n\n";
    }
    // The buffer from the root's line to the first line without a directory, that one too
    // (a line never written holds no text).
    const std::vector<TreeLine>& lines = gPanes.pane[pane].treeLines;
    for (size_t i = static_cast<size_t>(h); i < lines.size(); ++i) {
        if (!lines[i].dir) {
            log += "\n";
            break;
        }
        log += TreeLineText(pane, static_cast<int64_t>(i)) + "\n";
    }
    return log;
}

void StopOnTreeLookupFault(const TreeLookupFault& fault) {
    ClockThreadControl(kClockThreadStop);
    SaveHistory();
    WriteExitBatch(nullptr);
    ResetScreen();
    CloseScreen();
    WriteConsoleText("\nException in module: " + std::string(kModuleName) +
                     " - FindPathFromPos()\n");
    WriteConsoleText("\nCalled From: " + std::to_string(fault.callerLine) + " - row [" +
                     std::to_string(RowOf(fault)) + "] Max [" + std::to_string(TreeLineCount()) +
                     "]\n");
    if (WriteFileReplacing(gProcess.programDir + "VPK.LOG", TreeLookupLog(fault)) == kNoError)
        WriteConsoleText("\nSee VPK.LOG for debug information\n");
    WriteConsoleText("\nPress Any Key...\n");
    WaitForConsoleKey();
    EndWithDiagnostic({}, kExitFatal);
}
