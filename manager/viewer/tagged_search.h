#pragma once
// Ctrl+S of the file window: every tagged file of the list searched for a text, and the files
// without it untagged, so the tagged set shrinks to those that hold it. The viewer's Ctrl+V then
// starts with the same text. A text may hold one "*" that stands for a gap of 0 to 79 bytes of
// any kind between two parts ("ab*cd").

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kTaggedSearchBlock = 65535;  // the one read buffer of the command
constexpr size_t kTaggedSearchField = 45;
constexpr int kGapPositions = 80;  // where the second part may start: gaps of 0 to 79 bytes

// A text divided at its first "*" when that is not its last character. A "*" at the end, and
// every "*" of the second part, is an ordinary character. A text that begins with "*" is its
// rest alone: a gap before it adds nothing.
struct GapText {
    std::string first;   // the whole text when it has no gap
    std::string second;  // empty without a gap
    bool HasGap() const { return !second.empty(); }
};
GapText SplitGapText(std::string_view text);

// Whether the file holds the text (ASCII letters in either case unless caseSensitive). The file
// is read forward once, in blocks through `buffer`; bytes a match may still need are carried
// over to the next block, so a match across two blocks is found and no block is read twice. The
// progress bar advances by the file's size in all, also for a file left early. A file that
// cannot be opened (or is not a plain file) gives a beep and false; a read error ends the file.
bool FileContainsText(std::vector<uint8_t>& buffer, std::string_view path, std::string_view text,
                      bool caseSensitive, uint64_t size);

// Ctrl+S: the prompt, then the current pane's tagged, matching entries searched in list order,
// the cursor following them; r and c are the file window's cursor row and column (in and out).
// Esc between files stops, the rest keeping their tags. Returns 1.
int SearchTaggedFiles(int& r, int& c);
