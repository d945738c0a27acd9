#pragma once
// Small pieces every file-operation prompt uses: text in the Frames and hot-letter colours, and
// an entry's full drive-form path and drive letter.

#include <string>
#include <string_view>

#include "core/model.h"
#include "core/tree.h"
#include "manager/fileops/copy_engine.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

inline void WriteFrames(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.framesColour);
}
inline void WriteHot(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.hotColour);
}

inline std::string EntryPath(const FileEntry& entry) {
    return DirectoryWithSlash(entry.Owner()) + EntryName(entry);
}

// The letter of the drive holding the entry, 0 when it has none.
inline char EntryDrive(const FileEntry& entry) {
    return entry.Owner() && entry.Owner()->disk ? entry.Owner()->disk->driveLetter : 0;
}
