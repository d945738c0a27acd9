// The directory walk shared by every way of logging. Each directory is read once: with the
// full-disk method the same batch of entries gives the directory's file records and its
// subdirectories; the other methods read directory entries only and never stat other files.
// Links are never followed and the walk stays on the file system it started on (a mount
// point is listed as a directory without children).

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/scan_internal.h"
#include "core/tree.h"
#include "core/tree_internal.h"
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

void BuildChildren(const WalkRules& rules, SubdirInfo* dir, const WalkDirectory& source,
                   const std::vector<WalkEntry>& entries, std::vector<FoundChild>& found) {
    found.clear();
    size_t nameBytes = 0;
    for (const WalkEntry& entry : entries)
        if (entry.IsDirectory()) nameBytes += entry.nameLength + 1;
    dir->names.Reserve(nameBytes);  // nothing when the directory's files made room already
    SubdirInfo* last = dir->firstChild;
    while (last && last->nextSibling) last = last->nextSibling;
    for (size_t i = 0; i < entries.size(); ++i) {
        const WalkEntry& entry = entries[i];
        if (!entry.IsDirectory()) continue;
        if (rules.hide && (entry.status.attributes & (kAttrHidden | kAttrSystem))) continue;
        SubdirInfo* node = MakeChildNode(dir, source.NameOf(entry));
        node->attributes = entry.status.attributes;
        node->disk = rules.disk;
        node->expanded = rules.method == kLogTreeOnly;
        (last ? last->nextSibling : dir->firstChild) = node;
        last = node;
        FoundChild child;
        child.node = node;
        child.entry = static_cast<uint32_t>(i);
        child.descend = rules.recursive && entry.status.device == rules.device;
        found.push_back(child);
    }
}

void CountFoundChild(const WalkRules& rules, SubdirInfo* node) {
    node->shown = true;
    if (++rules.disk->treeLineCount % 3 == 0) AdvanceSpinnerStep();
}

namespace {

// Opens and reads a directory, asking the error box on failure: kNoError, or the walk's
// result (kWalkAbandoned, kWalkSkipped).
int OpenAndRead(std::string_view path, const WalkDirectory* parent, const WalkEntry* entry,
                WalkDirectory& dir, std::vector<WalkEntry>& entries, WalkDetail detail) {
    for (;;) {
        ErrorCode rc = parent ? dir.OpenChild(*parent, *entry) : dir.Open(path);
        if (rc == kNoError) rc = dir.ReadEntries(detail, entries);
        if (rc == kNoError || rc == kErrNoMoreFiles) return 0;
        int answer = AnswerWalkError(path, rc);
        if (answer == kLogAnswerRetry || answer == kLogAnswerNext) continue;
        if (answer == kLogAnswerSkip) return kWalkSkipped;
        return kWalkAbandoned;
    }
}

// The buffers of one depth of the walk, kept for every directory read at that depth.
struct WalkLevel {
    WalkDirectory dir;
    std::vector<WalkEntry> entries;
    std::vector<FoundChild> found;
};

struct Walk {
    WalkRules rules;
    std::vector<std::unique_ptr<WalkLevel>> levels;  // [depth below the start]

    WalkLevel& Level(size_t depth) {
        while (levels.size() <= depth) levels.push_back(std::make_unique<WalkLevel>());
        return *levels[depth];
    }
};

// Walks below a directory whose subdirectories level `depth` holds; returns the count found
// or -1.
int ScanRead(Walk& walk, size_t depth) {
    const WalkRules& rules = walk.rules;
    WalkLevel& here = walk.Level(depth);
    for (const FoundChild& found : here.found) {
        SubdirInfo* node = found.node;
        CountFoundChild(rules, node);
        if (!found.descend) continue;
        int interrupt = CheckInterrupt();
        if (interrupt < 0) return interrupt;
        WalkLevel& below = walk.Level(depth + 1);
        const WalkEntry& entry = here.entries[found.entry];
        if (rules.method == kLogFullDisk) {
            // The directory's files now; a directory that cannot be read is not descended.
            ErrorCode rc = below.dir.OpenChild(here.dir, entry);
            if (rc == kNoError) rc = below.dir.ReadEntries(WalkDetail::kEverything, below.entries);
            if (rc != kNoError && rc != kErrNoMoreFiles) {
                if (gLogUi.reportError) gLogUi.reportError(rules.disk->driveLetter, rc);
                continue;
            }
            BuildDirFiles(node, below.dir, below.entries);
            AccountDirFiles(rules.disk, node);
            node->expanded = true;
        } else {
            int rc = OpenAndRead(node->FullPath(), &here.dir, &entry, below.dir, below.entries,
                                 rules.detail);
            if (rc == kWalkAbandoned) return rc;
            if (rc == kWalkSkipped) continue;
        }
        BuildChildren(rules, node, below.dir, below.entries, below.found);
        int result = ScanRead(walk, depth + 1);
        if (result == kWalkAbandoned) return result;
    }
    return static_cast<int>(here.found.size());
}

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
    WalkRules& rules = walk.rules;
    rules.disk = disk;
    rules.method = gLogSettings.logMethod;
    rules.recursive = rules.method == kLogTreeOnly || rules.method == kLogFullDisk;
    rules.hide = gLogSettings.hideSystemHidden;
    rules.detail =
        rules.method == kLogFullDisk ? WalkDetail::kEverything : WalkDetail::kDirectoriesOnly;
    WalkLevel& top = walk.Level(0);
    int rc = OpenAndRead(path, nullptr, nullptr, top.dir, top.entries,
                         readStartFiles ? WalkDetail::kEverything : rules.detail);
    if (rc < 0) return rc;
    rules.device = top.dir.Device();
    if (readStartFiles) FillDirFiles(disk, slot, top.dir, top.entries);
    BuildChildren(rules, slot, top.dir, top.entries, top.found);
    // Workers spend most of their time in the file system, so two per processor still pay
    // (measured on two processors); a single processor does best alone.
    const int cores = UsableProcessorCount();
    const int threads = cores > 1 ? std::min(gLogSettings.statThreads, 2 * cores) : 1;
    rc = rules.recursive && threads > 1 ? ScanInParallel(rules, slot, top.dir, top.found, threads)
                                        : ScanRead(walk, 0);
    QuitIfRequested();
    return rc;
}

int ScanDirectories(std::string_view path, SubdirInfo* slot, DiskInfo* disk) {
    return ScanFrom(path, slot, disk, false);
}
