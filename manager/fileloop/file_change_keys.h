#pragma once
// The file window's keys of the commands that change files in place: delete (d, Ctrl+D),
// rename (r, Ctrl+R), attributes (a, Ctrl+A) and new date (n, Ctrl+N), of the highlighted
// file and of the tagged files.

#include "manager/fileloop/file_loop.h"

// d: the highlighted file deleted, its entry out of the list (an empty list closes the
// window); Ctrl+D: the tagged files, the window closed when none is left. Not in the archive
// window, whose members are deleted by the archiver.
KeyCode DeleteKey(FileLoopRun& run, KeyCode key);
// r, Ctrl+R: renamed in place; the page and the details redrawn.
KeyCode RenameKey(FileLoopRun& run, KeyCode key);
// a, Ctrl+A: attributes changed; the page and the details redrawn.
KeyCode AttributesKey(FileLoopRun& run, KeyCode key);
// n, Ctrl+N: a new last-write date and time; the page and the details redrawn.
KeyCode NewDateKey(FileLoopRun& run, KeyCode key);
