// Sorting file records and lists of references to them.
//
// Lists are sorted through a key per entry, made once per sort (see SortKeys), so that a
// comparison is two integer compares; the list itself only holds references, and the records
// never move. CompareFileEntries is the same order, step by step.

#include "core/file_sort.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/read_dir_files.h"
#include "core/tree.h"
#include "platform/fs.h"

SortState gSort;

void ResetSort() {
    gSort = SortState();
}

namespace {

constexpr size_t kPrefetchDistance = 64;
constexpr size_t kNamePrefetchDistance = 64;
constexpr size_t kChunkBytes = 16;      // of a sort key compared at a time
constexpr size_t kLocalKeyBytes = 160;  // sort keys made on the stack first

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

template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int ComparePaths(const FileEntry* x, const FileEntry* y) {
    if (x->ownerIndex == y->ownerIndex) return 0;  // one directory
    return CompareNamesNoCase(x->Owner()->FullPath(), y->Owner()->FullPath());
}

int ComparePathsNoDrive(const FileEntry* x, const FileEntry* y) {
    if (x->ownerIndex == y->ownerIndex) return 0;  // one directory
    const std::string a = x->Owner()->FullPath(), b = y->Owner()->FullPath();
    return CompareNamesNoCase(a.substr(std::min<size_t>(3, a.size())),
                              b.substr(std::min<size_t>(3, b.size())));
}

int CompareDateTime(const FileEntry* x, const FileEntry* y) {
    return Order(DateTimeOrderKey(x->date, x->time), DateTimeOrderKey(y->date, y->time));
}

// A record with its name taken apart, for comparisons that see it many times.
struct SortItem {
    FileEntry* entry;
    RecordNameParts parts;
    uint64_t head = 0;  // the base name's first 8 bytes folded, big-endian, 0 past its end
};

// The whole comparison of one criterion under the path setting, ascending.
int CompareItems(int criterion, const SortItem& a, const SortItem& b) {
    const FileEntry* x = a.entry;
    const FileEntry* y = b.entry;
    int c = 0;
    if (criterion == kSortCriterionUnsorted) {
        c = ComparePaths(x, y);
        return c ? c : Order(x->readIndex, y->readIndex);
    }
    if (gSort.sortPath && (c = ComparePaths(x, y))) return c;
    const RecordNameParts& px = a.parts;
    const RecordNameParts& py = b.parts;
    switch (criterion) {
        case kSortCriterionName:
            if ((c = CompareFolded(px.base, py.base))) return c;
            if ((c = CompareFolded(px.ext, py.ext))) return c;
            return ComparePaths(x, y);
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
    return ComparePaths(x, y);
}

// The same under the direction setting too (X and Y swapped when descending, except for
// Unsorted).
int CompareUnder(int criterion, const FileEntry* a, const FileEntry* b) {
    if (criterion < kSortCriterionName || criterion > kSortCriterionCompareNoDrive) return 0;
    if (gSort.descending && criterion != kSortCriterionUnsorted) std::swap(a, b);
    SortItem x{const_cast<FileEntry*>(a), {}}, y{const_cast<FileEntry*>(b), {}};
    if (criterion != kSortCriterionUnsorted) {
        x.parts = EntryNameParts(*a);
        y.parts = EntryNameParts(*b);
    }
    return CompareItems(criterion, x, y);
}

// The directories of a list, each numbered once as first seen (through a small open-addressing
// table keyed by the directory), and their ranks in path order by number (equal paths share a
// rank): entries of one directory that lie scattered after another sort cost one probe each
// while their records are fetched, and a rank is then one look-up in a small array.
class DirectoryNumbers {
  public:
    DirectoryNumbers() { Resize(1024); }

    // A record's directory by its number in the directory table (never 0 for a listed
    // record): the node is looked at once per directory, not once per record.
    uint32_t Note(uint32_t dir) {
        if (dir == lastDir_) return lastNumber_;
        lastDir_ = dir;
        Slot& slot = Find(dir);
        if (!slot.dir) {
            slot.dir = dir;
            slot.number = static_cast<uint32_t>(dirs_.size());
            dirs_.push_back(directory_table::At(dir));
            lastNumber_ = slot.number;
            if (dirs_.size() * 2 > table_.size()) Resize(table_.size() * 2);
            return lastNumber_;
        }
        lastNumber_ = slot.number;
        return lastNumber_;
    }

    // Rank by number; skip: leading characters of the paths left out (3: the drive and root
    // backslash). Paths are folded once, then compared as bytes: CompareNamesNoCase's order.
    std::vector<uint32_t> Ranks(size_t skip) const {
        struct Folded {
            std::string path;
            uint32_t number;
        };
        std::vector<Folded> byPath;
        byPath.reserve(dirs_.size());
        for (size_t n = 0; n < dirs_.size(); ++n) {
            const std::string whole = dirs_[n]->FullPath();
            std::string_view p = whole;
            p = p.substr(std::min(skip, p.size()));
            std::string folded(p.size(), '\0');
            for (size_t i = 0; i < p.size(); ++i) folded[i] = static_cast<char>(Fold(p[i]));
            byPath.push_back({std::move(folded), static_cast<uint32_t>(n)});
        }
        std::sort(byPath.begin(), byPath.end(),
                  [](const Folded& a, const Folded& b) { return a.path < b.path; });
        std::vector<uint32_t> rank(dirs_.size());
        uint32_t r = 0;
        for (size_t i = 0; i < byPath.size(); ++i) {
            if (i > 0 && byPath[i - 1].path != byPath[i].path) ++r;
            rank[byPath[i].number] = r;
        }
        return rank;
    }

  private:
    struct Slot {
        uint32_t dir = 0;  // 0: a free slot
        uint32_t number = 0;
    };

    Slot& Find(uint32_t dir) {
        size_t i = dir * 0x9E3779B97F4A7C15ull >> shift_;
        while (table_[i].dir && table_[i].dir != dir) i = (i + 1) & (table_.size() - 1);
        return table_[i];
    }

    void Resize(size_t size) {
        std::vector<Slot> old;
        old.swap(table_);
        table_.assign(size, Slot());
        shift_ = 64;
        for (size_t s = size; s > 1; s >>= 1) --shift_;
        for (const Slot& slot : old) {
            if (slot.dir) Find(slot.dir) = slot;
        }
    }

    std::vector<Slot> table_;
    std::vector<const SubdirInfo*> dirs_;
    int shift_ = 64;
    uint32_t lastDir_ = 0;
    uint32_t lastNumber_ = 0;
};

// What a sort key is made of, copied from a record once: a list sorted before holds records
// that lie anywhere in memory, and each is fetched only in the copying pass.
struct SortRecord {
    const char* name = nullptr;
    uint64_t size = 0;
    uint32_t readIndex = 0;
    uint16_t date = 0;
    uint16_t time = 0;

    // Without the name for the criterion that orders by directory and reading order alone.
    static SortRecord Of(const FileEntry& e, bool withName = true) {
        return {withName ? e.NameText() : nullptr, e.size, e.readIndex, e.date, e.time};
    }
};

// Every entry's comparison steps written out as one byte string: texts folded and ended by a
// 0 byte (no name holds one, so a shorter text compares smaller), numbers big-endian, paths
// as their rank. Comparing two strings byte by byte gives CompareFileEntries' order, so the
// sort never goes back to the records.
//
// The strings are sorted sixteen bytes at a time: a key carries one sixteen-byte chunk, and
// only keys equal on it read their next chunk, so a comparison is two integer compares and
// long common prefixes (many files of one name in many directories) cost one pass each.
class SortKeys {
  public:
    struct Ranks {
        uint32_t path = 0;
        uint32_t pathNoDrive = 0;
    };

    explicit SortKeys(size_t count) : capacity_(count * 16 + 64) {
        keys_.reserve(count);
        offsets_.reserve(count);
        bytes_.reset(new uint8_t[capacity_]);  // written before it is read: no clearing
    }

    void Add(const SortRecord& e, Ranks ranks) {
        const RecordNameParts parts =
            NamePartsOf(e.name ? std::string_view(e.name) : std::string_view());
        // The two texts and at most 21 bytes of numbers; names are at most a few hundred
        // bytes, the rest goes through the arena directly.
        const size_t most = parts.base.size() + parts.ext.size() + 2 + 32;
        uint8_t local[kLocalKeyBytes];
        uint8_t* start = local;
        if (most > sizeof local) {
            Reserve(most);
            start = bytes_.get() + used_;
        }
        const uint8_t* end = Encode(start, gSort.sortBy, e, parts, ranks, gSort.sortPath);
        const size_t length = static_cast<size_t>(end - start);
        Key key;
        key.index = static_cast<uint32_t>(keys_.size());
        key.length = static_cast<uint32_t>(length);
        ChunkAt(start, length, 0, key);
        // A string that fits its first chunk is never read again: it needs no room.
        offsets_.push_back(used_);
        if (length > kChunkBytes) {
            if (start == local) {
                Reserve(length);
                std::memcpy(bytes_.get() + used_, local, length);
            }
            used_ += length;
        }
        keys_.push_back(key);
    }

    // Sorts and hands back, for each place in order, the number of the entry (in the order
    // they were added) that goes there. Entries with equal strings are ordered by `tie`
    // (numbers of two entries, negative when the first goes first) when there is one.
    template <typename Out, typename Tie>
    void Sort(bool reversed, Out out, const Tie& tie) {
        // The whole list is reversed afterwards, so a reversed sort puts ties the other way
        // round first.
        std::function<bool(uint32_t, uint32_t)> before;
        if (tie) {
            before = [&](uint32_t x, uint32_t y) {
                return reversed ? tie(y, x) < 0 : tie(x, y) < 0;
            };
        }
        SortRange(keys_.data(), keys_.data() + keys_.size(), 0, before);
        if (reversed) std::reverse(keys_.begin(), keys_.end());
        for (size_t i = 0; i < keys_.size(); ++i) out(i, keys_[i].index);
    }

  private:
    struct Key {
        uint64_t head;    // bytes [depth, depth + 8) of the string, big-endian, 0 past its end
        uint64_t next;    // bytes [depth + 8, depth + 16)
        uint32_t index;   // the entry, in the order added; its string is at offsets_[index]
        uint32_t length;  // of the string
    };

    void Reserve(size_t more) {
        if (used_ + more <= capacity_) return;
        size_t bigger = std::max(capacity_ * 2, used_ + more);
        std::unique_ptr<uint8_t[]> grown(new uint8_t[bigger]);
        std::memcpy(grown.get(), bytes_.get(), used_);
        bytes_ = std::move(grown);
        capacity_ = bigger;
    }

    // Bytes [depth, depth + 16) of a string into a key, big-endian, 0 past its end.
    static void ChunkAt(const uint8_t* s, size_t length, size_t depth, Key& key) {
        uint8_t chunk[kChunkBytes] = {};
        if (depth < length) std::memcpy(chunk, s + depth, std::min(length - depth, kChunkBytes));
        uint64_t words[2];
        std::memcpy(words, chunk, sizeof words);
        key.head = __builtin_bswap64(words[0]);
        key.next = __builtin_bswap64(words[1]);
    }

    void LoadChunk(Key& key, size_t depth) const {
        ChunkAt(bytes_.get() + offsets_[key.index], key.length, depth, key);
    }

    // Bytes of the chunk that belong to the string: a string that ends inside a chunk is
    // smaller than one equal on those bytes that goes on.
    static uint32_t Remaining(const Key& k, size_t depth) {
        return k.length > depth ? static_cast<uint32_t>(std::min<size_t>(k.length - depth, 16)) : 0;
    }

    template <typename Tie>
    void SortRange(Key* begin, Key* end, size_t depth, const Tie& tie) {
        auto less = [depth](const Key& x, const Key& y) {
            if (x.head != y.head) return x.head < y.head;
            if (x.next != y.next) return x.next < y.next;
            return Remaining(x, depth) < Remaining(y, depth);
        };
        std::sort(begin, end, less);
        // Runs equal on a whole chunk go on with the next one; runs of strings that end
        // together are equal throughout and go to the tie-break.
        for (Key* run = begin; run < end;) {
            Key* last = run + 1;
            while (last < end && last->head == run->head && last->next == run->next &&
                   Remaining(*last, depth) == Remaining(*run, depth))
                ++last;
            if (last - run > 1) {
                bool longer = false;
                if (Remaining(*run, depth) == 16) {
                    for (Key* k = run; k < last && !longer; ++k) longer = k->length > depth + 16;
                }
                if (longer) {
                    for (Key* k = run; k < last; ++k) LoadChunk(*k, depth + 16);
                    SortRange(run, last, depth + 16, tie);
                } else if (tie) {
                    std::sort(run, last,
                              [&](const Key& x, const Key& y) { return tie(x.index, y.index); });
                }
            }
            run = last;
        }
    }

    static uint8_t* Text(uint8_t* out, std::string_view s) {
        for (char c : s) *out++ = Fold(c);
        *out++ = 0;
        return out;
    }
    static uint8_t* Number(uint8_t* out, uint64_t v, int width) {
        for (int i = width - 1; i >= 0; --i) *out++ = static_cast<uint8_t>(v >> (8 * i));
        return out;
    }
    static uint8_t* DateTime(uint8_t* out, const SortRecord& e) {
        return Number(out, DateTimeOrderKey(e.date, e.time), 5);
    }

    static uint8_t* Encode(uint8_t* o, int criterion, const SortRecord& e,
                           const RecordNameParts& parts, Ranks ranks, bool pathFirst) {
        if (criterion < kSortCriterionName || criterion > kSortCriterionCompareNoDrive) return o;
        if (criterion == kSortCriterionUnsorted) {
            o = Number(o, ranks.path, 4);
            return Number(o, e.readIndex, 4);
        }
        if (pathFirst) o = Number(o, ranks.path, 4);
        switch (criterion) {
            case kSortCriterionName:
                o = Text(o, parts.base);
                o = Text(o, parts.ext);
                break;
            case kSortCriterionExtension:
                o = Text(o, parts.ext);
                o = Text(o, parts.base);
                o = DateTime(o, e);
                break;
            case kSortCriterionDateTime:
                o = DateTime(o, e);
                o = Text(o, parts.base);
                o = Text(o, parts.ext);
                break;
            case kSortCriterionSize:
                o = Number(o, e.size, 8);
                o = Text(o, parts.base);
                o = Text(o, parts.ext);
                o = DateTime(o, e);
                break;
            case kSortCriterionCompare:
                o = Text(o, parts.base);
                o = Text(o, parts.ext);
                o = DateTime(o, e);
                break;
            default:  // 6: the path without its drive, then the date
                o = Text(o, parts.base);
                o = Text(o, parts.ext);
                o = Number(o, ranks.pathNoDrive, 4);
                return DateTime(o, e);
        }
        return Number(o, ranks.path, 4);
    }

    std::vector<Key> keys_;
    std::vector<size_t> offsets_;
    std::unique_ptr<uint8_t[]> bytes_;
    size_t capacity_ = 0;
    size_t used_ = 0;
};

bool Reversed() {
    return gSort.descending && gSort.sortBy != kSortCriterionUnsorted;
}

// Lists at least this long whose records lie scattered are read in memory order.
constexpr size_t kScatteredList = 1 << 16;

// Whether a list's records lie scattered in memory (a list sorted before), rather than in
// runs, as the walks over the tree leave them: most steps to the next record leave its page.
bool Scattered(FileEntry* const* entries, size_t count) {
    constexpr uintptr_t kPage = 4096;
    size_t far = 0;
    for (size_t i = 1; i < count; ++i) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(entries[i - 1]);
        const uintptr_t b = reinterpret_cast<uintptr_t>(entries[i]);
        far += (a > b ? a - b : b - a) >= kPage;
    }
    return far > count / 4;
}

// References ordered by the records' addresses (a radix sort, a few passes over the list).
void SortByAddress(std::vector<FileEntry*>& refs) {
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (FileEntry* e : refs) {
        low = std::min(low, reinterpret_cast<uintptr_t>(e));
        high = std::max(high, reinterpret_cast<uintptr_t>(e));
    }
    constexpr int kDigitBits = 11;
    constexpr size_t kBuckets = size_t{1} << kDigitBits;
    const uintptr_t span = (high - low) / sizeof(FileEntry);
    std::vector<FileEntry*> other(refs.size());
    std::vector<size_t> start(kBuckets);
    for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += kDigitBits) {
        auto digit = [&](const FileEntry* e) {
            return ((reinterpret_cast<uintptr_t>(e) - low) / sizeof(FileEntry)) >> shift &
                   (kBuckets - 1);
        };
        std::fill(start.begin(), start.end(), 0);
        for (FileEntry* e : refs) ++start[digit(e)];
        size_t sum = 0;
        for (size_t& s : start) sum += std::exchange(s, sum);
        for (FileEntry* e : refs) other[start[digit(e)]++] = e;
        refs.swap(other);
    }
}

}  // namespace

uint64_t DateTimeOrderKey(uint16_t recordDate, uint16_t time) {
    uint64_t twoDigit = recordDate >> 9;
    uint64_t year = twoDigit >= 80 ? 1900 + twoDigit : 2000 + twoDigit;
    return year << 25 | static_cast<uint64_t>(recordDate & 0x1FF) << 16 | time;
}

int CompareFileEntries(const FileEntry* a, const FileEntry* b) {
    return CompareUnder(gSort.sortBy, a, b);
}

void SortEntryReferences(FileEntry** entries, size_t count, bool force) {
    if (count < 2) return;
    // The size pass before the criterion decides the order of entries the criterion finds
    // equal (Unsorted when sorting by size); ordering those ties by it gives the same list in
    // one sort.
    const bool presorted = force || count > kPresortThreshold;
    const int presort =
        gSort.sortBy == kSortCriterionSize ? kSortCriterionUnsorted : kSortCriterionSize;
    const bool tieBreak = presorted && gSort.sortBy != kSortCriterionUnsorted;
    // The keys are made in the order the entries are added and name them by that number. When
    // every tie is broken (or none can happen, Unsorted), the order added changes nothing in
    // the result, and the records of a list sorted before are best read in memory order.
    std::vector<FileEntry*> added(entries, entries + count);
    if ((tieBreak || gSort.sortBy == kSortCriterionUnsorted) && count >= kScatteredList &&
        Scattered(entries, count))
        SortByAddress(added);
    // One pass over the records, fetched ahead in two steps (the record, then the node that
    // holds its name), copying what the keys need; the names are fetched ahead in the next.
    std::vector<SortRecord> records(count);
    std::vector<uint32_t> dirOf(count);
    DirectoryNumbers dirs;
    const bool byName = gSort.sortBy != kSortCriterionUnsorted;
    for (size_t i = 0; i < count; ++i) {
        if (i + 2 * kPrefetchDistance < count) __builtin_prefetch(added[i + 2 * kPrefetchDistance]);
        if (byName && i + kPrefetchDistance < count)
            __builtin_prefetch(&added[i + kPrefetchDistance]->Owner()->names);
        records[i] = SortRecord::Of(*added[i], byName);
        dirOf[i] = dirs.Note(added[i]->ownerIndex);
    }
    const std::vector<uint32_t> pathRank = dirs.Ranks(0);
    std::vector<uint32_t> noDriveRank;
    if (gSort.sortBy == kSortCriterionCompareNoDrive) noDriveRank = dirs.Ranks(3);
    SortKeys keys(count);
    for (size_t i = 0; i < count; ++i) {
        if (i + kNamePrefetchDistance < count && records[i + kNamePrefetchDistance].name)
            __builtin_prefetch(records[i + kNamePrefetchDistance].name);
        SortKeys::Ranks ranks;
        ranks.path = pathRank[dirOf[i]];
        if (!noDriveRank.empty()) ranks.pathNoDrive = noDriveRank[dirOf[i]];
        keys.Add(records[i], ranks);
    }
    std::vector<SortRecord>().swap(records);
    std::vector<uint32_t>().swap(dirOf);
    std::function<int(uint32_t, uint32_t)> tie;
    if (tieBreak) {
        tie = [&](uint32_t a, uint32_t b) { return CompareUnder(presort, added[a], added[b]); };
    }
    keys.Sort(
        Reversed(), [&](size_t i, uint32_t index) { entries[i] = added[index]; }, tie);
}

void SortFileList(size_t count, bool force) {
    std::vector<FileEntry*>& entries = CurrentFileList().entries;
    SortEntryReferences(entries.data(), std::min(count, entries.size()), force);
}

namespace {

// Directories up to this many records are sorted by comparing the records themselves.
constexpr size_t kSmallDirectory = 48;

// The order the keys give (ascending, the whole list reversed when descending), by insertion:
// few records, no allocation once the scratch arrays have grown. Runs on stat threads too.
void SortSmallDirectory(DirectoryRecords& files, size_t live) {
    thread_local std::vector<SortItem> items;
    thread_local std::vector<FileEntry> scratch;
    const int criterion = gSort.sortBy;
    if (criterion < kSortCriterionName || criterion > kSortCriterionCompareNoDrive) return;
    // The criteria whose first step (in one directory) is the base name decide most pairs on
    // its first bytes.
    const bool byBase = criterion == kSortCriterionName || criterion == kSortCriterionCompare ||
                        criterion == kSortCriterionCompareNoDrive;
    items.clear();
    for (size_t i = 0; i < live; ++i) {
        SortItem item{&files[i], {}};
        if (criterion != kSortCriterionUnsorted) item.parts = EntryNameParts(files[i]);
        if (byBase) {
            const std::string_view base = item.parts.base;
            for (size_t k = 0; k < 8; ++k)
                item.head = item.head << 8 | (k < base.size() ? Fold(base[k]) : 0);
        }
        items.push_back(item);
    }
    auto compare = [&](const SortItem& a, const SortItem& b) {
        if (byBase && a.head != b.head) return a.head < b.head ? -1 : 1;
        return CompareItems(criterion, a, b);
    };
    bool moved = false;
    for (size_t i = 1; i < live; ++i) {
        if (compare(items[i - 1], items[i]) <= 0) continue;
        SortItem item = items[i];
        size_t j = i;
        for (; j > 0 && compare(items[j - 1], item) > 0; --j) items[j] = items[j - 1];
        items[j] = item;
        moved = true;
    }
    const bool reversed = Reversed();
    if (!moved && !reversed) return;
    if (reversed) std::reverse(items.begin(), items.end());
    scratch.clear();
    for (const SortItem& item : items) scratch.push_back(*item.entry);
    std::copy(scratch.begin(), scratch.end(), files.begin());
}

}  // namespace

void SortDirFiles(SubdirInfo* dir) {
    DirectoryRecords& files = dir->files;
    auto deleted = [](const FileEntry& e) { return e.IsDeleted(); };
    auto liveEnd = std::find_if(files.begin(), files.end(), deleted) == files.end()
                       ? files.end()
                       : std::stable_partition(files.begin(), files.end(),
                                               [](const FileEntry& e) { return !e.IsDeleted(); });
    size_t live = static_cast<size_t>(liveEnd - files.begin());
    if (dir->FileCount() != live) dir->Counters().fileCount = static_cast<uint32_t>(live);
    if (live < 2) return;
    if (live <= kSmallDirectory) {
        SortSmallDirectory(files, live);
        return;
    }
    SortKeys keys(live);
    for (size_t i = 0; i < live; ++i) keys.Add(SortRecord::Of(files[i]), {});  // one rank
    std::vector<FileEntry> sorted(files.size());
    keys.Sort(
        Reversed(), [&](size_t i, uint32_t index) { sorted[i] = files[index]; },
        std::function<int(uint32_t, uint32_t)>());
    std::copy(liveEnd, files.end(), sorted.begin() + static_cast<std::ptrdiff_t>(live));
    std::copy(sorted.begin(), sorted.end(), files.begin());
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
