#pragma once
// The logging engine: reads drives' directory trees (and, depending on the method, their
// directories' files) into the model, logs below single directories, keeps expanded
// directories in step with the disk, finds directories by path, and answers the volume
// queries that detect a changed medium.
//
// The engine draws nothing itself: the spinner, the interrupt bar, the logo and the
// statistics fields go through the hooks of gLogUi, which start-up points at the screen. The
// settings the engine obeys come in through gLogSettings.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/log_method.h"
#include "core/model.h"
#include "platform/errors.h"
#include "platform/fs.h"

// Results of the walk.
constexpr int kWalkAbandoned = -1;
constexpr int kWalkSkipped = -2;

// Drive classes.
constexpr int kDriveRemovable = 2;
constexpr int kDriveLocal = 3;
constexpr int kDriveRemote = 4;

// Answers of the error boxes and of the interrupt bar, as the screen layer gives them.
constexpr int kLogAnswerGoOn = 13;
constexpr int kLogAnswerRetry = 9926;
constexpr int kLogAnswerCancel = 9927;
constexpr int kLogAnswerNext = 9928;
constexpr int kLogAnswerSkip = 9929;
constexpr int kLogKeyEsc = 27;  // the Esc key's character

// What start-up takes from the settings record and the command line.
struct LogSettings {
    // gLogMethod: the method of this run (the settings' "Log Method" or the command line's
    // switch), which the engine changes only for the length of one operation.
    int logMethod = kLogTreeOnly;
    bool hideSystemHidden = false;   // "Hide System/Hidden Directories"
    bool logFilesInRoot = true;      // "Log files in Disk root"
    bool kavroKeys = false;          // Kavro keyboard mode: the drive hint reads "+/-"
    bool fixedHighlightBar = false;  // the tree window's highlight bar stays on its row
    uint32_t treeWindowRows = 0;     // rows of the tree window (0: none shown yet)
    // Workers that read and stat directories ahead of a tree-only or full-disk walk (at most
    // two per processor the process may use, none with one processor); 0 or 1: the walk reads
    // every directory itself. Eight keep a cached disk's walk at the machine's limit where
    // there are four processors or more, and make four on two.
    int statThreads = 8;
};
extern LogSettings gLogSettings;
inline int& gLogMethod() {
    return gLogSettings.logMethod;
}

// How the engine reaches the screen and the keyboard. Every hook may be left empty: nothing
// is drawn, no key is waiting, and error boxes answer Cancel.
struct LogUi {
    void (*advanceSpinner)(int phase) = nullptr;  // phase 0-3: "|", "\", 0xC4, "/"
    void (*clearSpinner)() = nullptr;
    int (*peekKey)() = nullptr;  // the character of a waiting key, 0 for none; never waits
    int (*takeKey)() = nullptr;  // takes the waiting key
    void (*showInterruptBar)() = nullptr;
    int (*readKey)() = nullptr;  // waits for a key, letters upper-cased
    void (*redrawCommandBar)() = nullptr;
    void (*quitProgram)() = nullptr;  // restores the screen, closes the keyboard, exits with 0
    void (*drawLogo)() = nullptr;
    void (*zeroStatistics)() = nullptr;               // "          0" in the five number fields
    void (*showFileCount)(uint32_t count) = nullptr;  // the running count of a full log
    void (*treeChanged)() = nullptr;  // rebuild and draw the tree, statistics, panel titles
    void (*clearStatisticsBottom)() = nullptr;
    void (*refreshStatistics)() = nullptr;
    void (*drawDriveHint)(bool singleDrive, bool kavro) = nullptr;
    void (*rebuildTreeLines)() = nullptr;
    void (*beep)() = nullptr;
    // The system's error report of a code for a drive (bottom-row message or device box).
    int (*reportError)(char drive, ErrorCode code) = nullptr;
};
extern LogUi gLogUi;

// State of the operation in progress.
struct LogState {
    int spinnerPhase = 0;
    bool skipAllErrors = false;  // "Skip all errors" was chosen in this operation
    ErrorCode skippedCode = 0;
    int lastBoxAnswer = 0;       // RefreshSubdirectories remembers the box's answer here
    bool switchMode = false;     // the drive prompt only switches between logged drives
    bool quitRequested = false;  // "Q" was answered in the interrupt bar
};
extern LogState gLogState;

// Back to defaults: settings, hooks and state.
void ResetLogging();

// ---- The walk -----------------------------------------------------------------------------

// Reads the subdirectories of `path` (the directory of node `slot` on `disk`) and, for the
// tree-only and full-disk methods, everything below them. Returns the number of directories
// found at this level, kWalkAbandoned or kWalkSkipped. The caller sorts and threads.
int ScanDirectories(std::string_view path, SubdirInfo* slot, DiskInfo* disk);

// ---- Logging ------------------------------------------------------------------------------

// Logs pdiCurrent from its root with gLogMethod: 1 logged, 0 abandoned.
int LogDisk(bool show);
// Logs below one directory with `method` and marks it expanded: 1, or 0 when abandoned.
int LogBelow(int method, SubdirInfo* dir);
// Re-logs psiCurrent's branch with the full-disk method: 0, or -1 when abandoned.
int LogBranchFull();
// Brings an expanded directory's children in line with the disk: 1 done, 0 directory gone or
// skipped, -1 error reported (the box's answer in gLogState.lastBoxAnswer).
int RefreshSubdirectories(SubdirInfo* dir);
// Re-reads the stale directories of every drive marked dirty.
void RefreshDirtyDisks();
// Makes a drive current, logging it if needed: 0 done, 1 not available, 2 or 3 abandoned, or
// the volume query's failure.
int LogDrive(char letter, bool relog, bool releaseOthers, bool quiet);

// ---- Finding directories ------------------------------------------------------------------

// The node of a full path (compared without case) in its drive's tree, and its line in tree
// order among the shown directories. Not exact: the nearest logged ancestor.
SubdirInfo* FindPathNode(std::string_view path, uint32_t* index, bool exact);
// The directory for a path, logging missing levels on the way, positioned in the tree window.
// top/row: the caller's tree position, stored in the drive and reset.
SubdirInfo* LookupPath(std::string_view path, uint32_t* top, uint32_t* row);

// ---- Volumes ------------------------------------------------------------------------------

// Volume fields refreshed: 0 same volume, 1 changed, 2 no answer, or the error box's answer.
int QueryVolume(DiskInfo* disk);
// What a directory command does first: QueryVolume, and when the volume changed the whole
// drive (made current) is logged again. Returns QueryVolume's result.
int RelogIfVolumeChanged(DiskInfo* disk);
// 2 removable, 3 local, 4 remote, or an error code.
int QueryDriveClass(std::string_view root);
// The allocation of a drive (QueryDriveSpace: no label or serial), retried through the error
// box: 0 or the error code.
ErrorCode QueryFreeSpace(char letter, VolumeInfo& allocation, uint64_t& freeBytes);
