#pragma once
// Shadow (s in the file window): a link to the highlighted file put on the desktop.

#include <cstddef>

#include "screen/key_codes.h"

// The name's room on the prompt row: from its column to the row's end.
constexpr int kShadowNameWidth = 49;

// Asks for Enter, then makes a link on the desktop to the current list's entry at `index`
// (under the file's name, or "name (2)" and so on when that is taken; nothing is replaced).
// A missing file or desktop makes nothing, silently. Returns the key that ended the prompt.
KeyCode CreateDesktopShadow(size_t index);
