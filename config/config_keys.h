#pragma once
// The configuration program's key reader: simpler than the file manager's. It gives the
// character, or 0x100 + the scan code for an extended key, with no Ctrl, Shift or Alt offsets
// and no shift reports.

#include "screen/key_codes.h"

KeyCode ReadConfigKey();
