#pragma once
// Helpers shared by the files of the model (not for use outside core/).

#include <string_view>

#include "core/model.h"

// A new node for a directory named `name` below parent, not linked anywhere yet.
SubdirInfo* MakeChildNode(SubdirInfo* parent, std::string_view name);
// Gives a node (whose parent is set) a new own name, kept in the parent's name store.
void NameChildNode(SubdirInfo* node, std::string_view name);
// Rebuilds a directory's name store with only the names still used: its live records' (with
// keepFiles) and its subdirectories' (with keepChildren). The others' holders are gone.
void CompactNames(SubdirInfo* dir, bool keepFiles, bool keepChildren);
// Frees every node below `node` (not node itself). With countOut, shown nodes lower the
// drive's tree line count and directories with files read have their counters taken off the
// drive.
void DeleteSubtreeNodes(SubdirInfo* node, bool countOut);
// Takes a directory's counters off its drive, pane by pane, never below zero.
void SubtractDirectoryCounters(const SubdirInfo* dir);
