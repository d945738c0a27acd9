#pragma once
// What the file loop and its key handlers share.

#include "manager/fileloop/file_loop.h"

// Ends the loop with a result: the pending key becomes the internal exit code.
KeyCode EndFileLoop(FileLoopRun& run, int result);
// The highlighted entry, or none for an empty list.
FileEntry* CursorEntry();
// The page drawn with the cursor on the entry of `index` (clamped to the list), scrolled so
// that it shows, and its details shown. Works in every window geometry, Autoview included.
void RedrawAtCursor(FileLoopRun& run, int index);
// The current pane's list built again for its view (the view Autoview replaced while it is
// on), keeping the tagged-only flag; Directory and Archive lists are sorted (force as
// given). Returns the entry count.
size_t RebuildFileList(bool sortForced);
// The view behind Autoview, or the pane's view.
ViewMode UnderlyingView();
// The frame of the large window: the main frame without the tree's divider, the other pane
// of the split screen, the "File" label of the panel. Nothing for the small window.
void DrawLargeWindowFrame();
// The same, then the window opened again at its cursor (not in Autoview, which draws its own).
void RedrawFileWindowFrame(FileLoopRun& run);
// The command bar of the loop's context (FILE or AUTOVIEW) redrawn for the latched modifier.
void RedrawFileBar();

// ---- Running programs (tool_keys.cpp) ------------------------------------------------------

// e, Alt+E (and Ctrl+E, which only the archive window knows): the editor on the highlighted
// file.
KeyCode EditKey(FileLoopRun& run, KeyCode key);
// o, Alt+O: the highlighted file's Open handler.
KeyCode OpenKey(FileLoopRun& run, KeyCode key);
// x, Alt+X: the eXecute screen on the highlighted file.
KeyCode ExecuteKey(FileLoopRun& run, KeyCode key);
// Ctrl+B: the batch file of the tagged files. Alt+B: one batch line run at once.
KeyCode BatchFileKey(FileLoopRun& run, KeyCode key);
KeyCode BatchLineKey(FileLoopRun& run, KeyCode key);
// F9: the application menu on the highlighted file.
KeyCode MenuKey(FileLoopRun& run, KeyCode key);
// p: the highlighted file printed; Ctrl+P: the tagged files.
KeyCode PrintKey(FileLoopRun& run, KeyCode key);
// s: a shadow of the highlighted file on the desktop.
KeyCode ShadowKey(FileLoopRun& run, KeyCode key);

// ---- The file operations' keys (file_op_keys.cpp) --------------------------------------------

// c, Ctrl+C, Alt+C: the highlighted file copied (then "$"), or the tagged files (keeping their
// paths with Alt); the command's key is processed next.
KeyCode CopyKey(FileLoopRun& run, KeyCode key);
// m, Ctrl+M, Alt+M: the highlighted file moved and the list updated, or the tagged files; an
// empty list closes the window.
KeyCode MoveKey(FileLoopRun& run, KeyCode key);
// In the archive window: a member command (e, v, Alt+V, Ctrl+E, Alt+E, d, Ctrl+D) through the
// archive window's hook; elsewhere a beep.
KeyCode ArchiveMember(FileLoopRun& run, KeyCode key);

// ---- Comparing (compare_keys.cpp) ------------------------------------------------------------

// j, Ctrl+J, Alt+J: the highlighted file compared with a partner (j asks for it) or its .BAK.
KeyCode JuxKey(FileLoopRun& run, KeyCode key);
// Alt+F4: the list compare of the directory in the Directory view, else the duplicate filter
// (whose key is processed next: Home, or Esc when nothing is left).
KeyCode CompareKey(FileLoopRun& run, KeyCode key);
