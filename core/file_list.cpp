// Building the file window's lists and re-reading a directory while the window is open.

#include "core/file_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/file_sort.h"
#include "core/filespec.h"
#include "core/read_dir_files.h"
#include "core/tree.h"
#include "platform/process.h"

FileListState gFileLists;

void ResetFileLists() {
    gFileLists = FileListState();
}

namespace {

constexpr const char* kModuleName = ".\\vpk";
constexpr int kCheckCapacity = 4101;  // call sites of the fatal message
constexpr int kCheckOverflow = 4102;

void SetBusy(bool on) {
    if (gFileLists.hooks.setBusy) gFileLists.hooks.setBusy(on);
}

// Empties the current list and reserves room for `capacity` references.
std::vector<FileEntry*>& FreshList(FileList& list, size_t capacity, int line) {
    list.entries.clear();
    for (Counter& c : list.tag) c = Counter();
    try {
        list.entries.reserve(capacity);
    } catch (const std::bad_alloc&) {
        StopOnFileListMemory(line, static_cast<long>(capacity));
    } catch (const std::length_error&) {
        StopOnFileListMemory(line, static_cast<long>(capacity));
    }
    return list.entries;
}

// Appends a directory's listed records; the list's tag counters count what it lists.
void TakeDirectory(SubdirInfo* dir, int pane, bool taggedOnly, FileList& list, size_t capacity) {
    if (!dir->filesRead) return;
    for (FileEntry& e : dir->files) {
        if (e.IsDeleted() || !e.Matches(pane)) continue;
        if (taggedOnly && !e.IsTagged(pane)) continue;
        if (list.entries.size() >= capacity) {
            StopOnFileListMemory(kCheckOverflow, static_cast<long>(list.entries.size() + 1));
        }
        list.entries.push_back(&e);
        for (int p = 0; p < kPaneCount; ++p) {
            if (!e.IsTagged(p)) continue;
            ++list.tag[p].count;
            list.tag[p].bytes += e.size;
        }
    }
}

// A list's tag counters counted again from the references it holds.
void RecountListTags(FileList& list) {
    for (Counter& c : list.tag) c = Counter();
    for (const FileEntry* e : list.entries) {
        for (int p = 0; p < kPaneCount; ++p) {
            if (!e->IsTagged(p)) continue;
            ++list.tag[p].count;
            list.tag[p].bytes += e->size;
        }
    }
}

const Counter& ListedCounter(const DiskInfo* disk, int pane, bool taggedOnly) {
    return taggedOnly ? disk->tag[pane] : disk->match[pane];
}

std::string_view StoredName(const FileEntry& e) {
    return e.Name();
}

}  // namespace

void InstallFileListModel() {
    gTree.matcher = EntryMatchesPane;
    InstallDirectorySort();
}

void StopOnFileListMemory(int line, long files) {
    char message[200];
    std::snprintf(
        message, sizeof message,
        "\nFatal Memory error in module: %s\nline: %d BuildGlobalFileList() : files = %ld\n",
        kModuleName, line, files);
    if (gFileLists.hooks.fatalStop) gFileLists.hooks.fatalStop(message, -1);
    FatalStop(message, -1);
}

size_t BuildDirFileList(bool taggedOnly) {
    const int pane = gPanes.current;
    FileList& list = CurrentFileList();
    SubdirInfo* dir = gTree.psiCurrent;
    if (!dir) {
        FreshList(list, 0, kCheckCapacity);
        return 0;
    }
    // Sized by the records themselves rather than the counters: a directory list never
    // overflows.
    const size_t capacity = dir->files.size();
    FreshList(list, capacity, kCheckCapacity);
    TakeDirectory(dir, pane, taggedOnly, list, capacity);
    return list.entries.size();
}

size_t BuildGlobalFileList(DiskInfo* disk) {
    const int pane = gPanes.current;
    const PaneState& state = gPanes.pane[pane];
    const bool taggedOnly = state.taggedOnly;
    const ViewMode view = state.viewMode;
    FileList& list = CurrentFileList();
    if (!disk) {
        FreshList(list, 0, kCheckCapacity);
        return 0;
    }
    size_t capacity = 0;
    if (view == ViewMode::kGlobal) {
        DiskInfo* d = disk;
        do {
            capacity += ListedCounter(d, pane, taggedOnly).count;
            d = d->next;
        } while (d && d != disk);
    } else {
        capacity = ListedCounter(disk, pane, taggedOnly).count;
    }
    FreshList(list, capacity, kCheckCapacity);
    if (capacity == 0) return 0;
    SetBusy(true);
    if (view == ViewMode::kBranch && gTree.psiCurrent) {
        SubdirInfo* top = gTree.psiCurrent;
        for (SubdirInfo* d = top; d; d = NextInTreeOrder(d)) {
            if (d != top && d->level <= top->level) break;
            TakeDirectory(d, pane, taggedOnly, list, capacity);
        }
    } else {
        // Showall walks the drive; Global goes on round the ring back to the first drive.
        DiskInfo* d = disk;
        do {
            for (SubdirInfo* dir = d->root; dir; dir = NextInTreeOrder(dir))
                TakeDirectory(dir, pane, taggedOnly, list, capacity);
            d = d->next;
        } while (view == ViewMode::kGlobal && d && d != disk);
    }
    size_t count = list.entries.size();
    if (count && !gSort.sortPath && gSort.sortBy != kSortCriterionUnsorted)
        SortFileList(count, false);
    SetBusy(false);
    return count;
}

int RelogDir(SubdirInfo* dir, bool keepTags, bool rebuild) {
    const int pane = gPanes.current;
    PaneState& state = gPanes.pane[pane];
    if (!state.fileList.entries.empty() && state.taggedOnly) return 1;
    DiskInfo* disk = dir->disk;
    // The directory's own drive: in a global list it need not be the current one.
    if (QueryDiskVolume(disk) > 1) return 0;

    // Each tagged name with its tag bits: a record a tagged command has processed keeps its
    // pending bit clear, so that the partial untag still knows it after the re-read.
    std::unordered_map<std::string, uint8_t> saved[kPaneCount];
    if (keepTags) {
        size_t wanted[kPaneCount], found[kPaneCount] = {};
        for (int p = 0; p < kPaneCount; ++p) wanted[p] = dir->Tag(p).count;
        for (const FileEntry& e : dir->files) {
            if (found[0] >= wanted[0] && found[1] >= wanted[1]) break;
            if (e.IsDeleted()) continue;
            for (int p = 0; p < kPaneCount; ++p) {
                if (!e.IsTagged(p) || found[p] >= wanted[p]) continue;
                saved[p].emplace(StoredName(e), e.flags[p] & kTagMask);
                ++found[p];
            }
        }
    }
    // The other pane's list is not the caller's to rebuild: a Directory list of this directory
    // is built again from it, any other list loses the directory's old references rather than
    // keep dangling ones (it is built afresh when its window is entered again).
    const int other = 1 - pane;
    PaneState& otherState = gPanes.pane[other];
    std::vector<FileEntry*> otherKept;
    bool otherListedHere = false;
    for (FileEntry* e : otherState.fileList.entries) {
        if (e->ownerIndex == dir->index) {
            otherListedHere = true;
        } else {
            otherKept.push_back(e);
        }
    }
    // References into the old array are about to dangle: keep what a list that is not
    // rebuilt can still show.
    std::vector<FileEntry*> others;
    bool listedHere = false;
    for (FileEntry* e : state.fileList.entries) {
        if (e->ownerIndex == dir->index) {
            listedHere = true;
        } else {
            others.push_back(e);
        }
    }

    ReadDirFiles(disk, dir);

    if (keepTags) {
        for (FileEntry& e : dir->files) {
            if (e.IsDeleted()) continue;
            std::string name(StoredName(e));
            for (int p = 0; p < kPaneCount; ++p) {
                auto it = saved[p].find(name);
                if (it == saved[p].end()) continue;
                SetRecordTag(e, p, true, nullptr);
                e.flags[p] = static_cast<uint8_t>((e.flags[p] & ~kTagMask) | it->second);
            }
        }
    }
    if (otherListedHere) {
        FileList& list = otherState.fileList;
        const ViewMode view = otherState.viewMode;
        const bool ownList = view == ViewMode::kDirectory || view == ViewMode::kAutoview ||
                             view == ViewMode::kArchive;
        if (ownList && otherKept.empty()) {
            FreshList(list, dir->files.size(), kCheckCapacity);
            TakeDirectory(dir, other, otherState.taggedOnly, list, dir->files.size());
        } else {
            list.entries = std::move(otherKept);
            RecountListTags(list);
        }
    }
    if (rebuild) {
        const ViewMode view = state.viewMode;
        bool rebuilt = false;
        if ((view == ViewMode::kDirectory || view == ViewMode::kAutoview) &&
            dir == gTree.psiCurrent) {
            BuildDirFileList(state.taggedOnly);
            rebuilt = true;
        } else if ((view == ViewMode::kBranch || view == ViewMode::kShowall ||
                    view == ViewMode::kGlobal) &&
                   !state.taggedOnly) {
            BuildGlobalFileList(gTree.pdiCurrent);
            rebuilt = true;
        }
        if (!rebuilt && listedHere) {
            // A list that was not rebuilt (Autoview over another view's list) loses the
            // directory's old references rather than keep dangling ones.
            FileList& list = state.fileList;
            list.entries = std::move(others);
            RecountListTags(list);
        }
        if (gFileLists.hooks.redrawStatistics) gFileLists.hooks.redrawStatistics();
    }
    return 1;
}
