#pragma once
// Between the child-process code and the terminal's signal handlers (not for use above
// platform/).

// Async-signal-safe. When a child program is being waited for, sends it `sig`, waits for it
// to end and returns true; otherwise returns false at once.
bool PassSignalToRunningChild(int sig);
