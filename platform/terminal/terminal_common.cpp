// The backend in use, the output lock and the line-count rule.

#include <cstdio>
#include <cstdlib>

#include "platform/terminal.h"

namespace {

// Holds the process-wide terminal backend and the recursive mutex that serialises output to it.
// Terminal() opens the real backend on first use and ends the process if that fails, while
// ActiveTerminal() only reports the current one, null if none is installed. Drawing happens under
// nested TerminalOutputLocks, and releasing the outermost one flushes the backend. The remaining
// functions fit the line count to the window and serve the case where it is too small.
struct TerminalGlobals {
    std::unique_ptr<TerminalBackend> backend;
    std::recursive_mutex outputMutex;
    int lockDepth = 0;  // TerminalOutputLock holders; changed only with the mutex held
};

TerminalGlobals gTerminal;

}  // namespace

TerminalBackend* ActiveTerminal() {
    return gTerminal.backend.get();
}

void InstallTerminal(std::unique_ptr<TerminalBackend> backend) {
    std::lock_guard<std::recursive_mutex> lock(gTerminal.outputMutex);
    if (gTerminal.backend) gTerminal.backend->Close();
    // The assignment destroys the previous backend, so pointers and references obtained earlier
    // from ActiveTerminal() or Terminal() do not survive it.
    gTerminal.backend = std::move(backend);
}

void RemoveTerminal() {
    InstallTerminal(nullptr);
}

TerminalBackend& Terminal() {
    if (!gTerminal.backend) {
        std::unique_ptr<TerminalBackend> real = OpenRealTerminal();
        if (!real) {
            std::fputs("This program needs a terminal (standard input and output).\n", stderr);
            std::exit(1);
        }
        InstallTerminal(std::move(real));
    }
    return *gTerminal.backend;
}

std::recursive_mutex& TerminalOutputMutex() {
    return gTerminal.outputMutex;
}

TerminalOutputLock::TerminalOutputLock() {
    gTerminal.outputMutex.lock();
    ++gTerminal.lockDepth;
}

TerminalOutputLock::~TerminalOutputLock() {
    // The outermost holder sends what was drawn; locks taken inside Flush stay nested.
    if (gTerminal.lockDepth == 1 && gTerminal.backend) gTerminal.backend->Flush();
    --gTerminal.lockDepth;
    gTerminal.outputMutex.unlock();
}

int ChooseLineCount(int requested, int rows, int cols) {
    // Zero tells the caller that not even the smallest screen fits.
    if (cols < kScreenColumns || rows < kMinScreenLines) return 0;
    if (requested < kMinScreenLines) requested = kMinScreenLines;
    if (requested > kMaxScreenLines) requested = kMaxScreenLines;
    if (requested <= rows) return requested;
    int best = kMinScreenLines;
    for (int lines : kScreenLineChoices) {
        // The last fitting entry wins, so kScreenLineChoices has to ascend for this to be the
        // largest that fits.
        if (lines <= rows) best = lines;
    }
    return best;
}

std::string TooSmallMessage(int neededLines, int rows, int cols) {
    return "The window is too small: it needs 80 x " + std::to_string(neededLines) +
           " characters, it has " + std::to_string(cols) + " x " + std::to_string(rows) +
           ". Please make it larger.";
}

bool KeyCountsWhileTooSmall(const KeyRecord& key) {
    constexpr uint8_t kScanQ = 0x10;
    if (key.ch == 'q' || key.ch == 'Q') return true;
    return key.ch == 0 && key.scan == kScanQ;  // Alt+Q: the Q key without a character
}
