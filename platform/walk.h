#pragma once
// Walking directory trees quickly. A directory is opened relative to the handle of its parent
// (never through a link), its entries are read in large batches and each entry is examined
// relative to the open directory, so a walk pays no path lookups. A walk stays on one file
// system by comparing `Device()` of a child with the device it started on.
//
// Entries carry the same attributes, sizes and packed dates as FindFirst/FindNext report;
// "." and ".." are left out, and a name holding a backslash is shown with U+29F5 in its
// place, as there; the Open calls take such names back to the host's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/fs.h"

enum class WalkDetail {
    kDirectoriesOnly,  // directories only: other entries are skipped by their type, never statted
    kEverything,       // every entry, with its status
};

struct WalkEntry {
    uint32_t nameOffset = 0;  // the name: WalkDirectory::NameOf
    uint32_t nameLength = 0;
    FileStatus status;
    bool IsDirectory() const { return status.attributes & kAttrDirectory; }
};

class WalkDirectory {
  public:
    WalkDirectory() = default;
    ~WalkDirectory();
    WalkDirectory(WalkDirectory&& other) noexcept;
    WalkDirectory& operator=(WalkDirectory&& other) noexcept;
    WalkDirectory(const WalkDirectory&) = delete;
    WalkDirectory& operator=(const WalkDirectory&) = delete;

    // A drive-form directory path ("C:\WORK"), translated through the drive table.
    ErrorCode Open(std::string_view drivePath);
    // An entry of an open directory; a link or a non-directory gives 3.
    ErrorCode OpenChild(const WalkDirectory& parent, std::string_view name);
    // The same for an entry that parent's ReadEntries returned (no extra status query).
    ErrorCode OpenChild(const WalkDirectory& parent, const WalkEntry& entry);
    // The same by name for an entry found on `device`. Safe to call from several threads on
    // one parent at once.
    ErrorCode OpenChild(const WalkDirectory& parent, std::string_view name, uint64_t device);
    // A directory below an open one by its relative host path ("a/b c/d"), crossing no link
    // and no mount point on the way. Safe to call from several threads at once.
    ErrorCode OpenBelow(const WalkDirectory& top, std::string_view relativeHostPath);
    // Closes the handle; entries read and their names stay.
    void Close();
    // Frees the names of the entries read, keeping the handle open.
    void DropNames();
    bool IsOpen() const { return fd_ >= 0; }
    uint64_t Device() const { return device_; }

    // Reads all entries of the directory into `out` (replacing its contents). Names stay valid
    // until the next ReadEntries on this object.
    ErrorCode ReadEntries(WalkDetail detail, std::vector<WalkEntry>& out);
    std::string_view NameOf(const WalkEntry& entry) const {
        return std::string_view(names_.data() + entry.nameOffset, entry.nameLength);
    }

  private:
    friend class File;  // File::OpenIn opens files relative to the handle
    void Adopt(int fd, uint64_t device, const WalkDirectory& parent, std::string_view name);

    int fd_ = -1;
    uint64_t device_ = 0;
    int store_ = 0;            // how hidden/system/archive bits are kept in this directory
    bool onFat_ = false;       // the file system keeps them in FAT attribute bits
    std::string hostPath_;     // with a trailing "/", for stores that need whole paths
    std::vector<char> names_;  // each name followed by a zero byte
    bool read_ = false;        // entries were read: a new read starts from the beginning
};

// Gives the heap's free memory back to the system (after a large tree was freed or built).
void ReleaseFreeHeap();
// The processors this process may run on (its affinity, as taskset sets it), at least 1.
int UsableProcessorCount();
