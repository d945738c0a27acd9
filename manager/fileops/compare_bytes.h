#pragma once
// Whether two files hold the same bytes: the quick test before the compare program is shown
// (the replace prompt's Jux, the file window's compare commands).

#include <string_view>

#include "platform/walk.h"

constexpr int kFilesIdentical = 0;
constexpr int kFilesDifferent = 1;
constexpr int kFileNotOpened = 2;  // one of the two cannot be opened

// Files of different lengths are told apart before anything is read; others are read in
// blocks of kCompareBlockBytes until the first differing byte. The busy mark shows meanwhile.
int CompareFileBytes(std::string_view first, std::string_view second);
// The same for files of two open directories, named as their walks list them (the list
// compare reads many files of the same two directories).
int CompareFileBytesIn(const WalkDirectory& firstDir, std::string_view first,
                       const WalkDirectory& secondDir, std::string_view second);

constexpr size_t kCompareBlockBytes = 64 * 1024;
