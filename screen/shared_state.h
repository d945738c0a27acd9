#pragma once
// The state all three programs share, back to a fresh process's: the platform's fault seam and
// configuration directory, the settings record, the colours, and the screen and input layer.
// Each program's own reset calls this, then resets its own subsystems.

void ResetSharedProgramState();
