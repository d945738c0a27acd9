#pragma once
// A pick window over lines made on the spot (the drive list of the log prompt), drawn like the
// history pick window: a single-line box above the command area, entries bottom-up.

#include <optional>
#include <string>
#include <vector>

// The chosen line, or none on Esc. `width` is the width inside the box; the box's left edge
// is at `leftColumn`.
std::optional<std::string> PickFromList(const std::vector<std::string>& lines, int width,
                                        int leftColumn);
