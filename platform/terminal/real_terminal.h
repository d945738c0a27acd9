#pragma once
// The real terminal backend on given descriptors (the benchmark and the output tests run it on
// a pseudo-terminal). OpenRealTerminal() is this on stdin/stdout.

#include <memory>

#include "platform/terminal.h"

struct RealTerminalOptions {
    int inFd = 0;
    int outFd = 1;
    bool detectKitty = true;     // ask the terminal for the kitty keyboard protocol
    bool installSignals = true;  // restore-on-signal handlers and SIGWINCH
    int escapeTimeoutMs = 40;    // a lone ESC becomes the Esc key after this
};

std::unique_ptr<TerminalBackend> OpenRealTerminalWith(const RealTerminalOptions& options);

// The SGR sequence of a PC attribute (colour order mapped, backgrounds 8-15 bright).
std::string AttributeSgr(uint8_t attr);
