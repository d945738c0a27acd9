#pragma once
// Completing a typed directory path from the logged tree (the Tab key of the path prompts).

#include <string>

#include "core/model.h"

// The text up to its last "\" names a logged directory: a drive path ("C:\WORK"), a path from
// the root of `base`'s drive ("\WORK"), or a path below `base` ("SRC", "..\SAVE"). The rest is
// the start of one of that directory's subdirectories' names, compared without case. The
// longest start all matching names share replaces it; with one match the whole name and a
// "\". False when no logged subdirectory matches, and the text is left as it is.
bool CompletePathFromTree(std::string& text, const SubdirInfo* base);
