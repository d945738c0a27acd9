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
// The key the file window handed back, as this loop takes it: q and Alt+Q end the program
// without asking again; "\" opens the tree specification prompt with the current path in it.
KeyCode AfterFileWindow(DirectoryLoopRun& run, KeyCode key);
