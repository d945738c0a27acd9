#pragma once
// The copy and move engine: one file copied or moved to a destination directory under a name
// template, with the replace mode and force setting of the command, the questions it needs,
// and the logged tree kept in step (the moved record leaves the tree and the lists at once;
// directories that received files are marked stale on a dirty drive and read again later).
//
// Every file is written beside its target and renamed over it once complete, so a target is
// always either the old file or the whole new one; a move across drives deletes the source
// only after the copy is complete.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model.h"
#include "platform/errors.h"
#include "platform/fs.h"

// Result codes besides the system's error codes and the error box's answers.
constexpr int kResultTargetIsDirectory = 183;

// Enough room on the target's drive for `size` bytes (an existing target counts as room):
// 0, 9997, or the error of the space query.
ErrorCode CheckFreeSpace(std::string_view target, uint64_t size);
// One copy: 0, an error code, or 5 when the target exists and replace is off. The progress bar
// advances by the file's size. With knownSize (the record's size) the source is not looked up
// for its size first.
ErrorCode CopyStep(std::string_view source, std::string_view target, bool replace,
                   const uint64_t* knownSize = nullptr);
// One move (a rename on the same drive, copy and delete across drives): 0, an error code, or 5
// when the target exists and replace is off.
ErrorCode MoveStep(std::string_view source, std::string_view target, uint64_t size, bool replace);

// The directory path of an entry's directory with "\" appended unless it is a root.
std::string DirectoryWithSlash(const SubdirInfo* dir);
// Whether the target's last-write date and time are strictly earlier than the source's.
bool TargetIsOlder(const FileStatus& target, const FileStatus& source);

// Copies a record (the current list's entry at listIndex, or with listIndex -1 a record of
// psiCurrent when no list is open) into destDir (ending in "\") under the name the template
// makes of `name`. mode: 'N', 'Y', 'O' or 'E'; force may change (F2 in the questions). Returns
// 0 (copied or skipped), an error code, 183 (the target is a directory), 9926/9927 from the
// questions, or 'A', 'E', 'O' from the replace question of a tagged command.
int CopyFileTo(FileEntry& entry, int listIndex, std::string_view destDir, std::string_view name,
               std::string_view nameTemplate, char mode, int& force);
// Moves the current list's entry at listIndex the same way; `removed` is set when the entry
// left the tree and the list (the list is one shorter).
int MoveFileTo(size_t listIndex, std::string_view destDir, std::string_view name,
               std::string_view nameTemplate, char mode, int& force, bool& removed);

// After a copy or move onto an existing file: the target's record, when it is logged and
// tagged in the other pane (pane 0 when the screen is not split), is untagged there.
void UntagReplacedTarget(std::string_view target);
// The destination directory marked for reading again (stale on a dirty drive), or with
// reReadNow read again at once keeping tags, the current list rebuilt.
void MarkDestStale(std::string_view sourceDirPath, std::string_view dest, bool reReadNow);
