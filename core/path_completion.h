#pragma once
// Completing a typed directory path from the logged tree: Tab in the tree specification
// prompt and in the destination prompt. Only directories the tree already knows are offered;
// nothing is read from the disk.

#include <optional>
#include <string>
#include <string_view>

// The typed path with its last component completed: the `round`-th (counting from 0 and
// going round) of the directories below the typed parent whose names begin with that
// component, without regard to case, in the tree's name order; the path is written as the
// tree writes it ("c:\work\s" gives "C:\WORK\SRC"). The drive is the typed one ("X:"), else
// the current drive ("\..."); a path without either is taken from the current directory.
// None when no directory fits (or the parent is not in the tree).
std::optional<std::string> CompleteTreePath(std::string_view typed, int round);
