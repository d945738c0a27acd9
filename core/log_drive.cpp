// Drives on request: volume and space queries, drive classes, and making a drive current
// (logging it when it is not logged yet).

#include <cctype>

#include "core/logging.h"
#include "core/tree.h"

namespace {

// The inexact search accepts an ancestor: with "C:\A\B" saved and only "C:\A" in the tree, the
// pane gets "C:\A". The root is used when nothing was saved or no node is found.
SubdirInfo* RememberedDirectory(DiskInfo* disk) {
    const std::string& saved = disk->savedPath[gPanes.current];
    if (!saved.empty())
        if (SubdirInfo* node = FindPathNode(saved, nullptr, false)) return node;
    return disk->root;
}

// Null is allowed and clears both pointers; LogDrive counts on this when it goes back to a
// `previous` that may be null.
void MakeCurrent(DiskInfo* disk) {
    gTree.pdiCurrent = disk;
    gTree.psiCurrent = disk ? RememberedDirectory(disk) : nullptr;
}

void RefreshStatistics() {
    if (gLogUi.refreshStatistics) gLogUi.refreshStatistics();
}

}  // namespace

int QueryVolume(DiskInfo* disk) {
    return QueryDiskVolume(disk);
}

int RelogIfVolumeChanged(DiskInfo* disk) {
    int rc = QueryVolume(disk);
    if (rc == 1) {
        // LogDisk takes its drive from pdiCurrent, so this must come first. The value returned
        // stays the query's, whatever the log gives.
        gTree.pdiCurrent = disk;
        LogDisk(true);
    }
    return rc;
}

int QueryDriveClass(std::string_view root) {
    if (root.empty()) return static_cast<int>(kErrInvalidDrive);
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    // Decided by the letter alone, before the attachment is queried.
    if (letter == 'A' || letter == 'B') return kDriveRemovable;
    AttachInfo attach;
    if (ErrorCode rc = QueryAttachment(letter, attach)) return static_cast<int>(rc);
    return attach.remote ? kDriveRemote : kDriveLocal;
}

// Asks again for as long as the box answers Retry. freeBytes is written only on success, so check
// the code before using it.
ErrorCode QueryFreeSpace(char letter, VolumeInfo& allocation, uint64_t& freeBytes) {
    const char root[4] = {letter, ':', '\\', '\0'};
    for (;;) {
        ErrorCode rc = QueryDriveSpace(letter, allocation);
        if (rc == kNoError) {
            freeBytes =
                allocation.freeClusters * allocation.sectorsPerCluster * allocation.bytesPerSector;
            return kNoError;
        }
        if (AskDeviceError(root, rc) != kLogAnswerRetry) return rc;
    }
}

int LogDrive(char letter, bool relog, bool releaseOthers, bool quiet) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Bit 0 of the map is drive A, so C is tested with 1 << 2 = 4. The range test stands first to
    // keep the shift between 0 and 25.
    if (letter < 'A' || letter > 'Z' || !(QueryDriveMap() & (1u << (letter - 'A')))) {
        if (gLogUi.beep) gLogUi.beep();
        return 1;
    }
    if (!gPanes.split && gLogUi.clearStatisticsBottom) gLogUi.clearStatisticsBottom();
    DiskInfo* previous = gTree.pdiCurrent;
    DiskInfo* existing = FindDisk(letter);
    if (previous && gLogState.switchMode && existing) {
        MakeCurrent(existing);
        return 0;
    }
    if (existing && !relog) {
        MakeCurrent(existing);
        RefreshStatistics();
        return 0;
    }
    int volumeResult = 0;
    DiskInfo* disk = existing ? AddDisk(letter, false, existing, &volumeResult)
                              : AddDisk(letter, true, nullptr, &volumeResult);
    if (!disk) {
        if (relog || !previous) {
            MakeCurrent(previous);
            return volumeResult;
        }
        MakeCurrent(gTree.firstDisk);
        return 0;
    }
    if (LogDisk(!quiet) == 0) {
        // Taken before RemoveDisk, after which `disk` must not be used. A drive that was current
        // already stays and gives 2; another gives 3 and is removed if the ring holds more than
        // one.
        bool wasCurrent = disk == previous;
        if (gTree.diskCount > 1 && !wasCurrent) {
            RemoveDisk(disk);
            MakeCurrent(previous);
        }
        RefreshStatistics();
        return wasCurrent ? 2 : 3;
    }
    if (gPanes.split) {
        PaneState& other = gPanes.pane[1 - gPanes.current];
        // The other pane may show the drive just logged again. Its old records are gone, so its
        // file window cannot stay open.
        if (!other.disk || other.disk->driveLetter == letter) {
            other.disk = disk;
            other.fileWindowOpen = false;
        }
    }
    if (!quiet && gLogUi.drawDriveHint)
        gLogUi.drawDriveHint(gTree.diskCount == 1, gLogSettings.kavroKeys);
    // The ring makes disk->next another drive while more than one is left; stopping at one matters
    // because the last drive's `next` is itself.
    if (releaseOthers) {
        while (gTree.diskCount > 1) RemoveDisk(disk->next);
    }
    return 0;
}
