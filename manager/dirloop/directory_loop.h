#pragma once
// The directory command loop: the outermost key loop of the file manager. It owns the tree
// position, keeps psiCurrent and the drive's remembered position in step after every
// command, and dispatches each key through one table.

#include <cstddef>
#include <cstdint>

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

// The logging engine's size of the tree window taken from the frame just drawn (start-up and
// every change of the line count).
void TakeTreeWindowRows();

// What the logging engine draws after it changed the tree: the lines rebuilt and drawn from
// the top, the statistics values of the current directory under the tree's titles.
void DrawTreeAfterLogging();
// The statistics values of the current directory under the tree's own titles.
void ShowTreeStatistics();

// Runs the loop from `firstKey` (the refresh key at start-up) until the user quits.
DirectoryLoopResult RunDirectoryLoop(KeyCode firstKey = kKeyRefresh);

// One run of the loop: whether it ends, and how.
struct DirectoryLoopRun {
    bool quit = false;
    DirectoryLoopResult result = DirectoryLoopResult::kQuit;
};

// One key of the loop: the Kavro keys mapped, letters and digits made the speed search, then
// the table's row of the key run. Returns the next key, 0 to read one; sets run.quit when the
// loop ends.
KeyCode DispatchDirectoryKey(DirectoryLoopRun& run, KeyCode key);

// ---- The key table (directory_keys.cpp) ---------------------------------------------------

using DirectoryKeyHandler = KeyCode (*)(DirectoryLoopRun& run, KeyCode key);

// Columns of a row besides its key and handler.
constexpr uint8_t kWithoutDrive = 0x01;  // runs while no drive is logged (others become "l")
constexpr uint8_t kChecksVolume = 0x02;  // a changed volume first turns it into a re-log ("$")

struct DirectoryKeyBinding {
    KeyCode key;
    // Null: the command's window is not built yet and the key beeps (as keys without a row do).
    DirectoryKeyHandler handler;
    uint8_t flags;
};
// The row of a key, or none.
const DirectoryKeyBinding* FindDirectoryKeyBinding(KeyCode key);
// Every row, in table order (the tests and the help read it).
const DirectoryKeyBinding* DirectoryKeyBindings(size_t& count);

// The tree redrawn around psiCurrent after the tree changed: lines rebuilt, position
// resynchronised, lines drawn, statistics refreshed.
void RedrawTreeAroundCurrent();
