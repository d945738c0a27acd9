#pragma once
// The common layout of prompts in the command area: title on bar row 1, a second operand on
// row 2, instruction and key hints on row 3, and the reading of confirmations.

#include <string_view>

#include "screen/bar_texts.h"
#include "screen/key_codes.h"

// Clears bar rows 1-3 in the Frames colour.
void ClearCommandArea();
// A text in the Frames colour (names and paths are the caller's to write in the hot colour).
void WritePromptText(int row, int column, std::string_view utf8);
// A hint line on bar row 3 at its column, key names (or hot letters) lit.
void DrawHintLine(const HintLine& hint);
// Any hint text on bar row 3 at a column.
void DrawHintText(int column, std::string_view text, HintLighting lighting);

// The keys a confirmation hint offers: the lit letter of each word ("Yes  No  All  nEver
// Esc cancel" gives "YNAE"). Key names such as Esc are not included.
std::string ConfirmKeysOf(std::string_view hint);
// Reads upper-cased keys until one of `letters`, Esc, or (when offered) Enter; returns it.
KeyCode ReadConfirmKey(std::string_view letters, bool enterOffered = false);
// Draws the hint at bar row 3 (column 60 for "Yes  No  Esc cancel" and the like, or the one
// given) and reads its keys.
KeyCode AskConfirmation(std::string_view hint, int column, bool enterOffered = false);
