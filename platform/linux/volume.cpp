// Volume identity, label, space and attachment.

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/linux/fs_internal.h"
#include "platform/linux/host_calls.h"

namespace {

struct MountRecord {
    std::string mountPoint;
    std::string type;
};

// The mount that holds `host`: same device, longest mount point that is a prefix.
bool FindMount(const std::string& host, MountRecord& out) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return false;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    size_t best = 0;
    bool found = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, devno, root, mountPoint, field, type;
        fields >> id >> parent >> devno >> root >> mountPoint;
        // A varying number of optional fields follows the mount options, and a lone "-" ends them.
        // In "36 35 98:0 / /mnt rw shared:1 - ext4", the loop skips "rw" and "shared:1", and the
        // type read next is "ext4".
        while (fields >> field && field != "-") {
        }
        fields >> type;
        unsigned major = 0, minor = 0;
        if (std::sscanf(devno.c_str(), "%u:%u", &major, &minor) != 2) continue;
        if (makedev(major, minor) != st.st_dev) continue;
        // The added slash keeps /mnt/data from matching /mnt/database.
        bool prefix = mountPoint == "/" || host == mountPoint ||
                      host.compare(0, mountPoint.size() + 1, mountPoint + "/") == 0;
        // With >= the later of two equal mount points wins, as when one file system is mounted
        // over another.
        if (prefix && mountPoint.size() >= best) {
            best = mountPoint.size();
            out = {mountPoint, type};
            found = true;
        }
    }
    return found;
}

bool IsRemoteType(const std::string& type) {
    // Types are compared in full, so a plain "fuse" mount counts as local.
    static const std::set<std::string> kRemote = {
        "nfs",       "nfs4", "cifs",       "smb3",        "smbfs",     "9p",    "ceph",
        "glusterfs", "afs",  "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "davfs", "fuse.davfs2"};
    return kRemote.count(type) != 0;
}

// Finds a label through udev's links: stat follows each link to its block device, whose st_rdev is
// compared with the device the volume is on. Empty if no link matches.
std::string LabelFromByLabel(dev_t device) {
    DIR* d = opendir("/dev/disk/by-label");
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::string path = std::string("/dev/disk/by-label/") + e->d_name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == device) {
            // udev escapes characters such as blanks as \x20.
            std::string name = e->d_name;
            for (size_t i = 0; i + 3 < name.size() + 0; ++i) {
                // The four characters of an escape shrink to one: "MY\x20DISK" becomes "MY DISK".
                // The index then moves past the decoded character, so it is not read again as part
                // of an escape.
                if (name[i] == '\\' && name[i + 1] == 'x' && i + 3 < name.size()) {
                    char hex[3] = {name[i + 2], name[i + 3], 0};
                    name.replace(i, 4, 1, static_cast<char>(std::strtol(hex, nullptr, 16)));
                }
            }
            found = name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

ErrorCode QueryVolume(char letter, VolumeInfo& out) {
    const DriveMapping* drive = FindDriveMapping(letter);
    if (!drive) return kErrInvalidDrive;
    out = VolumeInfo();
    int fd = open(drive->hostRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return HostError(errno, drive->hostRoot);
    struct statvfs sv;
    struct statfs sfs;
    struct stat st;
    if (fstatvfs(fd, &sv) != 0 || fstatfs(fd, &sfs) != 0 || fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return ErrorFromErrno(err);
    }
    // The two halves of the file system id are folded into 32 bits. Equal halves cancel to 0, and
    // then the device number is used; if that gives 0 as well, the serial becomes 1, so a
    // successful query never reports 0.
    uint32_t fsid[2];
    std::memcpy(fsid, &sfs.f_fsid, sizeof fsid);
    uint32_t serial = fsid[0] ^ fsid[1];
    if (serial == 0) serial = static_cast<uint32_t>(st.st_dev ^ (st.st_dev >> 32));
    out.serial = serial ? serial : 1;
    char label[FSLABEL_MAX] = {};
    // Not every file system answers this ioctl; for the others the label is looked up under
    // /dev/disk/by-label.
    if (ioctl(fd, FS_IOC_GETFSLABEL, label) == 0) {
        out.label = label;
    } else {
        out.label = LabelFromByLabel(st.st_dev);
    }
    close(fd);
    // Block counts are in units of f_frsize, so this is the cluster size that fits them. A unit of
    // 4096 gives 4096 / 512 = 8 sectors per cluster.
    uint64_t unit = sv.f_frsize ? sv.f_frsize : sv.f_bsize;
    out.bytesPerSector = 512;
    out.sectorsPerCluster = static_cast<uint32_t>(unit >= 512 ? unit / 512 : 1);
    out.totalClusters = sv.f_blocks;
    // f_bavail leaves out blocks reserved for the superuser, so this is what an ordinary user can
    // still fill.
    out.freeClusters = sv.f_bavail;
    return kNoError;
}

// Fills in only the space figures, without opening the root or looking for a label. The serial
// stays 0, a value QueryVolume does not give on success.
ErrorCode QueryDriveSpace(char letter, VolumeInfo& out) {
    const DriveMapping* drive = FindDriveMapping(letter);
    if (!drive) return kErrInvalidDrive;
    out = VolumeInfo();
    out.serial = 0;
    struct statvfs sv;
    if (statvfs(drive->hostRoot.c_str(), &sv) != 0) return HostError(errno, drive->hostRoot);
    const uint64_t unit = sv.f_frsize ? sv.f_frsize : sv.f_bsize;
    out.bytesPerSector = 512;
    out.sectorsPerCluster = static_cast<uint32_t>(unit >= 512 ? unit / 512 : 1);
    out.totalClusters = sv.f_blocks;
    out.freeClusters = sv.f_bavail;
    return kNoError;
}

ErrorCode SetVolumeLabel(char letter, std::string_view label) {
    const DriveMapping* drive = FindDriveMapping(letter);
    if (!drive) return kErrInvalidDrive;
    // FSLABEL_MAX includes the closing zero byte, so a label of exactly that length is already too
    // long.
    if (label.size() >= FSLABEL_MAX) return kErrInvalidName;
    int fd = open(drive->hostRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return HostError(errno, drive->hostRoot);
    char text[FSLABEL_MAX] = {};
    std::memcpy(text, label.data(), label.size());
    int rc = sys::SetFsLabel(fd, text);
    // Saved before close, which may change errno.
    int err = errno;
    close(fd);
    if (rc == 0) return kNoError;
    // These errors mean that the file system cannot set labels, the user may not, or the label was
    // refused; all are reported as access denied.
    return (err == ENOTTY || err == EPERM || err == EOPNOTSUPP || err == EINVAL)
               ? kErrAccessDenied
               : ErrorFromErrno(err);
}

ErrorCode QueryAttachment(char letter, AttachInfo& out) {
    const DriveMapping* drive = FindDriveMapping(letter);
    if (!drive) return kErrInvalidDrive;
    out = AttachInfo();
    MountRecord mount;
    // No matching mount is not an error as long as the root itself exists: the type is then given
    // as "unknown".
    if (!FindMount(drive->hostRoot, mount)) {
        struct stat st;
        if (stat(drive->hostRoot.c_str(), &st) != 0) return HostError(errno, drive->hostRoot);
        out.fileSystemName = "unknown";
        return kNoError;
    }
    out.fileSystemName = mount.type;
    out.remote = IsRemoteType(mount.type);
    return kNoError;
}
