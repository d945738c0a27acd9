#pragma once
// Fitting paths and names into one line of the command area.

#include <string>
#include <string_view>

#include "core/model.h"

constexpr char kNameCutMark = 0x10;  // the right-pointing triangle where a name was cut

// Trailing blanks removed; a path wider than `width` columns becomes its first 18, "..." and
// its last width - 21, so that it is exactly `width` columns wide; a narrower one is padded
// with blanks. Columns, not bytes: names are UTF-8 and may hold wide characters.
std::string ShortenPath(std::string_view path, int width);

// The name cut to `width` columns, with the cut mark (as its UTF-8 glyph) in the last one
// when it is wider.
std::string CutName(std::string_view name, int width);

// A line editor field of `count` characters holding the text (cut when it is longer).
std::string FieldOf(std::string_view text, int count);

// The entry of the current list at `index`: its whole name into fullName, and the text shown
// for it (the name cut to `width`) into shown; returns the shown text's width in columns.
int CutEntryName(std::string& shown, std::string& fullName, size_t index, int width);
// The same for an entry given directly.
int CutEntryName(std::string& shown, std::string& fullName, const FileEntry& entry, int width);
