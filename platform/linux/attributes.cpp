// Attributes, packed dates and path information.

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/linux/fs_internal.h"
#include "platform/linux/host_calls.h"

namespace {

// The value is text such as "0x22" and holds only the kStoredBits. Read-only comes from the
// owner's write permission and directory from the file type, so neither is stored.
constexpr const char* kAttributeXattr = "user.vpk.attrib";
// A directory holding entries with stored values carries this mark, so that listing a
// directory without it costs no look-up per entry.
constexpr const char* kDirectoryMarkXattr = "user.vpk.attribdir";
constexpr uint16_t kStoredBits = kAttrHidden | kAttrSystem | kAttrArchive;
constexpr long kMsdosMagic = 0x4d44;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    // Moves day 0 to 0000-03-01, so that a leap day is the last day of its year. Day 0 of the Unix
    // count becomes 719468: era 4, year of era 369, day of year 306, month index 10, which is 1
    // January 1970.
    z += 719468;
    // Rounds down for negative days too, which keeps doe within 0 to 146096.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February end a year that began in March, so they belong to the next calendar
    // year.
    year = static_cast<int>(y + (month <= 2));
}

// The offset of local time from UTC for a moment; the last hour asked is remembered, since a
// directory's files mostly share hours.
long LocalOffset(int64_t t) {
    // No moment yields this hour, so the first call always computes. Each thread has its own cache
    // and needs no lock.
    static thread_local int64_t cachedHour = INT64_MIN;
    static thread_local long cachedOffset = 0;
    int64_t hour = t >= 0 ? t / 3600 : (t - 3599) / 3600;
    if (hour == cachedHour) return cachedOffset;
    // Comparing the first and last second of the hour shows whether one offset holds for all of
    // it.
    time_t start = static_cast<time_t>(hour * 3600), end = start + 3599;
    struct tm a, b;
    localtime_r(&start, &a);
    localtime_r(&end, &b);
    if (a.tm_gmtoff != b.tm_gmtoff) {  // a change of offset inside this hour: no caching
        struct tm exact;
        time_t tt = static_cast<time_t>(t);
        localtime_r(&tt, &exact);
        return exact.tm_gmtoff;
    }
    cachedHour = hour;
    cachedOffset = a.tm_gmtoff;
    return cachedOffset;
}

}  // namespace

// 2024-03-15 13:45:31 local time gives date 15 | 3 << 5 | 44 << 9 = 0x586F and time 15 | 45 << 5 |
// 13 << 11 = 0x6DAF; the odd second is lost.
PackedDateTime PackLocalTime(int64_t unixSeconds) {
    int64_t local = unixSeconds + LocalOffset(unixSeconds);
    // Rounds down, so that secs stays within 0 to 86399 before 1970 as well.
    int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    int64_t secs = local - days * 86400;
    // A directory's files mostly share days too: the last day's date is remembered.
    static thread_local int64_t cachedDays = INT64_MIN;
    static thread_local int cachedYear = 0, cachedMonth = 0, cachedDay = 0;
    if (days != cachedDays) {
        CivilFromDays(days, cachedYear, cachedMonth, cachedDay);
        cachedDays = days;
    }
    const int year = cachedYear, month = cachedMonth, day = cachedDay;
    // The year has seven bits, 1980 to 2107. Earlier moments become 1 January 1980 at midnight,
    // later ones 31 December 2107 at 23:59:58, rather than wrapping round.
    if (year < 1980) return {static_cast<uint16_t>(1 | 1 << 5), 0};
    if (year > 2107)
        return {static_cast<uint16_t>(31 | 12 << 5 | 127 << 9),
                static_cast<uint16_t>(29 | 59 << 5 | 23 << 11)};
    PackedDateTime out;
    out.date = static_cast<uint16_t>(day | month << 5 | (year - 1980) << 9);
    int hours = static_cast<int>(secs / 3600), minutes = static_cast<int>(secs / 60 % 60);
    out.time = static_cast<uint16_t>((secs % 60) / 2 | minutes << 5 | hours << 11);
    return out;
}

int64_t UnpackLocalTime(PackedDateTime stamp) {
    struct tm tm = {};
    // tm_year counts from 1900 and tm_mon from 0, hence the 80 here and the - 1 below.
    tm.tm_year = 80 + (stamp.date >> 9);
    tm.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
    tm.tm_mday = stamp.date & 0x1F;
    tm.tm_hour = stamp.time >> 11;
    tm.tm_min = (stamp.time >> 5) & 0x3F;
    tm.tm_sec = (stamp.time & 0x1F) * 2;
    // Lets mktime decide whether summer time applies, since the stamp does not record it.
    tm.tm_isdst = -1;
    // mktime normalises fields out of range: an all-zero stamp has month -1 and day 0 and comes
    // out as 30 November 1979.
    return static_cast<int64_t>(mktime(&tm));
}

bool IsFatDirectory(int dirFd) {
    struct statfs sfs;
    return fstatfs(dirFd, &sfs) == 0 && sfs.f_type == kMsdosMagic;
}

AttributeStore AttributeStoreOf(int dirFd) {
    return AttributeStoreOf(dirFd, IsFatDirectory(dirFd));
}

// For callers that already know whether the directory is on FAT; it saves the file system query.
AttributeStore AttributeStoreOf(int dirFd, bool onFat) {
    if (onFat) return AttributeStore::kFat;
    char mark[4];
    // Only the presence of the mark counts, not its value.
    if (fgetxattr(dirFd, kDirectoryMarkXattr, mark, sizeof mark) >= 0)
        return AttributeStore::kExtendedAttribute;
    return AttributeStore::kNone;
}

bool MarkDirectoryHoldsAttributes(const std::string& dirHost) {
    char mark[4];
    if (lgetxattr(dirHost.c_str(), kDirectoryMarkXattr, mark, sizeof mark) >= 0) return true;
    return lsetxattr(dirHost.c_str(), kDirectoryMarkXattr, "1", 1, 0) == 0;
}

// A stored value is read only where the directory is marked, so an entry that carries one needs
// its parent marked. This is best effort: a failure is not reported.
void NoteStoredAttributesAt(const std::string& host) {
    char text[16];
    if (lgetxattr(host.c_str(), kAttributeXattr, text, sizeof text) > 0)
        MarkDirectoryHoldsAttributes(HostParentOf(host));
}

namespace {

// What an entry has when nothing is stored for it: ".profile" gets hidden and archive (0x22), a
// directory "src" gets 0. SetPathAttributes compares with the same defaults to avoid storing
// needless values.
uint16_t DefaultStoredBits(std::string_view name, const struct stat& st) {
    uint16_t bits = 0;
    if (!name.empty() && name[0] == '.') bits |= kAttrHidden;
    if (!S_ISDIR(st.st_mode)) bits |= kAttrArchive;
    return bits;
}

// getxattrat (Linux 6.13) reads relative to an open directory, without walking the path.
constexpr long kSysGetxattrat = 464;
// The kernel reads this layout directly, so the order and widths of the fields must stay as they
// are.
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};
// Cleared for the whole process at the first ENOSYS, so an older kernel is asked only until then.
std::atomic<bool> gHaveGetxattrat{true};

ssize_t GetStoredText(int dirFd, const std::string& hostPath, std::string_view name, char* text,
                      size_t size) {
    if (dirFd >= 0 && gHaveGetxattrat.load(std::memory_order_relaxed)) {
        // The view need not end in a zero byte, which the system call requires. A name too long
        // for the buffer takes the path-based call below.
        char nameBuffer[256];
        if (name.size() < sizeof nameBuffer) {
            std::memcpy(nameBuffer, name.data(), name.size());
            nameBuffer[name.size()] = '\0';
            XattrArgs args{reinterpret_cast<uintptr_t>(text), static_cast<uint32_t>(size), 0};
            long n = syscall(kSysGetxattrat, dirFd, nameBuffer, AT_SYMLINK_NOFOLLOW,
                             kAttributeXattr, &args, sizeof args);
            // Any other error, such as a missing value, is the final answer; only an unknown
            // system call falls through to the path.
            if (n >= 0 || errno != ENOSYS) return n;
            gHaveGetxattrat.store(false, std::memory_order_relaxed);
        }
    }
    return lgetxattr(hostPath.c_str(), kAttributeXattr, text, size);
}

// On failure bits is left untouched, so the default the caller put there stands.
bool ReadStoredBits(int dirFd, const std::string& hostPath, std::string_view name, uint16_t& bits) {
    char text[16];
    // One byte is held back for the terminator, which the stored value does not include.
    ssize_t n = GetStoredText(dirFd, hostPath, name, text, sizeof text - 1);
    if (n <= 0) return false;
    text[n] = '\0';
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 0);
    if (end == text) return false;
    // Read-only or directory bits in the text are dropped, so a stored value cannot contradict the
    // mode.
    bits = static_cast<uint16_t>(value) & kStoredBits;
    return true;
}

bool ReadFatBits(const std::string& hostPath, uint16_t& bits) {
    // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW makes it fail on a link.
    int fd = open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    uint32_t fat = 0;
    bool ok = ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &fat) == 0;
    close(fd);
    if (ok) bits = static_cast<uint16_t>(fat) & kStoredBits;
    return ok;
}

}  // namespace

uint16_t ReadAttributes(int dirFd, const std::string& hostPath, std::string_view name,
                        const struct stat& st, AttributeStore store) {
    uint16_t attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= kAttrDirectory;
    // A link's own mode says nothing about write access, so a link is never shown as read-only.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) attributes |= kAttrReadOnly;
    // Loaded first because both readers below change it only on success; their results can
    // therefore be ignored.
    uint16_t bits = DefaultStoredBits(name, st);
    if (!S_ISLNK(st.st_mode)) {
        if (store == AttributeStore::kFat) {
            ReadFatBits(hostPath, bits);
        } else if (store == AttributeStore::kExtendedAttribute) {
            ReadStoredBits(dirFd, hostPath, name, bits);
        }
    }
    return attributes | bits;
}

void FillStatus(const struct stat& st, uint16_t attributes, FileStatus& out) {
    out.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are 4096
    // bytes.
    out.allocated = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_blocks) * 512;
    out.attributes = attributes;
    out.mtimeSeconds = st.st_mtim.tv_sec;
    out.mtimeNanoseconds = st.st_mtim.tv_nsec;
    out.lastWrite = PackLocalTime(st.st_mtim.tv_sec);
    out.device = st.st_dev;
    out.inode = st.st_ino;
}

namespace {

std::string LastName(const std::string& host) {
    return host.substr(host.rfind('/') + 1);
}

bool IsOnFat(const std::string& host) {
    struct statfs sfs;
    return statfs(host.c_str(), &sfs) == 0 && sfs.f_type == kMsdosMagic;
}

// Where the attributes of the entry at `host` are kept, judged by its directory.
AttributeStore StoreOfEntry(const std::string& host) {
    // FAT is asked of the entry itself, but the mark is looked for on its parent directory.
    if (IsOnFat(host)) return AttributeStore::kFat;
    char mark[4];
    if (lgetxattr(HostParentOf(host).c_str(), kDirectoryMarkXattr, mark, sizeof mark) >= 0)
        return AttributeStore::kExtendedAttribute;
    return AttributeStore::kNone;
}

ErrorCode QueryStatus(std::string_view path, bool followLink, FileStatus& out) {
    ResolvedPath resolved;
    if (ErrorCode rc = ResolveHost(path, resolved)) return rc;
    struct stat st;
    const int rc =
        followLink ? stat(resolved.host.c_str(), &st) : lstat(resolved.host.c_str(), &st);
    if (rc != 0) return HostError(errno, resolved.host);
    // With -1 for the directory the stored value is read by path, as no directory is open here.
    uint16_t attributes =
        ReadAttributes(-1, resolved.host, LastName(resolved.host), st, StoreOfEntry(resolved.host));
    FillStatus(st, attributes, out);
    return kNoError;
}

}  // namespace

ErrorCode QueryPathInfo(std::string_view path, FileStatus& out) {
    return QueryStatus(path, false, out);
}

ErrorCode QueryFileStatus(std::string_view path, FileStatus& out) {
    return QueryStatus(path, true, out);
}

// Changes the permission bits first, then the FAT attributes or the stored value; each failure
// after the chmod goes through fail, which undoes it. A directory bit in the argument is ignored.
ErrorCode SetPathAttributes(std::string_view path, uint16_t attributes) {
    ResolvedPath resolved;
    if (ErrorCode rc = ResolveHost(path, resolved)) return rc;
    const std::string& host = resolved.host;
    struct stat st;
    if (sys::Lstat(host.c_str(), &st) != 0) return HostError(errno, host);
    if (S_ISLNK(st.st_mode)) return kErrAccessDenied;  // a link has no attributes of its own
    // All or nothing: when the stored bits cannot be written, the write bits go back as they
    // were, so that a failed change leaves the file as the caller last saw it.
    const mode_t oldMode = st.st_mode & 07777;
    bool modeChanged = false;
    auto fail = [&](ErrorCode rc) {
        if (modeChanged) chmod(host.c_str(), oldMode);
        return rc;
    };
    bool readOnly = attributes & kAttrReadOnly;
    // Only the owner's write bit decides, so a file already in the wanted state gets no chmod.
    if (readOnly != !(st.st_mode & S_IWUSR)) {
        // Setting read-only takes write permission from everyone, while clearing it returns only
        // the owner's: 0664 becomes 0444 and then 0644.
        mode_t mode = readOnly ? (oldMode & ~static_cast<mode_t>(0222)) : (oldMode | S_IWUSR);
        if (sys::Chmod(host.c_str(), mode) != 0) return HostError(errno, host);
        modeChanged = true;
    }
    uint16_t wanted = attributes & kStoredBits;
    if (IsOnFat(host)) {
        int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return fail(HostError(errno, host));
        uint32_t fat = 0;
        int rc = ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &fat);
        if (rc == 0) {
            // Only the four changeable bits are replaced; the others go back as they were read.
            fat = (fat & ~static_cast<uint32_t>(kStoredBits | kAttrReadOnly)) | wanted |
                  (readOnly ? kAttrReadOnly : 0);
            rc = ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &fat);
        }
        // Saved before close, which may overwrite errno. ENOTTY, an ioctl the file does not
        // support, is reported as access denied.
        int err = errno;
        close(fd);
        return rc == 0 ? kNoError : fail(ErrorFromErrno(err == ENOTTY ? EACCES : err));
    }
    // Starts as the default and is replaced only when the directory is marked and the value can be
    // read; stored records whether that happened.
    uint16_t current = DefaultStoredBits(LastName(host), st);
    bool stored = StoreOfEntry(host) == AttributeStore::kExtendedAttribute &&
                  ReadStoredBits(-1, host, LastName(host), current);
    if (current == wanted && stored) return kNoError;
    // A default needs no value while none is in force. Once one is, it is overwritten even with
    // the default: a stored 0x00 on "a.txt" becomes 0x20.
    if (!stored && wanted == DefaultStoredBits(LastName(host), st)) {
        // In an unmarked directory such a value is not read, but it would take effect once another
        // entry caused the mark to be set.
        lremovexattr(host.c_str(), kAttributeXattr);  // an old value must not come back
        return kNoError;
    }
    // The largest value is 0x26, four characters and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", wanted);
    if (sys::Lsetxattr(host.c_str(), kAttributeXattr, text, std::strlen(text)) != 0) {
        // A file system that keeps no such values cannot take the change: say so.
        int err = errno;
        return fail((err == ENOTSUP || err == EPERM) ? kErrAccessDenied : HostError(err, host));
    }
    // Without the mark readers would skip the new value, so failing to set it undoes the whole
    // change.
    if (!MarkDirectoryHoldsAttributes(HostParentOf(host))) {
        lremovexattr(host.c_str(), kAttributeXattr);
        return fail(kErrAccessDenied);
    }
    return kNoError;
}

ErrorCode SetPathDateTime(std::string_view path, PackedDateTime stamp) {
    ResolvedPath resolved;
    if (ErrorCode rc = ResolveHost(path, resolved)) return rc;
    struct timespec times[2];
    // Leaves the access time alone; only the modification time is set, to a whole second.
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    times[1].tv_sec = static_cast<time_t>(UnpackLocalTime(stamp));
    times[1].tv_nsec = 0;
    if (sys::Utimensat(resolved.host.c_str(), times) != 0) return HostError(errno, resolved.host);
    return kNoError;
}
