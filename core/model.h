#pragma once
// The in-memory picture of the logged drives: a ring of drives, a directory tree under each,
// and for each directory whose files were read an array of file records. Windows and lists
// borrow references into it; only the operations here (and logging) create or free records.
//
// Sizes and byte totals are 64-bit throughout: files over 4 GiB and directories holding more
// than 4 GiB (or more than 65,535 files) are ordinary on this platform.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/directory_records.h"
#include "core/file_entry.h"
#include "platform/terminal.h"

struct DiskInfo;

// The names held for one directory: its records' names and its subdirectories' own names, one
// after another, each ending with a zero. Holders keep handles (offset + 1), so the text may
// move when it grows. One pointer in the node; the counts live in front of the text.
class NameStore {
  public:
    NameStore() = default;
    NameStore(const NameStore&) = delete;
    NameStore& operator=(const NameStore&) = delete;
    ~NameStore() { std::free(block_); }

    uint32_t Add(std::string_view name);
    const char* At(uint32_t handle) const { return Text() + handle - 1; }
    // Room for `bytes` of names about to be added (exactly, when there is less).
    void Reserve(size_t bytes);
    // Every name gone, the room too.
    void Clear() {
        std::free(block_);
        block_ = nullptr;
    }
    void Swap(NameStore& other) { std::swap(block_, other.block_); }
    size_t BytesHeld() const { return block_ ? block_->capacity : 0; }

  private:
    struct Block {
        uint32_t size;
        uint32_t capacity;
    };
    char* Text() const { return reinterpret_cast<char*>(block_ + 1); }
    void Reallocate(size_t capacity);

    Block* block_ = nullptr;
};

struct SubdirInfo final {
    SubdirInfo();
    ~SubdirInfo();
    SubdirInfo(const SubdirInfo&) = delete;
    SubdirInfo& operator=(const SubdirInfo&) = delete;
    // Nodes come from slabs of their own: no allocation header and no rounding per node.
    static void* operator new(size_t size);
    static void operator delete(void* node);

    DiskInfo* disk = nullptr;
    SubdirInfo* next = nullptr;        // tree order: the node after this node's whole subtree
    SubdirInfo* firstChild = nullptr;  // in name order
    // Structure links kept beside the threaded ones; `next` is rebuilt from them.
    SubdirInfo* parent = nullptr;
    SubdirInfo* nextSibling = nullptr;
    DirectoryRecords files;  // FileCount() live records, then deleted ones; the counters
    NameStore names;
    uint32_t index = 0;  // the node's number in the directory table (its records hold it)
    // The directory's own name: a handle into the parent's name store (the root's name is its
    // drive's root path), so that a node keeps no path text of its own.
    uint32_t nameRef = 0;
    uint32_t level = 0;
    uint16_t nameLength = 0;
    uint16_t nameWidth = 14;
    uint16_t attributes = 0;
    bool expanded = false;
    bool shown = false;
    bool filesRead = false;
    bool stale = false;

    // The counters of the records: read, and written (Counters() makes room for them).
    uint32_t FileCount() const { return files.counters().fileCount; }
    uint64_t FileBytes() const { return files.counters().fileBytes; }
    const Counter& Match(int pane) const { return files.counters().match[pane]; }
    const Counter& Tag(int pane) const { return files.counters().tag[pane]; }
    DirectoryCounters& Counters() { return files.WritableCounters(); }

    std::string_view name() const;
    // "C:\" for a root, never a trailing "\" otherwise; made from the names up to the root.
    std::string FullPath() const;
    bool IsRoot() const { return level == 0; }
};

// The numbers by which records name their directories: every live node has one, taken when it
// is made and given back when it is freed (stat threads make nodes too, so taking and giving
// back are locked; looking up is not, as a number is only looked up after its node was handed
// over).
namespace directory_table {
uint32_t Take(SubdirInfo* dir);
void GiveBack(uint32_t index);
constexpr uint32_t kChunkBits = 14;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kChunkCount = 1u << (32 - kChunkBits);
extern SubdirInfo** gChunks[kChunkCount];
inline SubdirInfo* At(uint32_t index) {
    return gChunks[index >> kChunkBits][index & (kChunkSize - 1)];
}
}  // namespace directory_table

inline SubdirInfo* FileEntry::Owner() const {
    return directory_table::At(ownerIndex);
}
inline void FileEntry::SetOwner(const SubdirInfo* dir) {
    ownerIndex = dir->index;
}

inline const char* FileEntry::NameText() const {
    return nameRef ? Owner()->names.At(nameRef & ~kLongNameBit) : nullptr;
}

inline std::string_view FileEntry::Name() const {
    return nameRef ? std::string_view(NameText()) : std::string_view();
}

inline const char* FileEntry::LongName() const {
    return HasLongName() ? Owner()->names.At(nameRef & ~kLongNameBit) : nullptr;
}

struct DiskInfo {
    char driveLetter = 0;  // 'A'..'Z', '$' for the archive pseudo drive
    uint32_t driveNumber = 0;
    uint32_t volumeSerial = 0;
    std::string volumeLabel;     // at most 11 characters
    std::string fileSystemName;  // at most 12 characters
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
    uint64_t usedBytes = 0;
    uint32_t bytesPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint64_t totalClusters = 0;
    uint64_t totalSectors = 0;
    uint32_t sectorsPerCluster = 0;
    uint64_t slackSpace = 0;  // 0 none known, 1 to be computed after a full log, else bytes
    // The bytes the files read by the last full log take on the disk, summed as they are read
    // (by the stat threads too); the slack is this less fileBytes.
    std::atomic<uint64_t> allocatedBytes{0};
    uint32_t treeLineCount = 0;
    uint32_t fileCount = 0;
    uint64_t fileBytes = 0;
    Counter match[kPaneCount];
    Counter tag[kPaneCount];
    uint32_t treeTop[kPaneCount] = {};
    uint32_t treeRow[kPaneCount] = {};
    std::string savedPath[kPaneCount];
    bool dirty = false;
    char rootPath[4] = {};  // "X:\", the root directory's name
    SubdirInfo* root = nullptr;
    DiskInfo* prev = nullptr;
    DiskInfo* next = nullptr;
};

// The list the file window shows: references to records, which it never frees.
struct FileList {
    Counter tag[kPaneCount];
    std::vector<FileEntry*> entries;
};

enum class ViewMode { kDirectory, kArchive, kBranch, kShowall, kGlobal, kAutoview };

// One line of a pane's tree window: the directory shown on it (none before the root's line
// and past the end of the tree). The line's cells are made from the directory when the line is
// drawn or asked for (manager/dirwin), so a line costs the buffer one reference.
struct TreeLine {
    SubdirInfo* dir = nullptr;
};

// The cells of a tree line, one per column (names take the columns a terminal gives them: a
// wide character two cells, the second holding kWideTail; zero-width characters are marks of
// the cell before). The attribute is given when the line is drawn.
constexpr int kTreeLineChars = 57;
struct TreeLineCells {
    Cell cells[kTreeLineChars];
    const Cell& CellAt(int column) const { return cells[column]; }
};

// The lines of a pane lately made into cells, and how the last build laid lines out. Emptied by
// every build: until the next one a line shows as it was first made, as when every line was
// made at build time.
struct TreeLineCache {
    struct Slot {
        int64_t line = -1;  // the buffer line these cells show; -1 for none
        TreeLineCells text;
    };
    std::vector<Slot> slots;  // allocated when the first line is asked for
    int width = kTreeLineChars;
    int depth = 0;
    int sizeMode = 0;
    bool kavroKeys = false;
    char driveLetter = 0;
};

struct PaneState {
    int32_t cursor = 0;
    int32_t top = 0;
    int32_t leftColumn = 0, topRow = 0, firstTextColumn = 0, columns = 0, entriesPerPage = 0,
            columnWidth = 0, cellWidth = 0;
    uint8_t colour = 0;
    bool fileWindowOpen = false;
    DiskInfo* disk = nullptr;
    std::string path;
    int32_t treeTop = 0;
    int32_t treeLineCount = 0;
    bool smallWindow = false;
    // The rest of a pane's state, kept together so that swapping panes moves all of it.
    std::string fileSpec = "*.*";
    std::string fileSpecDisplay = "*.*";
    ViewMode viewMode = ViewMode::kDirectory;
    bool taggedOnly = false;
    FileList fileList;
    std::vector<TreeLine> treeLines;
    TreeLineCache treeLineCache;
};

// Decides whether a record matches a pane's file specification; the filespec module installs
// one per pane. Without one every record matches.
using FileMatcher = bool (*)(const FileEntry& entry, int pane);

struct TreeState {
    DiskInfo* firstDisk = nullptr;  // lowest letter
    DiskInfo* lastDisk = nullptr;   // highest letter; lastDisk->next == firstDisk
    uint16_t diskCount = 0;
    DiskInfo* pdiCurrent = nullptr;
    SubdirInfo* psiCurrent = nullptr;
    uint32_t highlightBarRow = 0;  // the tree window row a new drive's highlight starts on
    FileMatcher matcher = nullptr;
};
extern TreeState gTree;

struct PanesState {
    PaneState pane[kPaneCount];
    uint16_t current = 0;  // gPane
    bool split = false;    // gSplit
};
extern PanesState gPanes;

inline std::string_view SubdirInfo::name() const {
    if (!parent) return disk ? std::string_view(disk->rootPath, 3) : std::string_view();
    return std::string_view(parent->names.At(nameRef), nameLength);
}

// The current pane's list (gFileList) and its length (gFMax).
inline FileList& CurrentFileList() {
    return gPanes.pane[gPanes.current].fileList;
}
inline size_t CurrentFileCount() {
    return CurrentFileList().entries.size();
}

// Frees every drive and puts the model and the panes back to their start.
void ResetModel();

// A logged file costs its record plus its name, a directory its node: keep them small.
static_assert(sizeof(SubdirInfo) <= 80, "SubdirInfo grew");
static_assert(sizeof(FileEntry) == 28, "FileEntry grew");
