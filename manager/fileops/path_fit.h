#pragma once
// Fitting paths and names into one line of the command area.

#include <string>
#include <string_view>

#include "core/model.h"

constexpr char kNameCutMark = 0x10;  // the right-pointing triangle where a name was cut

// Trailing blanks removed; a path longer than `width` columns becomes its first 18, "..." and
// its last width - 21, so that it is exactly `width` columns wide; a shorter one is padded
// with blanks. Columns, not bytes or characters: a wide character takes two, and one that
// would straddle the end of the head is a blank.
std::string ShortenPath(std::string_view path, int width);
// The same by characters, for the text of an editor field (whose width counts characters).
std::string ShortenPathToChars(std::string_view path, int count);

// The number of characters of a UTF-8 text, and the text cut to its first `count` of them.
int CharCount(std::string_view text);
std::string FirstChars(std::string_view text, int count);
// A line editor field of `count` characters (as the editor counts them) holding the text, cut
// when it is longer.
std::string FieldOf(std::string_view text, int count);

// The name cut to `width` columns, with the cut mark (as its UTF-8 glyph) in the last one
// when it is wider.
std::string CutName(std::string_view name, int width);

// The entry of the current list at `index`: its whole name into fullName, and the text shown
// for it (the name cut to `width` columns) into shown; returns the shown text's columns.
int CutEntryName(std::string& shown, std::string& fullName, size_t index, int width);
// The same for an entry given directly.
int CutEntryName(std::string& shown, std::string& fullName, const FileEntry& entry, int width);
