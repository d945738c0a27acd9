#pragma once
// Operations on the model: the drive ring, the directory tree and its threading, the file
// records and the counters kept over them.
//
// Tree rules of one drive: the root has level 0 and path "X:\"; a child's path is its
// parent's, a "\" (none right after a root) and its name; children stay in ascending name
// order compared without case, equal names keeping their order; `next` is the node after a
// node's whole subtree, so tree (pre-)order is walked by firstChild, else next.
//
// Counter rules: a directory with filesRead counts its live records, those matching each
// pane's filespec and those tagged in each pane; a drive's counters are the sums over
// its directories, pane by pane; a FileList counts the tagged records it lists.

#include <string>
#include <string_view>

#include "core/model.h"
#include "platform/errors.h"

// ---- The drive ring ---------------------------------------------------------------------

DiskInfo* FindDisk(char letter);
// With create: a new record for the letter, its volume queried, linked at its place in the
// ring. Without: `slot` is reused for the letter and its volume queried again. Either way the
// file counters are zeroed, both panes' tree positions reset, the drive made current and the
// matches recounted. A volume query failing (result above 1) gives none, with the result in
// *volumeResult, and links nothing.
DiskInfo* AddDisk(char letter, bool create, DiskInfo* slot, int* volumeResult = nullptr);
// Unlinks a drive, frees its tree and the record; the next drive in the ring becomes current
// (none after the last), in both panes.
void RemoveDisk(DiskInfo* disk);
// Zeroes the drive's file counters and frees its whole tree.
void FreeDiskTree(DiskInfo* disk);

// The volume fields of a drive brought up to date: 0 same volume, 1 volume changed (the
// serial differs from a non-zero stored one), 2 no answer, or the answer of the device-error
// hook when the query fails.
int QueryDiskVolume(DiskInfo* disk);

// Answers the system's device-error box would give; the screen layer installs the box.
using DeviceErrorHook = int (*)(std::string_view path, ErrorCode code);
void SetDeviceErrorHook(DeviceErrorHook hook);
DeviceErrorHook InstalledDeviceErrorHook();
int AskDeviceError(std::string_view path, ErrorCode code);

// ---- Directory nodes --------------------------------------------------------------------

// The root node of a drive, replacing none (the old tree must have been freed).
SubdirInfo* MakeRootNode(DiskInfo* disk);
// A new node for a directory named `name` below parent, appended after parent's present
// children without sorting (walks link in the order found and sort once at the end).
SubdirInfo* AppendChildNode(SubdirInfo* parent, std::string_view name);
// The same linked as parent's first child, in constant time (trees built from names in any
// order, sorted once at the end).
SubdirInfo* PrependChildNode(SubdirInfo* parent, std::string_view name);
// Adds a directory by its full path below parent, in name order, re-threading the tree. When
// the parent is expanded the node is shown, expanded, and marked to have its files read on
// first use, and the drive's tree line count grows.
SubdirInfo* AddChildDirectory(SubdirInfo* parent, std::string_view path);
// Sorts the children of every directory of the subtree by name and threads `next`.
void SortAndThreadTree(SubdirInfo* node);
// Threads `next` in a subtree from the structure links, leaving node's own next alone.
void ThreadSubtree(SubdirInfo* node);
// In a subtree, every `next` that refers to old is made to refer to replacement.
void ReplaceNextLinks(SubdirInfo* subtree, SubdirInfo* old, SubdirInfo* replacement);
// Every node below (and including) node has oldPrefix of its path replaced by newPrefix.
void RenameSubtreePaths(SubdirInfo* node, std::string_view oldPrefix, std::string_view newPrefix);
// Takes a released directory out of the tree and frees it; its parent's subtree is
// re-threaded and the drive's tree line count lowered.
void RemoveDirectoryNode(SubdirInfo* dir);

// Moves a directory with its whole subtree below newParent (levels and paths follow, the new
// parent becomes expanded, what it lists is shown) and sorts and threads the drive's tree.
void GraftSubtree(SubdirInfo* dir, SubdirInfo* newParent);
// Takes a directory deleted from the disk out of the tree with its subtree, their files
// counted out of the drive and their lines out of the tree line count, and frees them;
// psiCurrent on it becomes its parent.
void DeleteDirectoryNode(SubdirInfo* dir);

// Whether a node's full path is `path` (compared without case with ignoreCase), without
// making the path.
bool NodePathIs(const SubdirInfo* node, std::string_view path, bool ignoreCase);

// The node after `node` in tree order.
inline SubdirInfo* NextInTreeOrder(const SubdirInfo* node) {
    return node->firstChild ? node->firstChild : node->next;
}

// ---- Releasing --------------------------------------------------------------------------

// Drops a directory's files and, when it is expanded or the root, its whole subtree.
void ReleaseDirectory(SubdirInfo* dir);
// Drops the file records of a directory (or of its whole branch), keeping the directories.
void ReleaseFiles(SubdirInfo* dir, bool wholeBranch);

// ---- File records and counters ----------------------------------------------------------

// Gives a record of `dir` its name (kept in dir's name store) and makes dir its owner.
void SetEntryName(SubdirInfo* dir, FileEntry& entry, std::string_view name);
// The record's whole name.
std::string EntryName(const FileEntry& entry);
// The base name and extension of a record, without copies: after the last dot (".profile" has
// an empty base, ".x.tar" the base ".x"); an 8.3 name's base without its padding.
struct RecordNameParts {
    std::string_view base;
    std::string_view ext;
};
RecordNameParts EntryNameParts(const FileEntry& entry);
RecordNameParts NamePartsOf(std::string_view name);
bool FitsEightThree(std::string_view name);

// Two-digit year dates of the records from the file system's packed dates and back.
uint16_t RecordDateFromFileDate(uint16_t fileDate);
uint16_t FileDateFromRecordDate(uint16_t recordDate);

// Counts a live record into its directory's and drive's counters (and out again).
void CountRecordIn(const FileEntry& entry);
void CountRecordOut(const FileEntry& entry);
// Marks a record deleted, counting it out first; its name is dropped.
void MarkRecordDeleted(FileEntry& entry);
// Tags or untags a record in a pane, keeping its directory's, drive's and list's counters in
// step. Returns false when nothing changed.
bool SetRecordTag(FileEntry& entry, int pane, bool tagged, FileList* list);
// The match bits and counters of both panes recomputed for every directory of a drive with
// files read.
void RecountMatches(DiskInfo* disk);
// Zeroes the file, match and tag counters of a drive.
void ZeroDiskCounters(DiskInfo* disk);
