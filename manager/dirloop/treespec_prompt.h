#pragma once
// The tree specification prompt: jump to a typed path, logging its missing levels.

#include "manager/dirwin/tree_window.h"
#include "screen/key_codes.h"

// fromHistory: prefilled with the newest tree specification (Ctrl+\); fromFileWindow: with the
// current directory's path; else empty. Returns the next key of the directory loop.
KeyCode TreeSpecPrompt(TreePosition& pos, bool fromHistory, bool fromFileWindow);
