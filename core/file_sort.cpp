// Sorting file records and lists of references to them.
//
// Lists are sorted through a key per entry, made once per sort: two leading values that
// decide almost every comparison (a packed prefix of the folded base name or extension, the
// date, the size or the directory's rank) and the reference itself. Only entries equal on
// both values go through the full comparison, so a sort costs little more than sorting
// integers, and the records themselves never move.

#include "core/file_sort.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/read_dir_files.h"
#include "core/tree.h"
#include "platform/fs.h"

SortState gSort;

void ResetSort() {
    gSort = SortState();
}

namespace {

constexpr int64_t kNoRank = -1;  // compare the directory paths as text

unsigned char Fold(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 32) : u;
}

// Bytes compared one by one after folding a-z; a text that ends first is smaller.
int CompareFolded(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

struct NameParts {
    std::string_view base;
    std::string_view ext;
};

NameParts PartsOf(const FileEntry& e) {
    std::string_view name = e.longName
                                ? std::string_view(e.longName)
                                : std::string_view(e.displayName, strnlen(e.displayName, 12));
    NameParts parts;
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        parts.base = name;
    } else {
        parts.ext = name.substr(dot + 1);
        // ".profile" has an empty base; ".x.tar" has the base ".x".
        parts.base = dot == 0 ? std::string_view() : name.substr(0, dot);
    }
    while (!parts.base.empty() && parts.base.back() == ' ') parts.base.remove_suffix(1);
    return parts;
}

// The first eight folded bytes, in order: comparing two of these agrees with CompareFolded
// whenever they differ.
uint64_t PackedPrefix(std::string_view s) {
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < s.size() ? Fold(s[i]) : 0);
    return key;
}

template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int ComparePaths(const FileEntry* x, const FileEntry* y, int64_t rankX, int64_t rankY) {
    if (x->owner == y->owner) return 0;
    if (rankX != kNoRank && rankY != kNoRank) return Order(rankX, rankY);
    return CompareNamesNoCase(x->owner->fullPath, y->owner->fullPath);
}

int ComparePathsNoDrive(const FileEntry* x, const FileEntry* y) {
    if (x->owner == y->owner) return 0;
    std::string_view a = x->owner->fullPath, b = y->owner->fullPath;
    return CompareNamesNoCase(a.substr(std::min<size_t>(3, a.size())),
                              b.substr(std::min<size_t>(3, b.size())));
}

int CompareDateTime(const FileEntry* x, const FileEntry* y) {
    return Order(DateTimeOrderKey(x->date, x->time), DateTimeOrderKey(y->date, y->time));
}

// The whole comparison of one criterion under the direction and path settings.
int CompareUnder(int criterion, const FileEntry* a, const FileEntry* b, int64_t rankA,
                 int64_t rankB) {
    if (criterion < kSortCriterionName || criterion > kSortCriterionCompareNoDrive) return 0;
    const FileEntry* x = a;
    const FileEntry* y = b;
    if (gSort.descending && criterion != kSortCriterionUnsorted) {
        std::swap(x, y);
        std::swap(rankA, rankB);
    }
    int c = 0;
    if (criterion == kSortCriterionUnsorted) {
        c = ComparePaths(x, y, rankA, rankB);
        return c ? c : Order(x->readIndex, y->readIndex);
    }
    if (gSort.sortPath && (c = ComparePaths(x, y, rankA, rankB))) return c;
    NameParts px = PartsOf(*x), py = PartsOf(*y);
    switch (criterion) {
        case kSortCriterionName:
            if ((c = CompareFolded(px.base, py.base))) return c;
            if ((c = CompareFolded(px.ext, py.ext))) return c;
            return ComparePaths(x, y, rankA, rankB);
        case kSortCriterionExtension:
            if ((c = CompareFolded(px.ext, py.ext))) return c;
            break;
        case kSortCriterionDateTime:
            if ((c = CompareDateTime(x, y))) return c;
            break;
        case kSortCriterionSize:
            if ((c = Order(x->size, y->size))) return c;
            break;
        case kSortCriterionCompareNoDrive:
            if ((c = CompareFolded(px.base, py.base))) return c;
            if ((c = CompareFolded(px.ext, py.ext))) return c;
            if ((c = ComparePathsNoDrive(x, y))) return c;
            return CompareDateTime(x, y);
        default:  // 5
            break;
    }
    if ((c = CompareFolded(px.base, py.base))) return c;
    if ((c = CompareFolded(px.ext, py.ext))) return c;
    if ((c = CompareDateTime(x, y))) return c;
    return ComparePaths(x, y, rankA, rankB);
}

struct SortKey {
    uint64_t first;
    uint64_t second;
    FileEntry* entry;
    int32_t rank;
    // first holds its whole value (not the prefix of a longer text), so equal firsts may
    // go on to second.
    bool exact;
};

// Ranks of the directories in path order (equal paths share a rank), for the sorts that
// compare paths early. Entries of one directory mostly follow each other, so the lookup
// remembers the last directory.
class DirectoryRanks {
  public:
    DirectoryRanks(FileEntry* const* entries, size_t count) {
        const SubdirInfo* last = nullptr;
        for (size_t i = 0; i < count; ++i) {
            if (entries[i]->owner != last) dirs_.push_back({last = entries[i]->owner, 0});
        }
        std::sort(dirs_.begin(), dirs_.end(),
                  [](const Rank& a, const Rank& b) { return a.dir < b.dir; });
        dirs_.erase(std::unique(dirs_.begin(), dirs_.end(),
                                [](const Rank& a, const Rank& b) { return a.dir == b.dir; }),
                    dirs_.end());
        std::vector<Rank*> byPath;
        byPath.reserve(dirs_.size());
        for (Rank& r : dirs_) byPath.push_back(&r);
        std::sort(byPath.begin(), byPath.end(), [](const Rank* a, const Rank* b) {
            return CompareNamesNoCase(a->dir->fullPath, b->dir->fullPath) < 0;
        });
        int32_t rank = 0;
        for (size_t i = 0; i < byPath.size(); ++i) {
            if (i > 0 && CompareNamesNoCase(byPath[i - 1]->dir->fullPath, byPath[i]->dir->fullPath))
                ++rank;
            byPath[i]->rank = rank;
        }
    }

    int32_t Of(const SubdirInfo* dir) {
        if (dir == lastDir_) return lastRank_;
        auto it = std::lower_bound(dirs_.begin(), dirs_.end(), dir,
                                   [](const Rank& r, const SubdirInfo* d) { return r.dir < d; });
        lastDir_ = dir;
        return lastRank_ = it->rank;
    }

  private:
    struct Rank {
        const SubdirInfo* dir;
        int32_t rank;
    };
    std::vector<Rank> dirs_;
    const SubdirInfo* lastDir_ = nullptr;
    int32_t lastRank_ = 0;
};

// The two leading values of a criterion; they order entries exactly as the criterion's first
// steps do, so equal values fall through to the full comparison.
void FillLeadingValues(int criterion, SortKey& key) {
    const FileEntry& e = *key.entry;
    key.exact = true;
    NameParts parts;
    if (criterion != kSortCriterionUnsorted && criterion != kSortCriterionSize &&
        criterion != kSortCriterionDateTime)
        parts = PartsOf(e);
    switch (criterion) {
        case kSortCriterionUnsorted:
            key.first = static_cast<uint64_t>(key.rank);
            key.second = e.readIndex;
            return;
        case kSortCriterionExtension:
            key.first = PackedPrefix(parts.ext);
            key.second = PackedPrefix(parts.base);
            key.exact = parts.ext.size() <= 8;
            break;
        case kSortCriterionDateTime:
            key.first = DateTimeOrderKey(e.date, e.time);
            key.second = PackedPrefix(PartsOf(e).base);
            break;
        case kSortCriterionSize:
            key.first = e.size;
            key.second = PackedPrefix(PartsOf(e).base);
            break;
        case kSortCriterionName:
        case kSortCriterionCompare:
        case kSortCriterionCompareNoDrive:
            key.first = PackedPrefix(parts.base);
            key.second = PackedPrefix(parts.ext);
            key.exact = parts.base.size() <= 8;
            break;
        default:
            key.first = key.second = 0;
            return;
    }
    if (gSort.sortPath) {
        key.second = key.first;
        key.first = static_cast<uint64_t>(key.rank);
        key.exact = true;
    }
}

void SortKeys(std::vector<SortKey>& keys, bool presorted) {
    const int criterion = gSort.sortBy;
    const bool reversed = gSort.descending && criterion != kSortCriterionUnsorted;
    const int presort =
        criterion == kSortCriterionSize ? kSortCriterionUnsorted : kSortCriterionSize;
    for (SortKey& key : keys) FillLeadingValues(criterion, key);
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        const SortKey& x = reversed ? b : a;
        const SortKey& y = reversed ? a : b;
        if (x.first != y.first) return x.first < y.first;
        if (x.exact && y.exact && x.second != y.second) return x.second < y.second;
        int c = CompareUnder(criterion, a.entry, b.entry, a.rank, b.rank);
        if (c == 0 && presorted) c = CompareUnder(presort, a.entry, b.entry, a.rank, b.rank);
        return c < 0;
    });
}

bool NeedsRanks() {
    return gSort.sortBy == kSortCriterionUnsorted ||
           (gSort.sortPath && gSort.sortBy >= kSortCriterionName &&
            gSort.sortBy <= kSortCriterionCompareNoDrive);
}

}  // namespace

uint64_t DateTimeOrderKey(uint16_t recordDate, uint16_t time) {
    uint64_t twoDigit = recordDate >> 9;
    uint64_t year = twoDigit >= 80 ? 1900 + twoDigit : 2000 + twoDigit;
    return year << 25 | static_cast<uint64_t>(recordDate & 0x1FF) << 16 | time;
}

int CompareFileEntries(const FileEntry* a, const FileEntry* b) {
    return CompareUnder(gSort.sortBy, a, b, kNoRank, kNoRank);
}

void SortEntryReferences(FileEntry** entries, size_t count, bool force) {
    if (count < 2) return;
    std::vector<SortKey> keys(count);
    for (size_t i = 0; i < count; ++i) keys[i] = {0, 0, entries[i], kNoRank, false};
    if (NeedsRanks()) {
        DirectoryRanks ranks(entries, count);
        for (SortKey& key : keys) key.rank = ranks.Of(key.entry->owner);
    }
    // The size pass before the criterion decides the order of entries the criterion finds
    // equal; sorting by the criterion with the size pass as the last tie-break gives that
    // order in one sort.
    SortKeys(keys, force || count > kPresortThreshold);
    for (size_t i = 0; i < count; ++i) entries[i] = keys[i].entry;
}

void SortFileList(size_t count, bool force) {
    std::vector<FileEntry*>& entries = CurrentFileList().entries;
    SortEntryReferences(entries.data(), std::min(count, entries.size()), force);
}

void SortDirFiles(SubdirInfo* dir) {
    std::vector<FileEntry>& files = dir->files;
    auto liveEnd = std::stable_partition(files.begin(), files.end(),
                                         [](const FileEntry& e) { return !e.IsDeleted(); });
    size_t live = static_cast<size_t>(liveEnd - files.begin());
    dir->fileCount = static_cast<uint32_t>(live);
    if (live < 2) return;
    std::vector<SortKey> keys(live);
    for (size_t i = 0; i < live; ++i)
        keys[i] = {0, 0, &files[i], 0, false};  // one directory: one rank
    SortKeys(keys, false);
    std::vector<FileEntry> sorted;
    sorted.reserve(files.size());
    for (const SortKey& key : keys) sorted.push_back(*key.entry);
    sorted.insert(sorted.end(), liveEnd, files.end());
    files.swap(sorted);
}

void SortAllDirFiles() {
    DiskInfo* disk = gTree.firstDisk;
    for (uint16_t i = 0; i < gTree.diskCount && disk; ++i, disk = disk->next) {
        for (SubdirInfo* dir = disk->root; dir; dir = NextInTreeOrder(dir)) {
            if (dir->filesRead) SortDirFiles(dir);
        }
    }
}

void InstallDirectorySort() {
    SetSortDirFilesHook(SortDirFiles);
}
