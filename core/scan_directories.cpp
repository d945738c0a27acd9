// The directory walk shared by every way of logging. Each directory is read once: with the
// full-disk method the same batch of entries gives the directory's file records and its
// subdirectories; the other methods read directory entries only and never stat other files.
// Links are never followed and the walk stays on the file system it started on (a mount
// point is listed as a directory without children).

#include <algorithm>
#include <thread>
#include <vector>

#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/scan_internal.h"
#include "core/tree.h"
#include "platform/walk.h"

LogSettings gLogSettings;
LogUi gLogUi;
LogState gLogState;

void ResetLogging() {
    gLogSettings = LogSettings();
    gLogUi = LogUi();
    gLogState = LogState();
}

void AdvanceSpinnerStep() {
    if (gLogUi.advanceSpinner) gLogUi.advanceSpinner(gLogState.spinnerPhase);
    gLogState.spinnerPhase = (gLogState.spinnerPhase + 1) & 3;
}

void ClearSpinner() {
    if (gLogUi.clearSpinner) gLogUi.clearSpinner();
}

void BeginLogOperation() {
    gLogState.quitRequested = false;
    gLogState.skipAllErrors = false;
    gLogState.skippedCode = 0;
}

int CheckInterrupt() {
    if (!gLogUi.peekKey || gLogUi.peekKey() != kLogKeyEsc) return 0;
    if (gLogUi.takeKey) gLogUi.takeKey();
    if (gLogUi.showInterruptBar) gLogUi.showInterruptBar();
    for (;;) {
        int key = gLogUi.readKey ? gLogUi.readKey() : kLogKeyEsc;
        if (key == kLogKeyEsc) return kWalkAbandoned;
        if (key == 'Q' || key == 'q') {
            // The walk unwinds first (its stat threads end), then ScanFrom quits.
            gLogState.quitRequested = true;
            return kWalkAbandoned;
        }
        if (key == 'C' || key == 'c') {
            if (gLogUi.redrawCommandBar) gLogUi.redrawCommandBar();
            return 0;
        }
    }
}

int AnswerWalkError(std::string_view path, ErrorCode code) {
    if (gLogState.skipAllErrors && gLogState.skippedCode == code) return kLogAnswerSkip;
    int answer = AskDeviceError(path, code);
    if (answer == kLogAnswerSkip) {
        gLogState.skipAllErrors = true;
        gLogState.skippedCode = code;
    }
    return answer;
}

namespace {

struct Walk {
    DiskInfo* disk = nullptr;
    int method = kLogTreeOnly;
    uint64_t device = 0;
    bool recursive = false;
    WalkDetail detail = WalkDetail::kDirectoriesOnly;
};

// Opens and reads a directory, asking the error box on failure: kNoError, or the walk's
// result (kWalkAbandoned, kWalkSkipped).
int OpenAndRead(const Walk& walk, std::string_view path, const WalkDirectory* parent,
                const WalkEntry* entry, WalkDirectory& dir, std::vector<WalkEntry>& entries,
                WalkDetail detail) {
    for (;;) {
        ErrorCode rc = parent ? dir.OpenChild(*parent, *entry) : dir.Open(path);
        if (rc == kNoError) rc = dir.ReadEntries(detail, entries);
        if (rc == kNoError || rc == kErrNoMoreFiles) return 0;
        int answer = AnswerWalkError(path, rc);
        if (answer == kLogAnswerRetry || answer == kLogAnswerNext) continue;
        if (answer == kLogAnswerSkip) return kWalkSkipped;
        (void)walk;
        return kWalkAbandoned;
    }
}

// Walks one directory whose entries are read already; returns the count found or -1.
int ScanRead(const Walk& walk, SubdirInfo* slot, WalkDirectory& dir,
             std::vector<WalkEntry>& entries) {
    const bool hide = gLogSettings.hideSystemHidden;
    int found = 0;
    // One child object and entry list for all siblings, so their buffers are reused.
    std::vector<WalkEntry> childEntries;
    WalkDirectory child;
    for (const WalkEntry& entry : entries) {
        if (!entry.IsDirectory()) continue;
        if (hide && (entry.status.attributes & (kAttrHidden | kAttrSystem))) continue;
        ++found;
        if (++walk.disk->treeLineCount % 3 == 0) AdvanceSpinnerStep();
        SubdirInfo* node = AppendChildNode(slot, dir.NameOf(entry));
        node->shown = true;
        node->attributes = entry.status.attributes;
        node->disk = walk.disk;
        node->expanded = walk.method == kLogTreeOnly;
        const bool otherFileSystem = entry.status.device != walk.device;
        if (!walk.recursive || otherFileSystem) continue;
        int interrupt = CheckInterrupt();
        if (interrupt < 0) return interrupt;
        if (walk.method == kLogFullDisk) {
            // The directory's files now; a directory that cannot be read is not descended.
            ErrorCode rc = child.OpenChild(dir, entry);
            if (rc == kNoError) rc = child.ReadEntries(WalkDetail::kEverything, childEntries);
            if (rc != kNoError && rc != kErrNoMoreFiles) {
                if (gLogUi.reportError) gLogUi.reportError(walk.disk->driveLetter, rc);
                continue;
            }
            FillDirFiles(walk.disk, node, child, childEntries);
            node->expanded = true;
        } else {
            int rc =
                OpenAndRead(walk, node->fullPath, &dir, &entry, child, childEntries, walk.detail);
            if (rc == kWalkAbandoned) return rc;
            if (rc == kWalkSkipped) continue;
        }
        int below = ScanRead(walk, node, child, childEntries);
        if (below == kWalkAbandoned) return below;
    }
    return found;
}

}  // namespace

namespace {

// "Q" in the interrupt bar: the program ends (without a quit hook, as in tests, the walk just
// ends as abandoned).
void QuitIfRequested() {
    if (gLogState.quitRequested && gLogUi.quitProgram) gLogUi.quitProgram();
}

}  // namespace

int ScanFrom(std::string_view path, SubdirInfo* slot, DiskInfo* disk, bool readStartFiles) {
    int interrupt = CheckInterrupt();
    if (interrupt < 0) {
        QuitIfRequested();
        return interrupt;
    }
    Walk walk;
    walk.disk = disk;
    walk.method = gLogSettings.logMethod;
    walk.recursive = walk.method == kLogTreeOnly || walk.method == kLogFullDisk;
    walk.detail =
        walk.method == kLogFullDisk ? WalkDetail::kEverything : WalkDetail::kDirectoriesOnly;
    WalkDirectory dir;
    std::vector<WalkEntry> entries;
    int rc = OpenAndRead(walk, path, nullptr, nullptr, dir, entries,
                         readStartFiles ? WalkDetail::kEverything : walk.detail);
    if (rc < 0) return rc;
    walk.device = dir.Device();
    if (readStartFiles) FillDirFiles(disk, slot, dir, entries);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = std::min(gLogSettings.statThreads, cores);
    rc = walk.recursive && threads > 1
             ? ScanInParallel(disk, slot, dir, entries, walk.detail, threads)
             : ScanRead(walk, slot, dir, entries);
    QuitIfRequested();
    return rc;
}

int ScanDirectories(std::string_view path, SubdirInfo* slot, DiskInfo* disk) {
    return ScanFrom(path, slot, disk, false);
}
