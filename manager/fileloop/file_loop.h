#pragma once
// The file command loop: the modal key loop of the file window. It reads command keys,
// translates them for the mode and the settings, dispatches them through one table, keeps the
// cursor, the list and the statistics in step, and hands a result code back to the directory
// window (or the archive window), which acts on it.

#include <cstddef>
#include <cstdint>

#include "core/model.h"
#include "screen/key_codes.h"

// Result codes of FileLoop besides the keys it hands back as they are ('<', '>', Tab, 'q',
// Alt+Q, Ctrl+\).
constexpr int kFileResultTree = 0;           // back to the tree
constexpr int kFileResultReopen = 1;         // open the loop again with the same list
constexpr int kFileResultNewDisk = '!';      // a disk was logged: show the tree afresh
constexpr int kFileResultRebuildTree = 'R';  // the same with the tree rebuilt
constexpr int kFileResultExamineDisk = '$';  // the drive must be examined again
constexpr int kFileResultShowTreeAt = '\\';  // the tree at the highlighted entry's directory

// Internal codes of the loop (above every key code).
constexpr KeyCode kKeyFileExit = 0x1000;         // the pending key that ends the loop
constexpr KeyCode kKeyFileSpeedSearch = 0x1001;  // Shift+letter or digit, with its character
constexpr KeyCode kKeyReapplyFilespec = 999;     // after the INVERT prompt's F

struct FileLoopRun;
using FileKeyHandler = KeyCode (*)(FileLoopRun& run, KeyCode key);

// The services of the windows above the file loop (set by WireFileManager).
struct FileLoopHooks {
    // The log prompt of the directory window (relog, release others, quiet): 0 when a drive
    // was made current.
    int (*logPrompt)(bool relog, bool releaseOthers, bool quiet) = nullptr;
    // The release prompt: 'D' when a drive was released.
    int (*releasePrompt)(int key) = nullptr;
    // The tree rebuilt and drawn around psiCurrent, the statistics refreshed (after the file
    // window closed with a result that goes back to the tree).
    void (*redrawTree)() = nullptr;
    // The archive window, as key handlers: Alt+F5 opens the highlighted file as an archive, v
    // and Alt+V show an archive's listing (any other file is viewed); Ctrl+F5 adds the tagged
    // files to an archive; in the archive window e, v, Alt+V, Ctrl+E, Alt+E, d and Ctrl+D work
    // on its members.
    FileKeyHandler openArchive = nullptr;
    FileKeyHandler archiveTagged = nullptr;
    FileKeyHandler memberCommand = nullptr;
};

// One run of the loop.
struct FileLoopRun {
    KeyCode pending = 0;
    int result = kFileResultTree;
    SubdirInfo* savedDirectory = nullptr;
    uint8_t savedColour = 0;
    bool resort = false;
    bool startedInAutoview = false;
    bool skipExit = false;  // q, Alt+Q and a drive that cannot be used leave at once
    int treeRow = 0;
    int r = 0, c = 0;  // the cursor's row and column on the page
    char typedChar = 0;
};

struct FileLoopState {
    FileLoopHooks hooks;
    FileLoopRun* run = nullptr;  // the run in progress
};
extern FileLoopState gFileLoop;
void ResetFileLoop();

// Runs the loop over the current pane's list. treeRow: the tree window's highlight row;
// startInAutoview: the first key processed is F7.
int FileLoop(int treeRow, bool startInAutoview);

// Opens the file window from the tree for a view of the current pane (kDirectory, kBranch,
// kShowall or kGlobal; Ctrl forms with taggedOnly): builds the list, titles the statistics,
// shows the FILE bar, runs FileLoop until it returns something other than 1, then restores
// the colours, frees the list, re-reads dirty drives, redraws the frame and puts the DIR bar
// back. With the redrawTree hook the tree is then drawn around psiCurrent (a drive's root
// when logging left none), and results 0 and "R" come back as the refresh key. Returns the
// key the directory loop processes next: the loop's result, 0 when the directory has no
// matching files (nothing happened), or the refresh key for an empty Branch, Showall or
// Global list.
KeyCode OpenFileWindowFromTree(ViewMode view, bool taggedOnly, bool autoview, int treeRow);

// The file window over the archive window's pseudo drive (its Enter, b and s): the list of the
// view (Archive: psiCurrent's members, sorted; Branch and Showall over the drive) built, the
// loop run in archive mode until it returns something other than 1, the list freed, the frame
// and the ARC DIR bar drawn again. Returns the loop's result, 0 when the list is empty. The
// archive window draws its tree afterwards.
int RunArchiveFileWindow(ViewMode view, bool taggedOnly, int treeRow);

// ---- After the file commands ---------------------------------------------------------------

// The delete command removed the highlighted file from the disk: its record is marked deleted
// (its directory stale, its drive dirty) with every counter of directory, drive and list
// following, the entry leaves the list, the drive's space is queried again and the window
// redrawn with the cursor in place (up one after the last entry). The directories are
// re-sorted when the loop ends. Returns the next key: the loop's end when the list is empty.
KeyCode RemoveHighlightedEntry(FileLoopRun& run);
// The move command took the highlighted entry out of the list itself: the same redraw.
KeyCode AfterHighlightedMoved(FileLoopRun& run, int oldCursor);

// A tagged command: it runs only when the list holds tagged, matching entries (otherwise the
// no-tags message is shown and the key is waited for); afterwards the cursor goes to the first
// entry and the command bar is redrawn. Returns the command's key (0 when it did not run).
using TaggedCommand = KeyCode (*)(FileLoopRun& run);
KeyCode RunTaggedCommand(FileLoopRun& run, TaggedCommand command);

// ---- The dispatch table (file_keys.cpp) ---------------------------------------------------

// Columns of a row besides its key and handler.
constexpr uint8_t kPassesInArchive = 0x01;    // the archive window lets it through
constexpr uint8_t kRefusedInAutoview = 0x02;  // Autoview turns it into nothing
constexpr uint8_t kMovesCursor = 0x04;        // Autoview shows the new entry without "!"

struct FileKeyBinding {
    KeyCode key;
    // Null: the command's window is not built yet and the key beeps.
    FileKeyHandler handler;
    uint8_t flags;
};
// The row of a key, or none for a key that does nothing.
const FileKeyBinding* FindFileKeyBinding(KeyCode key);
// Every binding, in table order (the tests and the help read it).
const FileKeyBinding* FileKeyBindings(size_t& count);

// The translations of one pass before the dispatch: speed search, archive mode, Autoview,
// the Kavro keyboard and the Enter and Space settings. 0: the key does nothing.
KeyCode TranslateFileKey(FileLoopRun& run, KeyCode key);
// One translated key through the table; returns the next pending key.
KeyCode DispatchFileKey(FileLoopRun& run, KeyCode key);
