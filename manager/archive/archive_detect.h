#pragma once
// Which archiver definition handles a file: signatures at their offsets, then the marks of
// self-extracting executables.

#include <string>
#include <string_view>

#include "manager/archive/archiver_def.h"

// Returns the definition that handles the file at `path` (drive form or host form), or null.
// `message` is cleared, and set when a signature matched but no definition's programs are
// usable here.
ArchiverDef* DetectArchiver(std::string_view path, ArchiverDef* head, std::string& message);

constexpr size_t kSelfExtractorScan = 32767;
