#pragma once
// The commands of the directory window that change directories on the disk: Make, Rename,
// Delete, Hide/Unhide and the volume label, and the branch commands Graft and Prune. Each asks
// in the command area, calls the file system, reports failures, and brings the logged tree
// (both panes of a split screen with it) in step with the disk, so that nothing has to be
// logged again afterwards. The model changes only after the disk change succeeded.

#include "core/model.h"
#include "manager/dirwin/tree_window.h"
#include "screen/key_codes.h"

// m: a subdirectory under dir ("\NAME" under the root, "..\NAME" beside dir; a name holding
// further "\" makes every missing level). 1 when a directory was made.
int MakeDirectory(SubdirInfo* dir);
// r: a new name for dir, the typed text edited over the old name as a wildcard template; the
// directory keeps its place among its siblings. 1 when the name was changed.
int RenameDirectory(SubdirInfo* dir);
// d: deletes dir when it is empty in the tree. 1 when deleted.
int DeleteDirectory(SubdirInfo* dir);
// Alt+H: hides or unhides dir. 1 when Y was answered.
int HideDirectory(SubdirInfo* dir);
// v: the current drive's volume label. 1 when changed.
int ChangeVolumeLabel();

// Alt+G: dir with its whole branch moved under another directory of the same drive (a rename
// on the disk). 1 when it was moved. The tree is drawn again at pos.top.
int GraftDirectory(SubdirInfo* dir, TreePosition& pos);

// The force choices of Prune (as those of the file commands): read-only files, system and
// hidden files, or both, deleted without asking.
constexpr int kPruneForceNone = 0;
constexpr int kPruneForceReadOnly = 1;
constexpr int kPruneForceSystemHidden = 2;
constexpr int kPruneForceAll = 3;

// CheckPruneBranch's answers: 0 clean, 1 not fully logged, else these bits.
constexpr int kPruneNotLogged = 1;
constexpr int kPruneReadOnlyFound = 0x02;
constexpr int kPruneSystemHiddenFound = 0x04;

// The confirmation of the Prune Confirmation setting and the force choice (F2). 1 and the
// choice when confirmed, else 0.
int ConfirmPrune(SubdirInfo* dir, int& force);
// 0 when every directory of the branch is expanded with its files read and nothing protected
// is left uncovered by `force`; 1 when a directory is not; else the bits of what is found.
// A read-only directory counts as read-only: its entries cannot be deleted until it is
// writable.
int CheckPruneBranch(const SubdirInfo* dir, int force);
// Alt+P: the current directory's branch deleted with its files, deepest directories first,
// the branch root kept. Returns "d" when the branch root is left empty for the Delete
// command, else 0. Screen offsets are those of pos; the tree is drawn again at pos.top.
KeyCode PruneBranch(TreePosition& pos);
