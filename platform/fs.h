#pragma once
// The file-system services the system relies on. Paths are drive form ("C:\WORK\SRC"); the
// layer translates them to host paths through the drive table and back. A path that begins
// with "/" is a host path and is used as it stands (the system's own files in the
// configuration directory, programs found along PATH).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

// Attribute bits of a file or directory.
constexpr uint16_t kAttrReadOnly = 0x01;
constexpr uint16_t kAttrHidden = 0x02;
constexpr uint16_t kAttrSystem = 0x04;
constexpr uint16_t kAttrDirectory = 0x10;
constexpr uint16_t kAttrArchive = 0x20;
constexpr uint16_t kAttrChangeable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// Search masks: the low byte lets hidden, system and directory entries through besides the
// normal ones; the high byte names attributes an entry must have.
constexpr uint16_t kFindWithDirectories = 0x37;
constexpr uint16_t kFindFilesOnly = 0x27;
constexpr uint16_t kFindMustBeDirectory = kAttrDirectory << 8;

// Packed dates and times as the file system keeps them: date = day | month << 5 |
// (year - 1980) << 9; time = seconds / 2 | minutes << 5 | hours << 11.
struct PackedDateTime {
    uint16_t date = 0;
    uint16_t time = 0;
};
PackedDateTime PackLocalTime(int64_t unixSeconds);
int64_t UnpackLocalTime(PackedDateTime stamp);  // the Unix time of a packed local stamp

struct FileStatus {
    uint64_t size = 0;
    uint64_t allocated = 0;  // the bytes the file takes on the disk (0 for a directory)
    uint16_t attributes = 0;
    PackedDateTime lastWrite;
    int64_t mtimeSeconds = 0;  // the unpacked modification time, for exact comparisons
    int64_t mtimeNanoseconds = 0;
    uint64_t device = 0;  // host identity, so walks can stay on one file system
    uint64_t inode = 0;
};

// ---- Drive table ----------------------------------------------------------------------

struct DriveMapping {
    char letter = 0;       // 'A'..'Z'
    std::string hostRoot;  // absolute host directory, no trailing "/" except for "/" itself
};

// Builds the table from VPK_DRIVES ("C=/;H=/home/me") or, without it, from the mounted file
// systems; sets the default drive and its current directory from the process's working
// directory. Called once at start-up; tests call it again after changing VPK_DRIVES.
void InitDriveTable();
// The table without VPK_DRIVES: C: the root, H: the home directory (unless that is "/"), and
// each real file system of the mount table (the text of /proc/self/mountinfo) the next free
// letter from D: in mount order.
std::vector<DriveMapping> DefaultDriveTable(std::string_view mountInfo, std::string_view home);
void SetDriveTable(std::vector<DriveMapping> drives);  // tests: a table of their own
const std::vector<DriveMapping>& DriveTable();
const DriveMapping* FindDriveMapping(char letter);
uint32_t QueryDriveMap();  // bit 0 = A:

// Current drive and the current directory of each drive (kept by the layer, never the
// process's real working directory).
char QueryCurrentDisk();
ErrorCode SetDefaultDisk(char letter);
ErrorCode SetCurrentDir(std::string_view path);  // drive form, absolute or relative
// The current directory of a drive, without drive and leading "\" ("" for the root).
ErrorCode QueryCurrentDir(char letter, std::string& out);

// ---- Paths ----------------------------------------------------------------------------

// Makes a drive-form path absolute: adds the default drive and the drive's current
// directory, folds "." and "..", turns "/" into "\", removes a trailing "\" except on a
// root. Fails with 123 for names the system cannot hold and 15/20 for unknown drives.
ErrorCode FullDrivePath(std::string_view path, std::string& out);
// Drive form → host path. Each component is taken exactly when an entry of that name
// exists, else the first entry matching it without regard to case; a missing component
// (and all after it) is taken as written.
ErrorCode HostPathFromDrivePath(std::string_view path, std::string& hostOut);
// Host path → drive form through the longest matching drive root; false when no drive
// holds it.
bool DrivePathFromHostPath(std::string_view hostPath, std::string& driveOut);

// Case-insensitive comparison of names as the system does it.
int CompareNamesNoCase(std::string_view a, std::string_view b);
bool NamesEqualNoCase(std::string_view a, std::string_view b);
// The system's wildcard match of one name against one pattern ("*", "*.*", "*.C", "A?B").
bool WildcardMatch(std::string_view pattern, std::string_view name);

// ---- Enumeration ----------------------------------------------------------------------

struct FindEntry {
    std::string_view name;  // valid until the next FindNext or FindClose
    FileStatus status;
};

class FindHandle {
  public:
    FindHandle();
    ~FindHandle();
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// pattern: a directory path and a last component with wildcards ("C:\WORK\*"). The entries
// "." and ".." are never returned. A host name holding "\" (which drive form cannot hold) is
// returned with U+29F5 in its place; every path holding U+29F5 reaches the host with "\"
// again, unless an entry of that exact name exists. Returns 0 with the first entry, 18 when nothing
// matches, or the error of opening the directory.
ErrorCode FindFirst(std::string_view pattern, uint16_t attributeMask, FindHandle& handle,
                    FindEntry& entry);
ErrorCode FindNext(FindHandle& handle, FindEntry& entry);  // 18 at the end
void FindClose(FindHandle& handle);

// ---- Path information -----------------------------------------------------------------

// The entry itself (a link reports its own status) ...
ErrorCode QueryPathInfo(std::string_view path, FileStatus& out);
// ... or what the path leads to (a link followed), as opening the path reads it.
ErrorCode QueryFileStatus(std::string_view path, FileStatus& out);
ErrorCode SetPathAttributes(std::string_view path, uint16_t attributes);
ErrorCode SetPathDateTime(std::string_view path, PackedDateTime stamp);

// ---- Changing files -------------------------------------------------------------------

// Copies a file, keeping its times, mode and attributes. Without replace an existing
// target gives 80. Copying a file onto itself (also through another name) gives 32.
ErrorCode CopyFile(std::string_view source, std::string_view target, bool replace);
// Renames or moves a file or directory; never replaces (80 when the target exists). Files
// on another host file system are copied and the source deleted; directories there give 17.
ErrorCode MovePath(std::string_view source, std::string_view target);
// Moves a file over an existing file in one step (the old target stays until the new one
// has its name). Across host file systems the file is copied beside the target, renamed over
// it, and the source deleted after that. A directory on either side gives 5.
ErrorCode MoveFileReplacing(std::string_view source, std::string_view target);
// Applies a wildcard template to a name ("*.BAK" on "A.TXT" gives "A.BAK").
ErrorCode EditName(std::string_view name, std::string_view templ, std::string& out);
ErrorCode CreateDir(std::string_view path);
ErrorCode DeleteDir(std::string_view path);  // refuses a directory that is not empty (5)
ErrorCode DeleteFile(std::string_view path);

// ---- Volumes --------------------------------------------------------------------------

struct VolumeInfo {
    uint32_t serial = 0;  // never 0
    std::string label;    // empty when the file system exposes none
    uint32_t bytesPerSector = 512;
    uint32_t sectorsPerCluster = 0;
    uint64_t totalClusters = 0;
    uint64_t freeClusters = 0;
};
ErrorCode QueryVolume(char letter, VolumeInfo& out);
// Only the allocation of QueryVolume (bytes per sector, sectors per cluster, total and free
// clusters; serial 0 and no label): the cheap query a copy makes before every file.
ErrorCode QueryDriveSpace(char letter, VolumeInfo& out);
ErrorCode SetVolumeLabel(char letter, std::string_view label);

struct AttachInfo {
    bool remote = false;
    std::string fileSystemName;  // "ext4", "nfs", ...
};
ErrorCode QueryAttachment(char letter, AttachInfo& out);

// ---- The program's own places ---------------------------------------------------------

// Host directory of the running executable, ending with "/".
const std::string& ExecutableDir();
// The configuration directory ($VPK_HOME, else $XDG_CONFIG_HOME/vorlapeak/, else
// ~/.config/vorlapeak/), absolute, ending with "/", created on first use. It is resolved once:
// a relative VPK_HOME means the directory it named from the working directory at that time,
// whatever the process does later. With none of those variables set it is
// /tmp/vorlapeak-<uid>/, made 0700, and used only when it is a directory of this user that no
// one else may enter; otherwise there is none: "" (ConfigDirProblem says why).
std::string ConfigDir();
// The host path of a file in the configuration directory; "" when there is none.
std::string ConfigFilePath(std::string_view name);
// The message about an unusable configuration directory; "" when there is one.
std::string ConfigDirProblem();
// Forgets the resolved directory, so the next call resolves it anew (tests: with the
// directory that stands for /tmp).
void ResetConfigDir(std::string sharedBase = "/tmp");
// The program-file search: configuration directory, executable directory (and its
// share/vorlapeak/), then PATH, DPATH and XPATH. Never the current directory. Returns the
// host path of the first existing regular file, or "" when there is none.
std::string FindProgramFile(std::string_view name);
