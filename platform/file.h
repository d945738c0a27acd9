#pragma once
// Handle-based file access and whole-file helpers. Paths as in platform/fs.h (drive form, or
// host form when they begin with "/").

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"

enum class OpenMode {
    kRead,            // existing file, read only
    kReadWrite,       // existing file
    kCreateTruncate,  // write, created or emptied
    kCreateNew,       // write, fails with 80 when the file exists (O_EXCL)
    kAppend,          // write at the end, created when missing
};

class File {
  public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    ErrorCode Open(std::string_view path, OpenMode mode);
    // Transfers as much as it can; `done` is what was actually transferred.
    ErrorCode Read(void* buffer, size_t length, size_t& done);
    ErrorCode ReadAt(uint64_t offset, void* buffer, size_t length, size_t& done);
    ErrorCode Write(const void* buffer, size_t length, size_t& done);
    ErrorCode Seek(int64_t offset, int whence, uint64_t& position);  // whence 0, 1, 2
    ErrorCode Size(uint64_t& size);
    ErrorCode Truncate(uint64_t size);
    ErrorCode Sync();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

ErrorCode ReadWholeFile(std::string_view path, std::string& out);
// The one way the programs write a whole file. The data goes into a new temporary beside the
// target, "<target>.new-<pid>" (or that name with a random tail when something already has
// it), created with O_EXCL|O_NOFOLLOW and mode 0600, so whatever lies at that name - a link
// planted by someone else - is neither followed nor reused nor removed. The temporary is
// synced and renamed over the target; on every failure it is removed and the target is as it
// was. A replaced file keeps its permission bits; a new one is the user's alone (0600).
ErrorCode WriteFileReplacing(std::string_view path, std::string_view data);
