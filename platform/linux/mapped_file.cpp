// Lazily mapped files: an anonymous reservation filled from the file with pread.

#include "platform/linux/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/fs.h"
#include "platform/linux/fs_internal.h"

// Serves file contents at memory addresses, bringing bytes in from disk only on request.
// OpenMapped claims a free entry of this table and reserves zero-filled memory; TouchMapped then
// fills the absent pages of a range, while ReadMappedThrough copies a range out without keeping
// what it had to read. Both find their entry from the address alone and consult one presence bit
// per page, which DropMappedPage clears again. The table is used without locking, and an address
// is good only until CloseMapped releases its entry. ReadFileStart stands apart and uses no entry.
MappingState gMapping;

namespace {

// Rounds up: a file of 4080 bytes plus its tail of 21 makes 4101 bytes, hence 2 pages.
uint64_t PagesFor(uint64_t bytes) {
    return (bytes + kMappedPageSize - 1) / kMappedPageSize;
}

// Page 10 is bit 2 of byte 1. The page must lie within the reservation, as nothing here checks it.
bool IsPresent(const MappedFile& m, uint64_t page) {
    return m.present[page / 8] & (1u << (page % 8));
}
void SetPresent(MappedFile& m, uint64_t page, bool on) {
    const uint8_t bit = static_cast<uint8_t>(1u << (page % 8));
    on ? m.present[page / 8] |= bit : m.present[page / 8] &= static_cast<uint8_t>(~bit);
}

uint64_t ReadableBytes(const MappedFile& m) {
    return m.size + kMappedTailBytes;
}

// The entry whose readable range (base to base + size + 20) holds the address.
MappedFile* EntryHolding(const uint8_t* address) {
    for (MappedFile& m : gMapping.entries) {
        if (m.inUse && address >= m.base && address < m.base + ReadableBytes(m)) return &m;
    }
    return nullptr;
}

// Reads the file's bytes [offset, offset + length) into dest, never past the size at opening;
// returns how many came. What a short read or an error leaves out stays as dest held it.
size_t ReadFileBytes(const MappedFile& m, uint64_t offset, uint8_t* dest, size_t length) {
    // Reached for a page that holds only tail bytes: with a size of 4080, page 1 starts at 4096.
    // It also keeps the subtraction below from wrapping.
    if (offset >= m.size) return 0;
    // Bytes the file has gained since opening are cut off here, so the tail stays zero. With a
    // size of 5000, page 1 asks for 4096 bytes at 4096 and gets 904.
    length = static_cast<size_t>(std::min<uint64_t>(length, m.size - offset));
    size_t done = 0;
    while (done < length) {
        const ssize_t n =
            pread(m.fd, dest + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// Fills the absent pages first..last (inclusive), one read per run of absent pages.
void FillPages(MappedFile& m, uint64_t first, uint64_t last) {
    uint64_t page = first;
    while (page <= last) {
        if (IsPresent(m, page)) {
            ++page;
            continue;
        }
        // With pages 2 to 6 wanted and 4 already present, this gives two reads, 2-3 and 5-6, and
        // adds 4 to pagesRead.
        uint64_t end = page;
        while (end + 1 <= last && !IsPresent(m, end + 1)) ++end;
        const uint64_t offset = page * kMappedPageSize;
        ReadFileBytes(m, offset, m.base + offset,
                      static_cast<size_t>((end - page + 1) * kMappedPageSize));
        // The whole run is marked even after a short read; the missing bytes keep the zeros of the
        // fresh memory, and the pages are not read again until dropped.
        for (uint64_t p = page; p <= end; ++p) SetPresent(m, p, true);
        m.pagesRead += end - page + 1;
        page = end + 1;
    }
}

// Opens an existing file for reading without blocking on a FIFO and without becoming the
// controlling terminal's owner; not inherited by child programs.
ErrorCode OpenForReading(std::string_view name, int& fd, struct stat& st) {
    // On success the caller owns fd and must close it; on failure nothing is left open.
    std::string host;
    if (ErrorCode rc = HostPathFromDrivePath(name, host)) return rc;
    fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return HostError(errno, host);
    ErrorCode rc = kNoError;
    // Opening a directory read-only succeeds on Linux, so it has to be turned away by its status.
    if (fstat(fd, &st) != 0)
        rc = ErrorFromErrno(errno);
    else if (S_ISDIR(st.st_mode))
        rc = kErrAccessDenied;
    if (rc != kNoError) {
        close(fd);
        fd = -1;
    }
    return rc;
}

}  // namespace

void ResetMappings() {
    for (MappedFile& m : gMapping.entries) {
        if (m.inUse) CloseMapped(m.base);
    }
}

int OpenMapped(std::string_view name, const uint8_t** base, int mode) {
    if (name.empty() || base == nullptr || mode < 0 || mode > kMappedModeMax)
        return kMapInvalidArgument;
    // The entry is looked for before the file is opened, so a full table fails without touching
    // the file.
    MappedFile* entry = nullptr;
    for (MappedFile& m : gMapping.entries) {
        if (!m.inUse) {
            entry = &m;
            break;
        }
    }
    if (entry == nullptr) return kMapNoFreeEntry;

    int fd = -1;
    struct stat st;
    if (ErrorCode rc = OpenForReading(name, fd, st)) return static_cast<int>(rc);
    const uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    if (size == 0) {
        close(fd);
        return kMapEmptyFile;
    }
    // The pages, then the presence bits, in one reservation that costs nothing until touched.
    const uint64_t pages = PagesFor(size + kMappedTailBytes);
    const uint64_t dataBytes = pages * kMappedPageSize;
    // The bits take whole pages of their own. Anonymous memory starts as zeros, so every page
    // begins as absent without any setup.
    const uint64_t bitBytes = PagesFor((pages + 7) / 8) * kMappedPageSize;
    void* range = MAP_FAILED;
    int err = ENOMEM;  // a size beyond the address space
    if (size < (uint64_t{1} << 56)) {
        range = mmap(nullptr, static_cast<size_t>(dataBytes + bitBytes), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED) err = errno;
    }
    if (range == MAP_FAILED) {
        close(fd);
        return static_cast<int>(ErrorFromErrno(err));
    }
    // The entry is filled in only after every step that can fail, so a failed opening leaves it
    // free.
    entry->inUse = true;
    entry->mode = mode;
    entry->fd = fd;
    entry->base = static_cast<uint8_t*>(range);
    entry->size = size;
    entry->reservedBytes = static_cast<size_t>(dataBytes + bitBytes);
    entry->present = entry->base + dataBytes;
    entry->pagesRead = 0;
    *base = entry->base;
    return 0;
}

bool TouchMapped(const uint8_t* address, size_t length) {
    MappedFile* m = EntryHolding(address);
    if (m == nullptr) return false;
    // An empty range at the base would otherwise make end - 1 wrap below zero.
    if (length == 0) return true;
    const uint64_t offset = static_cast<uint64_t>(address - m->base);
    const uint64_t end = std::min<uint64_t>(offset + length, ReadableBytes(*m));
    // The last page comes from the last byte, not from the end: 200 bytes at offset 4000 end at
    // 4200 and touch pages 0 and 1, while 96 bytes end at 4096 and touch page 0 only.
    FillPages(*m, offset / kMappedPageSize, (end - 1) / kMappedPageSize);
    return true;
}

bool ReadMappedThrough(const uint8_t* address, uint8_t* dest, size_t length) {
    MappedFile* m = EntryHolding(address);
    if (m == nullptr) return false;
    const uint64_t offset = static_cast<uint64_t>(address - m->base);
    // EntryHolding guarantees that the offset is below the readable size, so the subtraction
    // cannot wrap.
    if (length > ReadableBytes(*m) - offset) return false;
    uint64_t at = offset;
    const uint64_t end = offset + length;
    while (at < end) {
        const uint64_t page = at / kMappedPageSize;
        const uint64_t pageEnd = std::min(end, (page + 1) * kMappedPageSize);
        // A present page is copied singly, up to its end. An absent run grows by whole pages: 4900
        // bytes at offset 100, with pages 0 and 1 absent, go out as one read.
        uint64_t runEnd = pageEnd;
        const bool present = IsPresent(*m, page);
        // Absent pages one after another are read in one call.
        while (!present && runEnd < end && !IsPresent(*m, runEnd / kMappedPageSize))
            runEnd = std::min(end, runEnd + kMappedPageSize);
        uint8_t* out = dest + (at - offset);
        const size_t count = static_cast<size_t>(runEnd - at);
        if (present) {
            std::memcpy(out, m->base + at, count);
        } else {
            const size_t got = ReadFileBytes(*m, at, out, count);
            // dest is the caller's memory and may hold anything, so the tail and whatever a short
            // read left out are cleared explicitly.
            std::memset(out + got, 0, count - got);
        }
        at = runEnd;
    }
    return true;
}

int DropMappedPage(const uint8_t* address) {
    MappedFile* m = EntryHolding(address);
    if (m == nullptr) return kMapNotMapped;
    const uint64_t page = static_cast<uint64_t>(address - m->base) / kMappedPageSize;
    madvise(m->base + page * kMappedPageSize, kMappedPageSize, MADV_DONTNEED);  // zeros again
    // Without this the emptied page would still count as present and its zeros would pass for file
    // contents.
    SetPresent(*m, page, false);
    return 0;
}

int CloseMapped(const uint8_t* base) {
    if (base == nullptr) return 0;
    for (MappedFile& m : gMapping.entries) {
        // Only the exact base closes a mapping; an address further inside it does not match.
        if (!m.inUse || m.base != base) continue;
        munmap(m.base, m.reservedBytes);
        close(m.fd);
        // Resetting comes last because the range and descriptor are needed above; it also frees
        // the entry for OpenMapped.
        m = MappedFile{};
        return 0;
    }
    return kMapNotMapped;
}

uint64_t MappedFileSize(const uint8_t* base) {
    for (const MappedFile& m : gMapping.entries) {
        if (m.inUse && m.base == base) return m.size;
    }
    return 0;
}

uint64_t MappedPagesRead(const uint8_t* base) {
    for (const MappedFile& m : gMapping.entries) {
        if (m.inUse && m.base == base) return m.pagesRead;
    }
    return 0;
}

ErrorCode ReadFileStart(std::string_view name, uint64_t size, std::vector<uint8_t>& out) {
    out.clear();
    int fd = -1;
    struct stat st;
    if (ErrorCode rc = OpenForReading(name, fd, st)) return rc;
    ErrorCode result = kNoError;
    if (S_ISREG(st.st_mode)) {
        // The full requested size is allocated up front, whatever the file's length, and trimmed
        // below to what was read.
        out.resize(static_cast<size_t>(size));
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n =
                pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            // An error partway is returned together with the bytes read before it.
            if (n < 0) result = ErrorFromErrno(errno);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        out.resize(done);
    }
    close(fd);
    return result;
}
