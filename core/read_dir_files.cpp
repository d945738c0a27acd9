// Reading a directory's files: one pass over its entries, records filled in the order the
// disk gives them, then sorted and matched against both panes' filespecs.

#include "core/read_dir_files.h"

#include <algorithm>
#include <cstring>

#include "core/logging.h"
#include "core/tree.h"
#include "core/tree_internal.h"

namespace {

// While this is null, SortDirFilesNow falls back to DefaultSortDirFiles.
SortDirFilesHook gSortHook = nullptr;

// Folds only a to z, and upward, so "_" sorts behind the letters. Bytes are compared unsigned,
// which puts non-ASCII ones after ASCII. When one text begins with the other, the shorter comes
// first.
int CompareFolded(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The parts are views into the directory's name store, so the names must stay where they are while
// keys exist; index leads back to the record.
struct SortKey {
    RecordNameParts parts;
    uint32_t index;
};

// std::sort is not stable; the index settles ties, so names that differ only in case keep their
// array order.
bool KeyOrder(const SortKey& a, const SortKey& b) {
    int c = CompareFolded(a.parts.base, b.parts.base);
    if (c == 0) c = CompareFolded(a.parts.ext, b.parts.ext);
    return c != 0 ? c < 0 : a.index < b.index;
}

// Name order, the keys taken apart once per record rather than once per comparison.
void DefaultSortDirFiles(SubdirInfo* dir) {
    DirectoryRecords& files = dir->files;
    auto live = std::stable_partition(files.begin(), files.end(),
                                      [](const FileEntry& e) { return !e.IsDeleted(); });
    const size_t count = static_cast<size_t>(live - files.begin());
    // Written only on a difference, so a directory without files, where both are 0, never asks for
    // writable counters here.
    if (dir->FileCount() != count) dir->Counters().fileCount = static_cast<uint32_t>(count);
    if (count < 2) return;
    std::vector<SortKey> keys(count);
    for (size_t i = 0; i < count; ++i)
        keys[i] = {EntryNameParts(files[i]), static_cast<uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), KeyOrder);
    std::vector<FileEntry> sorted;
    sorted.reserve(files.size());
    for (const SortKey& k : keys) sorted.push_back(files[k.index]);
    sorted.insert(sorted.end(), live, files.end());  // the deleted ones
    // The array is untouched until this copy, which keeps both the key indexes and the live
    // iterator valid while sorted is filled.
    std::copy(sorted.begin(), sorted.end(), files.begin());
}

// The subtraction has to come first, since it reads the directory's counters that Release then
// discards. The filesRead test keeps a directory that was never added to the drive from being
// taken off it.
void DropRecords(DiskInfo* disk, SubdirInfo* dir) {
    if (disk && dir->filesRead) SubtractDirectoryCounters(dir);
    dir->files.Release();  // records and counters; the array is sized again for the new read
    CompactNames(dir, false, true);
}

// Match bits and the directory's match counters of both panes for a freshly read directory.
void ApplyFileSpecs(SubdirInfo* dir) {
    // Bits are only set and counters only added to, so the records must arrive with clear match
    // bits and zero match counters; RecountMatches handles directories already matched. Without a
    // matcher every live record matches.
    for (FileEntry& e : dir->files) {
        if (e.IsDeleted()) continue;
        for (int p = 0; p < kPaneCount; ++p) {
            if (gTree.matcher && !gTree.matcher(e, p)) continue;
            e.flags[p] |= kMatchBit;
            ++dir->Counters().match[p].count;
            dir->Counters().match[p].bytes += e.size;
        }
    }
}

}  // namespace

// Stat threads reach the hook through BuildDirFiles and the pointer has no lock, so install it
// before a walk starts. The hook itself may then run on several threads at once, each with its own
// directory.
void SetSortDirFilesHook(SortDirFilesHook hook) {
    gSortHook = hook;
}

void SortDirFilesNow(SubdirInfo* dir) {
    if (gSortHook) {
        gSortHook(dir);
    } else {
        DefaultSortDirFiles(dir);
    }
}

void BuildDirFiles(SubdirInfo* dir, const WalkDirectory& source,
                   const std::vector<WalkEntry>& entries) {
    size_t files = 0, nameBytes = 0;
    for (const WalkEntry& w : entries) {
        // One byte more per name for the NUL that NameStore::Add appends.
        nameBytes += w.nameLength + 1;  // subdirectories' names go into the same store
        if (!w.IsDirectory()) ++files;
    }
    // Exact sizes: the records and names of a logged drive are its main memory cost.
    dir->files.reserve(files);
    dir->names.Reserve(nameBytes);
    uint32_t index = 0;
    uint64_t bytes = 0, allocated = 0;
    for (const WalkEntry& w : entries) {
        if (w.IsDirectory()) continue;
        FileEntry& e = dir->files.emplace_back();
        // Counts files only, in disk order: for a directory followed by two files, the files get 0
        // and 1. It stays with the record when sorting moves it.
        e.readIndex = index++;
        SetEntryName(dir, e, source.NameOf(w));
        e.size = w.status.size;
        e.attributes = w.status.attributes;
        e.date = RecordDateFromFileDate(w.status.lastWrite.date);
        e.time = w.status.lastWrite.time;
        bytes += e.size;
        allocated += w.status.allocated;
    }
    // Threads building other directories of the drive add to the same total, hence the atomic;
    // relaxed order is enough for a plain sum.
    if (dir->disk) dir->disk->allocatedBytes.fetch_add(allocated, std::memory_order_relaxed);
    if (index > 0) {  // a directory without files keeps no allocation
        dir->Counters().fileCount = index;
        dir->Counters().fileBytes = bytes;
    }
    SortDirFilesNow(dir);
    ApplyFileSpecs(dir);
}

// Adds without checking for an earlier call, so a second call for the same records would count
// them twice. Setting filesRead is what lets a later drop subtract them again.
void AccountDirFiles(DiskInfo* disk, SubdirInfo* dir) {
    dir->filesRead = true;
    dir->stale = false;
    if (!disk) return;
    dir->disk = disk;
    disk->fileCount += dir->FileCount();
    disk->fileBytes += dir->FileBytes();
    for (int p = 0; p < kPaneCount; ++p) {
        disk->match[p].count += dir->Match(p).count;
        disk->match[p].bytes += dir->Match(p).bytes;
    }
    if (!gPanes.split && gLogSettings.logMethod == kLogFullDisk && gLogUi.showFileCount)
        gLogUi.showFileCount(disk->fileCount);
}

// Dropping first takes the old records off the drive's totals and leaves the empty array that
// BuildDirFiles needs.
void FillDirFiles(DiskInfo* disk, SubdirInfo* dir, const WalkDirectory& source,
                  const std::vector<WalkEntry>& entries) {
    DropRecords(disk, dir);
    BuildDirFiles(dir, source, entries);
    AccountDirFiles(disk, dir);
}

int ReadDirFiles(DiskInfo* disk, SubdirInfo* dir) {
    WalkDirectory source;
    std::vector<WalkEntry> entries;
    ErrorCode rc = source.Open(dir->FullPath());
    if (rc == kNoError) rc = source.ReadEntries(WalkDetail::kEverything, entries);
    // On failure the old records go too. They are dropped before filesRead is cleared, because
    // DropRecords needs the flag to know that the drive still counts them.
    if (rc != kNoError) {
        DropRecords(disk, dir);
        dir->filesRead = false;
        if (gLogUi.reportError) {
            char letter = disk ? disk->driveLetter : dir->disk ? dir->disk->driveLetter : 0;
            gLogUi.reportError(letter, rc);
        }
        return -1;
    }
    FillDirFiles(disk, dir, source, entries);
    return static_cast<int>(dir->FileCount());
}
