#pragma once
// The directory command loop: the outermost key loop of the file manager. It owns the tree
// position, keeps psiCurrent and the drive's remembered position in step after every
// command, and dispatches each key through one table.

#include "manager/dirwin/tree_window.h"
#include "screen/key_codes.h"

enum class DirectoryLoopResult {
    kQuit,               // "q": the exit batch gets no directory
    kQuitWithDirectory,  // Alt+Q: the shell follows into the current directory
};

// Internal keys of the loop besides those of the tree window.
constexpr KeyCode kKeyRelogDrive = '$';
constexpr KeyCode kKeyLogBranch = '*';
constexpr KeyCode kKeyTreeSpecFromFiles = 0x1100;  // "\" handed back by the file window

struct DirectoryLoopState {
    TreePosition pos;
    char typedChar = 0;
    bool autoviewNext = false;
    bool releaseOthersNext = false;
};
extern DirectoryLoopState gDirLoop;
void ResetDirectoryLoop();

// Opens the file window for a view of the current pane and returns the key it hands back
// (the file command loop installs it; unset, the keys that open file lists beep).
enum class FileWindowView { kDirectory, kBranch, kShowall, kGlobal };
using OpenFileWindowHook = KeyCode (*)(FileWindowView view, bool taggedOnly, bool autoview);
void SetOpenFileWindowHook(OpenFileWindowHook hook);

// Points the logging engine's drawing hooks at the tree window and the statistics panel (after
// the frame was drawn, so the tree window's size is known).
void InstallDirectoryLoopHooks();

// Runs the loop from `firstKey` (the refresh key at start-up) until the user quits.
DirectoryLoopResult RunDirectoryLoop(KeyCode firstKey = kKeyRefresh);

// One key of the loop (tests drive the loop through it): returns the next key, 0 to read one.
// Sets `quit` when the loop ends.
KeyCode DispatchDirectoryKey(KeyCode key, bool& quit, DirectoryLoopResult& result);

// The tree redrawn around psiCurrent after the tree changed: lines rebuilt, position
// resynchronised, lines drawn, statistics refreshed.
void RedrawTreeAroundCurrent();
