#pragma once
// Fitting paths and names into one line of the command area.

#include <string>
#include <string_view>

#include "core/model.h"

constexpr char kNameCutMark = 0x10;  // the right-pointing triangle where a name was cut

// Trailing blanks removed; a path longer than `width` characters becomes its first 18, "..."
// and its last width - 21, so that it is exactly `width` long; a shorter one is padded with
// blanks. Characters, not bytes: names are UTF-8.
std::string ShortenPath(std::string_view path, int width);

// The number of characters of a UTF-8 text, and the text cut to its first `count` of them.
int CharCount(std::string_view text);
std::string FirstChars(std::string_view text, int count);
// The name cut to `width` characters, with the cut mark (as its UTF-8 glyph) as the last one
// when it is longer.
std::string CutName(std::string_view name, int width);

// The entry of the current list at `index`: its whole name into fullName, and the text shown
// for it (the name cut to `width`) into shown; returns the shown text's length in characters.
int CutEntryName(std::string& shown, std::string& fullName, size_t index, int width);
// The same for an entry given directly.
int CutEntryName(std::string& shown, std::string& fullName, const FileEntry& entry, int width);
