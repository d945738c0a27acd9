// The ring of logged drives and their volume fields.

#include <algorithm>

#include "core/tree.h"
#include "platform/fs.h"

TreeState gTree;
PanesState gPanes;

namespace {

DeviceErrorHook gDeviceErrorHook = nullptr;

// Both answers are above 1, so AddDisk treats either one as a failure when QueryDiskVolume returns
// it.
constexpr int kAnswerRetry = 9926;
constexpr int kAnswerCancel = 9927;

void LinkIntoRing(DiskInfo* disk) {
    if (!gTree.firstDisk) {
        // A lone drive is its own neighbour on both sides. The ring has no null end, so walks over
        // it are bounded by diskCount.
        disk->prev = disk->next = disk;
        gTree.firstDisk = gTree.lastDisk = disk;
        return;
    }
    // Find the first drive with a higher letter; the new one goes in front of it.
    DiskInfo* after = gTree.firstDisk;
    // diskCount does not yet include the new drive. With C and E in the ring, D stops at E; F
    // passes both and comes round to C again.
    for (uint16_t i = 0; i < gTree.diskCount && after->driveLetter < disk->driveLetter; ++i)
        after = after->next;
    // Stopping at the first drive can mean the lowest letter or the highest. In a ring of C and E,
    // both A and F stop at C, and the comparison with the last letter tells them apart.
    bool atEnd = after == gTree.firstDisk && disk->driveLetter > gTree.lastDisk->driveLetter;
    DiskInfo* before = after->prev;
    disk->next = after;
    disk->prev = before;
    before->next = disk;
    after->prev = disk;
    if (atEnd) {
        gTree.lastDisk = disk;
    } else if (after == gTree.firstDisk) {
        gTree.firstDisk = disk;
    }
}

void ResetPanePositions(DiskInfo* disk) {
    for (int p = 0; p < kPaneCount; ++p) {
        disk->treeTop[p] = 0;
        disk->treeRow[p] = gTree.highlightBarRow;
    }
}

}  // namespace

void SetDeviceErrorHook(DeviceErrorHook hook) {
    gDeviceErrorHook = hook;
}

DeviceErrorHook InstalledDeviceErrorHook() {
    return gDeviceErrorHook;
}

int AskDeviceError(std::string_view path, ErrorCode code) {
    // Without a hook the answer is cancel, so the retry loop in QueryDiskVolume ends.
    return gDeviceErrorHook ? gDeviceErrorHook(path, code) : kAnswerCancel;
}

DiskInfo* FindDisk(char letter) {
    DiskInfo* disk = gTree.firstDisk;
    for (uint16_t i = 0; i < gTree.diskCount; ++i, disk = disk->next)
        if (disk->driveLetter == letter) return disk;
    return nullptr;
}

// Gives 0 when the volume was read, 1 when its serial differs from the one known before, 2 without
// a volume label, or else the answer to the device error.
int QueryDiskVolume(DiskInfo* disk) {
    // Letters count from A = 1, so C gives 3; this needs an upper-case letter.
    disk->driveNumber = static_cast<uint32_t>(disk->driveLetter - 64);
    const char root[4] = {disk->driveLetter, ':', '\\', '\0'};
    VolumeInfo volume;
    for (;;) {
        ErrorCode rc = QueryVolume(disk->driveLetter, volume);
        if (rc == kNoError) break;
        if (rc == kErrNoVolumeLabel) return 2;  // nothing to compare: no answer
        int answer = AskDeviceError(root, rc);
        if (answer != kAnswerRetry) return answer;
    }
    AttachInfo attach;
    // A failure here is not fatal: the file system name keeps its former value.
    if (QueryAttachment(disk->driveLetter, attach) == kNoError)
        disk->fileSystemName = attach.fileSystemName.substr(0, 12);
    disk->volumeLabel = volume.label.substr(0, 11);
    disk->bytesPerSector = volume.bytesPerSector;
    disk->sectorsPerCluster = volume.sectorsPerCluster;
    // With 512 bytes per sector and 8 sectors per cluster this is 4096, the factor for the byte
    // totals below.
    disk->bytesPerCluster = volume.bytesPerSector * volume.sectorsPerCluster;
    disk->totalClusters = volume.totalClusters;
    disk->totalSectors = volume.totalClusters * volume.sectorsPerCluster;
    disk->totalBytes = volume.totalClusters * disk->bytesPerCluster;
    disk->freeBytes = volume.freeClusters * disk->bytesPerCluster;
    // Guards the subtraction when a volume reports more free space than its total.
    disk->usedBytes = disk->totalBytes > disk->freeBytes ? disk->totalBytes - disk->freeBytes : 0;
    // Compared before the new serial is stored. A serial of 0 means none is known yet, so a first
    // reading is no change.
    bool changed = disk->volumeSerial != 0 && disk->volumeSerial != volume.serial;
    disk->volumeSerial = volume.serial;
    return changed ? 1 : 0;
}

DiskInfo* AddDisk(char letter, bool create, DiskInfo* slot, int* volumeResult) {
    // Owns the new record until it is linked, so an early return frees it.
    std::unique_ptr<DiskInfo> fresh;
    DiskInfo* disk = slot;
    if (create) {
        fresh = std::make_unique<DiskInfo>();
        disk = fresh.get();
    }
    if (!disk) return nullptr;
    disk->driveLetter = letter;
    int result = QueryDiskVolume(disk);
    // Reported on failure too, so the caller can tell why it got null. A changed serial, 1, still
    // counts as success.
    if (volumeResult) *volumeResult = result;
    if (result > 1) return nullptr;  // the new record is freed; a reused one stays as it was
    if (create) {
        LinkIntoRing(fresh.release());
        ++gTree.diskCount;
    }
    ZeroDiskCounters(disk);
    ResetPanePositions(disk);
    gTree.pdiCurrent = disk;
    RecountMatches(disk);
    return disk;
}

void RemoveDisk(DiskInfo* disk) {
    if (!disk || gTree.diskCount == 0) return;
    // Null when this is the last drive; otherwise the drive that takes over as current and in the
    // panes.
    DiskInfo* following = disk->next == disk ? nullptr : disk->next;
    if (following) {
        disk->prev->next = disk->next;
        disk->next->prev = disk->prev;
        if (gTree.firstDisk == disk) gTree.firstDisk = disk->next;
        if (gTree.lastDisk == disk) gTree.lastDisk = disk->prev;
    } else {
        gTree.firstDisk = gTree.lastDisk = nullptr;
    }
    --gTree.diskCount;
    // This clears psiCurrent if it lay on the drive, so the new current directory is chosen
    // afterwards.
    FreeDiskTree(disk);
    if (gTree.pdiCurrent == disk) {
        gTree.pdiCurrent = following;
        gTree.psiCurrent = following ? following->root : nullptr;
        if (following) {
            const char root[4] = {following->driveLetter, ':', '\\', '\0'};
            // The process's own drive and directory move along with the model's current drive.
            SetDefaultDisk(following->driveLetter);
            SetCurrentDir(root);
        }
    }
    for (PaneState& pane : gPanes.pane) {
        if (pane.disk == disk) {
            pane.disk = following;
            // The list was made for the removed drive, so its entries and tag counters are dropped
            // with it.
            pane.fileList.entries.clear();
            pane.fileList.tag[0] = pane.fileList.tag[1] = Counter();
        }
    }
    delete disk;
}

void ResetModel() {
    while (gTree.diskCount > 0) RemoveDisk(gTree.firstDisk);
    // The matcher outlives the reset. The drives are removed one by one beforehand, since
    // assigning a fresh TreeState would just drop the pointers to them.
    FileMatcher matcher = gTree.matcher;
    gTree = TreeState();
    gTree.matcher = matcher;
    gPanes = PanesState();
}
