#pragma once
// What the directory commands share: their texts in the command area, the error line, and
// keeping both panes in step with a tree that changed under them.

#include <string_view>

#include "core/model.h"
#include "manager/dirwin/tree_window.h"

void WriteFramesText(int row, int column, std::string_view utf8);
void WriteHotText(int row, int column, std::string_view utf8);

// Bar row 3: the message, the Enter picture and "ok"; a beep and one key.
void ShowErrorLine(std::string_view message);
constexpr std::string_view kErrorNotLogged = "Error: Directory not logged";

// Reads keys (cursor shown, upper-cased) until Y, N or Esc.
KeyCode ReadYesNo();

// Whether a drive-form path is `top` or lies below it (compared without case).
bool IsAtOrBelow(std::string_view path, std::string_view top);

// After the directories at oldPath and below moved to newPath on `disk`: the panes' paths and
// the drive's remembered paths follow them.
void FollowMovedPaths(DiskInfo* disk, std::string_view oldPath, std::string_view newPath);
// After directories of `disk` left the tree: a pane's path or remembered path that no longer
// names a directory of the tree becomes its nearest ancestor that does.
void KeepPathsInTree(DiskInfo* disk);
// A list of either pane holding records of the branch under `top` is emptied before they go;
// returns true when that closed the other pane's file window (the screen is then redrawn).
bool DropListsOfBranch(const SubdirInfo* top);
// The other pane of the split screen after `disk`'s tree changed: its line buffer built again
// (no line may keep a directory that is gone) and drawn with its mark, its position kept on
// its directory.
void RedrawOtherPane(DiskInfo* disk);
