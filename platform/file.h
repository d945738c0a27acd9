#pragma once
// Handle-based file access and whole-file helpers. Paths as in platform/fs.h (drive form, or
// host form when they begin with "/").

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/fs.h"

enum class OpenMode {
    kRead,            // existing file, read only
    kReadRegular,     // existing regular file, read only; never waits (a FIFO or device: 5)
    kReadWrite,       // existing file
    kCreateTruncate,  // write, created or emptied
    kCreateNew,       // write, fails with 80 when the file exists (O_EXCL)
    kAppend,          // write at the end, created when missing
};

class WalkDirectory;

class File {
  public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    ErrorCode Open(std::string_view path, OpenMode mode);
    // A file of an open directory, by its name as the walk lists it, as kReadRegular opens it:
    // one name looked up rather than a whole path (for commands that read many files of a
    // directory).
    ErrorCode OpenIn(const WalkDirectory& dir, std::string_view name);
    // Transfers as much as it can; `done` is what was actually transferred.
    ErrorCode Read(void* buffer, size_t length, size_t& done);
    ErrorCode ReadAt(uint64_t offset, void* buffer, size_t length, size_t& done);
    ErrorCode Write(const void* buffer, size_t length, size_t& done);
    ErrorCode Seek(int64_t offset, int whence, uint64_t& position);  // whence 0, 1, 2
    ErrorCode Size(uint64_t& size);
    // The length the file had when it was opened (its status is taken then anyway), without
    // asking again; false when it is not known.
    bool OpenedSize(uint64_t& size) const;
    ErrorCode Truncate(uint64_t size);
    ErrorCode Sync();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    int64_t openedSize_ = -1;
};

ErrorCode ReadWholeFile(std::string_view path, std::string& out);
// The one way the programs write a whole file. The data goes into a new temporary beside the
// target, "<target>.new-<pid>" (or that name with a random tail when something already has
// it), created with O_EXCL|O_NOFOLLOW and mode 0600, so whatever lies at that name - a link
// planted by someone else - is neither followed nor reused nor removed. The temporary is
// synced and renamed over the target; on every failure it is removed and the target is as it
// was. A replaced file keeps its permission bits; a new one is the user's alone (0600).
ErrorCode WriteFileReplacing(std::string_view path, std::string_view data);

// One stretch of a file's bytes to be written over where it stands.
struct ByteRun {
    uint64_t offset = 0;
    std::string bytes;     // the new bytes
    std::string original;  // the bytes they replace, as they were read (the same length)
};
struct InPlaceWrite {
    ErrorCode rc = kNoError;
    bool changedOnDisk = false;  // nothing was written: the file is not the one that was read
    bool restored = true;        // after a failure: the file holds its original bytes again
    FileStatus after;            // after success: the file's size and modification time now
};
// Writes the runs over the file's own bytes (pwrite), never past its end: the file is neither
// truncated nor extended, and no byte outside the runs is touched. Before anything is written,
// the open file is compared with `expected` (size, modification time, identity); when it
// differs, nothing is written (changedOnDisk). The runs are synced before success is given;
// when a write or the sync fails, the runs written so far get their original bytes back, so
// a failure leaves the file as it was (restored false when even that failed).
InPlaceWrite WriteInPlace(std::string_view path, const FileStatus& expected,
                          const std::vector<ByteRun>& runs);
