#pragma once
// What the directory loop and its key handlers share.

#include "core/model.h"
#include "manager/dirloop/directory_loop.h"

// Before a disk command: the volume of the current drive queried; true when it changed.
bool VolumeChanged();
void RedrawCommandBar();
// The command bar's conditions (split, drive count, Kavro keys) taken from the state.
void UpdateBarState();
// The root of the current drive under the highlight bar.
void PositionAtRoot();
// The drive's remembered directory of the pane, or its nearest logged ancestor, else the
// root, made current and the tree drawn around it.
void EnterRememberedDirectory();
// The file window opened from the tree for a view of the current pane (Autoview when F7 asked
// for it); returns the key it hands back, or "l" when no drive is left.
KeyCode OpenFiles(ViewMode view, bool taggedOnly);
// Back from the file window with drives logged but no current directory: the tree cannot go
// on, and the program ends with -1 (the screen is left as it is).
[[noreturn]] void StopOnMissingCurrentDirectory(int line);
// The key the file window handed back, as this loop takes it: q and Alt+Q end the program
// without asking again; "\" opens the tree specification prompt with the current path in it.
KeyCode AfterFileWindow(DirectoryLoopRun& run, KeyCode key);

// ---- Running programs (tool_keys.cpp) ------------------------------------------------------

// x, Alt+X: the eXecute screen in the current directory.
KeyCode ExecuteFromTree(DirectoryLoopRun& run, KeyCode key);
// e, Alt+E: the Edit prompt.
KeyCode EditFromTree(DirectoryLoopRun& run, KeyCode key);
// F9: the application menu on the current directory.
KeyCode MenuFromTree(DirectoryLoopRun& run, KeyCode key);
// p: the PRINT menu's reports over the tree.
KeyCode PrintFromTree(DirectoryLoopRun& run, KeyCode key);
// Alt+W: the free space of the current drive washed.
KeyCode WashFromTree(DirectoryLoopRun& run, KeyCode key);

// ---- Changing directories (dircmd_keys.cpp) ------------------------------------------------

// m, r, d, Alt+H, v: make, rename, delete, hide or unhide the current directory, and the
// volume label.
KeyCode MakeFromTree(DirectoryLoopRun& run, KeyCode key);
KeyCode RenameFromTree(DirectoryLoopRun& run, KeyCode key);
KeyCode DeleteFromTree(DirectoryLoopRun& run, KeyCode key);
KeyCode HideFromTree(DirectoryLoopRun& run, KeyCode key);
KeyCode VolumeFromTree(DirectoryLoopRun& run, KeyCode key);
// Alt+G, Alt+P: graft the current branch under another directory, prune it.
KeyCode GraftFromTree(DirectoryLoopRun& run, KeyCode key);
KeyCode PruneFromTree(DirectoryLoopRun& run, KeyCode key);

// ---- Comparing (compare_keys.cpp) ------------------------------------------------------------

// c: the current directory's files compared with another directory (when they are read and
// there are any). Alt+C: the current branch compared with another.
KeyCode CompareFromTree(DirectoryLoopRun& run, KeyCode key);
KeyCode CompareBranchFromTree(DirectoryLoopRun& run, KeyCode key);
