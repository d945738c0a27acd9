// File records: names, dates, counters, tags and releasing.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/tree.h"
#include "core/tree_internal.h"

// ---- Names ------------------------------------------------------------------------------

uint32_t NameStore::Add(std::string_view name) {
    // The handle is the offset plus one, so 0 is never given out and can mark a deleted record. In
    // an empty store "AB" takes bytes 0 to 2 and gets handle 1; the next name gets 4. The name
    // must not lie in this same store, since growing may move the block before the copy.
    const size_t size = block_ ? block_->size : 0;
    const size_t need = size + name.size() + 1;
    if (need > BytesHeld()) Reallocate(std::max(need, 2 * BytesHeld()));  // grows as a vector
    char* text = Text();
    std::memcpy(text + size, name.data(), name.size());
    text[size + name.size()] = '\0';
    block_->size = static_cast<uint32_t>(need);
    return static_cast<uint32_t>(size) + 1;
}

// Makes room for exactly this many bytes beyond those in use, without the doubling in Add, so a
// caller that knows its total wastes nothing.
void NameStore::Reserve(size_t bytes) {
    const size_t need = (block_ ? block_->size : 0) + bytes;
    if (need > BytesHeld()) Reallocate(need);
}

void NameStore::Reallocate(size_t capacity) {
    // Handles are 31-bit offsets (the top bit marks a long record name).
    if (capacity >= FileEntry::kLongNameBit) throw std::bad_alloc();
    // For a null block realloc acts as malloc and leaves the header unset, so size must be zeroed
    // once. If realloc fails, the old block is still held and intact when the exception leaves.
    const bool fresh = !block_;
    void* moved = std::realloc(block_, sizeof(Block) + capacity);
    if (!moved) throw std::bad_alloc();
    block_ = static_cast<Block*>(moved);
    if (fresh) block_->size = 0;
    block_->capacity = static_cast<uint32_t>(capacity);
}

// Names are only ever appended, so those of dropped or renamed entries stay until this rebuilds
// the store. Names left out by the two flags lose their text: their records or nodes must be gone
// or about to go. Views taken from the old store end here as well.
void CompactNames(SubdirInfo* dir, bool keepFiles, bool keepChildren) {
    if (dir->names.BytesHeld() == 0) return;
    size_t bytes = 0;
    if (keepFiles) {
        for (const FileEntry& e : dir->files)
            if (!e.IsDeleted()) bytes += e.Name().size() + 1;
    }
    if (keepChildren) {
        for (const SubdirInfo* c = dir->firstChild; c; c = c->nextSibling)
            bytes += c->nameLength + 1u;
    }
    NameStore kept;
    // The exact total means the Add calls below never reallocate. With nothing to keep it is 0 and
    // no block is made.
    kept.Reserve(bytes);
    if (keepFiles) {
        for (FileEntry& e : dir->files) {
            if (e.IsDeleted()) continue;
            // The mark for a long name shares the field with the offset, and Add returns only the
            // offset, so it has to be carried over.
            const uint32_t longBit = e.nameRef & FileEntry::kLongNameBit;
            e.nameRef = kept.Add(e.Name()) | longBit;
        }
    }
    if (keepChildren) {
        for (SubdirInfo* c = dir->firstChild; c; c = c->nextSibling)
            c->nameRef = kept.Add(c->name());
    }
    // Swapped last, because the loops above still read the old names through dir->names.
    dir->names.Swap(kept);
}

// Case is not looked at: "readme.txt" fits. "A.B.C" does not, since the split is at the first dot
// and the extension may not hold another.
bool FitsEightThree(std::string_view name) {
    if (name.empty() || name.size() > 12 || name[0] == '.') return false;  // 8 + "." + 3
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;  // "NAME." keeps its dot
    for (std::string_view part : {base, ext}) {
        for (unsigned char c : part) {
            if (c <= ' ' || c >= 0x7F || std::strchr("\"*+,./:;<=>?[\\]|", c)) return false;
        }
    }
    return true;
}

// A renamed entry's former text stays in the store until CompactNames. The long bit is settled
// here once, and DisplayName relies on it to know that base and extension fit their columns.
void SetEntryName(SubdirInfo* dir, FileEntry& entry, std::string_view name) {
    entry.SetOwner(dir);
    entry.nameRef = dir->names.Add(name);
    if (!FitsEightThree(name)) entry.nameRef |= FileEntry::kLongNameBit;
}

DisplayNameText FileEntry::DisplayName() const {
    DisplayNameText out{};
    if (IsDeleted()) {
        out[0] = kDeletedMark;
        return out;
    }
    std::string_view name = Name();
    if (!HasLongName()) {
        // "%-8s.%s"
        size_t dot = name.find('.');
        std::string_view base = name.substr(0, dot);
        std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
        // The dot always stands in column 8, even without an extension: "README" becomes "README",
        // two spaces and a dot. The bytes behind the extension stay NUL from the initialization.
        std::memset(out.data(), ' ', 8);
        std::memcpy(out.data(), base.data(), base.size());
        out[8] = '.';
        std::memcpy(out.data() + 9, ext.data(), ext.size());
        return out;
    }
    // The start of the name, cut at a character boundary, "%-12s".
    size_t cut = std::min<size_t>(name.size(), 12);
    // Steps back over UTF-8 continuation bytes. With 11 ASCII letters and then a two-byte
    // character, byte 12 is a continuation, so cut becomes 11 and a space fills the last column. A
    // name that fits whole is not touched.
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    std::memset(out.data(), ' ', 12);
    std::memcpy(out.data(), name.data(), cut);
    return out;
}

std::string EntryName(const FileEntry& entry) {
    return std::string(entry.Name());
}

RecordNameParts EntryNameParts(const FileEntry& e) {
    return NamePartsOf(e.Name());
}

// Splits at the last dot, unlike FitsEightThree: "A.TAR.GZ" gives "A.TAR" and "GZ", and ".profile"
// has an empty base. The parts are views and live only as long as the name's text.
RecordNameParts NamePartsOf(std::string_view name) {
    RecordNameParts parts;
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        parts.base = name;
    } else {
        parts.ext = name.substr(dot + 1);
        parts.base = dot == 0 ? std::string_view() : name.substr(0, dot);
    }
    while (!parts.base.empty() && parts.base.back() == ' ') parts.base.remove_suffix(1);
    return parts;
}

// The top seven bits change from years since 1980 to the year within its century; month and day
// stay. 1985 is stored as 5 and becomes 85, 2025 is stored as 45 and becomes 25. The conversion
// can be reversed for 1980 through 2079.
uint16_t RecordDateFromFileDate(uint16_t fileDate) {
    unsigned year = fileDate >> 9;
    unsigned twoDigit = year < 20 ? year + 80 : year - 20;
    return static_cast<uint16_t>((fileDate & 0x1FF) | (twoDigit & 0x7F) << 9);
}

// The reverse: 85 gives 5 and 25 gives 45.
uint16_t FileDateFromRecordDate(uint16_t recordDate) {
    unsigned twoDigit = recordDate >> 9;
    unsigned year = twoDigit >= 80 ? twoDigit - 80 : twoDigit + 20;
    return static_cast<uint16_t>((recordDate & 0x1FF) | (year & 0x7F) << 9);
}

// ---- Counters -----------------------------------------------------------------------------

namespace {

void Add(Counter& c, uint64_t size) {
    ++c.count;
    c.bytes += size;
}

// Stops at zero, since the counters are unsigned and would otherwise wrap to huge values: 100
// bytes less 300 leaves 0.
void Sub(Counter& c, uint64_t size) {
    c.count = c.count ? c.count - 1 : 0;
    c.bytes = c.bytes >= size ? c.bytes - size : 0;
}

void SubAll(Counter& from, const Counter& amount) {
    from.count = from.count >= amount.count ? from.count - amount.count : 0;
    from.bytes = from.bytes >= amount.bytes ? from.bytes - amount.bytes : 0;
}

void AddAll(Counter& to, const Counter& amount) {
    to.count += amount.count;
    to.bytes += amount.bytes;
}

}  // namespace

// Size and flags must be final before the call, because they decide which counters the record
// enters. The owner must already belong to a drive.
void CountRecordIn(const FileEntry& entry) {
    SubdirInfo* dir = entry.Owner();
    DiskInfo* disk = dir->disk;
    ++dir->Counters().fileCount;
    dir->Counters().fileBytes += entry.size;
    ++disk->fileCount;
    disk->fileBytes += entry.size;
    for (int p = 0; p < kPaneCount; ++p) {
        if (entry.Matches(p)) {
            Add(dir->Counters().match[p], entry.size);
            Add(disk->match[p], entry.size);
        }
        if (entry.IsTagged(p)) {
            Add(dir->Counters().tag[p], entry.size);
            Add(disk->tag[p], entry.size);
        }
    }
}

// Mirrors CountRecordIn and must see the same size and flags; change either only after this call,
// or the totals drift.
void CountRecordOut(const FileEntry& entry) {
    SubdirInfo* dir = entry.Owner();
    DiskInfo* disk = dir->disk;
    dir->Counters().fileCount = dir->FileCount() ? dir->FileCount() - 1 : 0;
    dir->Counters().fileBytes = dir->FileBytes() >= entry.size ? dir->FileBytes() - entry.size : 0;
    disk->fileCount = disk->fileCount ? disk->fileCount - 1 : 0;
    disk->fileBytes = disk->fileBytes >= entry.size ? disk->fileBytes - entry.size : 0;
    for (int p = 0; p < kPaneCount; ++p) {
        if (entry.Matches(p)) {
            Sub(dir->Counters().match[p], entry.size);
            Sub(disk->match[p], entry.size);
        }
        if (entry.IsTagged(p)) {
            Sub(dir->Counters().tag[p], entry.size);
            Sub(disk->tag[p], entry.size);
        }
    }
}

void MarkRecordDeleted(FileEntry& entry) {
    if (entry.IsDeleted()) return;
    // Before the flags are cleared, as they tell which match and tag counters to reduce. The
    // record stays in the array, so the positions of the others do not move.
    CountRecordOut(entry);
    entry.nameRef = 0;
    entry.flags[0] = entry.flags[1] = 0;
}

// True only when the tag really changed, so repeated calls do not count twice. The list's counters
// follow only when a list is given; the directory's and the drive's always do.
bool SetRecordTag(FileEntry& entry, int pane, bool tagged, FileList* list) {
    if (entry.IsDeleted() || entry.IsTagged(pane) == tagged) return false;
    SubdirInfo* dir = entry.Owner();
    if (tagged) {
        entry.flags[pane] |= kTagMask;
        Add(dir->Counters().tag[pane], entry.size);
        Add(dir->disk->tag[pane], entry.size);
        if (list) Add(list->tag[pane], entry.size);
    } else {
        entry.flags[pane] &= static_cast<uint8_t>(~kTagMask);
        Sub(dir->Counters().tag[pane], entry.size);
        Sub(dir->disk->tag[pane], entry.size);
        if (list) Sub(list->tag[pane], entry.size);
    }
    return true;
}

// The directory's own counters stay as they are, so callers release or reset them afterwards; a
// second call would subtract the same amounts again.
void SubtractDirectoryCounters(const SubdirInfo* dir) {
    DiskInfo* disk = dir->disk;
    disk->fileCount = disk->fileCount >= dir->FileCount() ? disk->fileCount - dir->FileCount() : 0;
    disk->fileBytes = disk->fileBytes >= dir->FileBytes() ? disk->fileBytes - dir->FileBytes() : 0;
    for (int p = 0; p < kPaneCount; ++p) {
        SubAll(disk->match[p], dir->Match(p));
        SubAll(disk->tag[p], dir->Tag(p));
    }
}

// Only the drive's totals: the directories keep their counters and need their own reset or
// release.
void ZeroDiskCounters(DiskInfo* disk) {
    disk->fileCount = 0;
    disk->fileBytes = 0;
    for (int p = 0; p < kPaneCount; ++p) disk->match[p] = disk->tag[p] = Counter();
}

// Swaps each directory's old share of the drive's match totals for a new one, so the drive's
// totals must include the old shares on entry. Tags are left alone.
void RecountMatches(DiskInfo* disk) {
    if (!disk || !disk->root) return;
    for (SubdirInfo* dir = disk->root; dir; dir = NextInTreeOrder(dir)) {
        if (!dir->filesRead) continue;
        for (int p = 0; p < kPaneCount; ++p) {
            // Taken off the drive before the directory's counter is reset, while the old amount is
            // still known.
            SubAll(disk->match[p], dir->Match(p));
            dir->Counters().match[p] = Counter();
        }
        for (FileEntry& entry : dir->files) {
            if (entry.IsDeleted()) continue;
            for (int p = 0; p < kPaneCount; ++p) {
                bool matches = gTree.matcher ? gTree.matcher(entry, p) : true;
                if (matches) {
                    entry.flags[p] |= kMatchBit;
                    Add(dir->Counters().match[p], entry.size);
                } else {
                    entry.flags[p] &= static_cast<uint8_t>(~kMatchBit);
                }
            }
        }
        for (int p = 0; p < kPaneCount; ++p) AddAll(disk->match[p], dir->Match(p));
    }
}

// ---- Releasing ------------------------------------------------------------------------------

namespace {

// Leaves filesRead set; the callers clear it afterwards. The children's names live in this
// directory's store and are kept, because the nodes may stay.
void DropFiles(SubdirInfo* dir) {
    if (dir->filesRead) SubtractDirectoryCounters(dir);
    dir->files.Release();  // records and counters
    CompactNames(dir, false, true);
}

}  // namespace

void ReleaseDirectory(SubdirInfo* dir) {
    DropFiles(dir);
    dir->disk->slackSpace = 0;
    // The root's nodes are deleted even when it is not marked expanded.
    if (dir->expanded || dir->IsRoot()) DeleteSubtreeNodes(dir, true);
    dir->expanded = false;
    dir->filesRead = false;
}

// Unlike ReleaseDirectory this keeps the subdirectory nodes, so the tree stays visible and files
// can be read again.
void ReleaseFiles(SubdirInfo* dir, bool wholeBranch) {
    DropFiles(dir);
    dir->filesRead = false;
    dir->disk->slackSpace = 0;
    if (!wholeBranch) return;
    // In tree order the whole branch follows its top, so the first node at the same level or
    // higher ends it: from a directory at level 2 the loop passes levels 3 and deeper and stops at
    // the next 2 or less.
    for (SubdirInfo* n = dir->firstChild; n && n->level > dir->level; n = NextInTreeOrder(n)) {
        if (!n->filesRead) continue;
        DropFiles(n);
        n->filesRead = false;
    }
}
