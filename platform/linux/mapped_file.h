#pragma once
// Lazily mapped files for the viewer: an address range reserved for a file and its zero tail,
// filled page by page from the file the first time a range of it is asked for. Opening costs
// one open, one size query and one reservation whatever the size; nothing is read in advance;
// a page is read once and stays until it is dropped or the mapping is closed.
//
// The file itself is never mapped: every page is copied in with pread, so a file that shrinks,
// grows or is replaced while it is viewed cannot fault the program. Bytes past the size the
// file had at opening read as 0 (up to size + 20), and so do bytes a short read left out.
//
// Callers ask for a range with TouchMapped before reading it (an explicit page accessor in
// place of a fault handler). Only the main thread maps files. Paths as in platform/fs.h.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/errors.h"

constexpr size_t kMappedPageSize = 4096;
constexpr size_t kMappedTailBytes = 21;  // readable bytes past the end: size + 21 in all
constexpr int kMappedFileSlots = 32;
constexpr int kMappedModeMax = 2;
constexpr int kMappedModeWritable = 2;  // bit value of the access mode

// Results of OpenMapped besides 0 and the system's error codes.
constexpr int kMapInvalidArgument = 87;
constexpr int kMapNoFreeEntry = -1;
constexpr int kMapEmptyFile = -2;
constexpr int kMapNotMapped = -3;  // DropMappedPage, CloseMapped: the address is in no mapping

// One entry of the mapping table.
struct MappedFile {
    bool inUse = false;
    int mode = 0;  // 0-2 as given when opening
    int fd = -1;
    uint8_t* base = nullptr;  // the file's byte n is at base + n
    uint64_t size = 0;        // the file size at opening
    size_t reservedBytes = 0;
    uint8_t* present = nullptr;  // one bit per page, kept in the reservation after the pages
    uint64_t pagesRead = 0;
};

struct MappingState {
    MappedFile entries[kMappedFileSlots];
};
extern MappingState gMapping;
// Closes every mapping (tests start from a clean table).
void ResetMappings();

// Opens `name` read-only and reserves size + 21 bytes for it. 0 with *base set; 87 for a
// missing name or place or a mode above 2; -1 when every entry is in use; -2 for an empty file
// (also any file that is not a regular file); otherwise the code of opening, querying or
// reserving.
int OpenMapped(std::string_view name, const uint8_t** base, int mode);
// Makes every page of [address, address + length) present (the range is cut at the end of the
// reservation). False when the address is in no mapping.
bool TouchMapped(const uint8_t* address, size_t length);
// Copies [address, address + length) into dest: present pages from memory, the others read
// from the file without being kept, so a scan through a file larger than memory leaves
// nothing behind. Bytes past the file's size at opening are 0. False when the address is in no
// mapping or the range passes the reservation.
bool ReadMappedThrough(const uint8_t* address, uint8_t* dest, size_t length);
// Releases the page holding the address, so the next access reads it from the file again; -3
// when the address is in no mapping.
int DropMappedPage(const uint8_t* address);
// Closes the file and releases the range and the entry (-3 when the base belongs to no
// mapping); a null base does nothing. 0 otherwise.
int CloseMapped(const uint8_t* base);
// The file's size at opening, and the pages read from it since (0 for no mapping).
uint64_t MappedFileSize(const uint8_t* base);
uint64_t MappedPagesRead(const uint8_t* base);

// Reads at most `size` bytes of a file from its start into out (a file that shrank gives
// fewer). A special file (FIFO, device) gives nothing, without blocking. 0 or the code of
// opening or reading; a directory gives 5, here and in OpenMapped.
ErrorCode ReadFileStart(std::string_view name, uint64_t size, std::vector<uint8_t>& out);
