// The compare commands' speed, on the virtual screen (what they draw goes to memory).
//
//   bench_compare_commands branch A B   A's tree (logged with its files, timed apart) compared
//                                       with B's: the branch compare, then the list compare
//                                       with Binary on for every directory of the branch
//   bench_compare_commands dupes [N]    the duplicate filter over a Global list of N records
//                                       (1,000,000), its sort and its walk apart, beside one
//                                       sort of the list by name
//
// Each line gives the wall time of the step alone.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/filespec.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirwin/layout.h"
#include "manager/dirwin/tree_window.h"
#include "manager/filewin/tagging.h"
#include "manager/tools/compare_commands.h"
#include "platform/fs.h"
#include "platform/virtual_terminal.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs one of two timed scenarios chosen on the command line. Branch logs a real tree as C: and
// compares it with the one mapped to D:, leaving its results as tags; Dupes fills two drives in
// memory and filters their global list. Both call StartScreen before a model is filled and work
// through shared globals: gTree for the current place, gSort for the order, gPanes for the current
// list. Tags are cleared and lists rebuilt between measurements that would otherwise see each
// other's results.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The terminal, the screen and the tree layout are all set up for the same 25 lines; change the
// three together.
void StartScreen() {
    InstallVirtualTerminal(25);
    InitScreen(25);
    OpenKeyboard();
    gTreeWindow.layout = LayoutForLines(25);
    InstallFileListModel();
}

size_t TaggedOnDrive(const DiskInfo* disk) {
    return disk->tag[0].count;
}

// Follows the tree order from the root until it runs out, so the whole drive is cleared, not just
// the current directory.
void UntagDrive(DiskInfo* disk) {
    for (SubdirInfo* dir = disk->root; dir; dir = NextInTreeOrder(dir)) UntagAll(dir);
}

// Only the first tree is logged into the model; the second is reached through paths on D:. Returns
// 1 when logging fails, before anything is compared.
int Branch(const char* first, const char* second) {
    SetDriveTable({{'C', first}, {'D', second}});
    StartScreen();
    auto start = Clock::now();
    // Set before AddDisk and LogDisk so that the full-disk method applies to this logging.
    gLogSettings.logMethod = kLogFullDisk;
    DiskInfo* disk = AddDisk('C', true, nullptr);
    if (!disk || LogDisk(false) != 1) {
        std::fprintf(stderr, "cannot log %s\n", first);
        return 1;
    }
    const double logging = Seconds(start);
    std::printf("logging A: %u files in %.3f s\n", disk->fileCount, logging);

    start = Clock::now();
    const size_t tagged = CompareBranchWith(disk->root, "D:\\");
    std::printf("branch compare (Binary off): %.3f s, %zu tagged\n", Seconds(start), tagged);

    // Binary on: every directory's list against its namesake below D:\, equal bytes tagged.
    UntagDrive(disk);
    ListCompareOptions options;
    // Clears the four other criteria, so the binary test set next is the only one switched on.
    options.identical = options.unique = options.newer = options.older = false;
    options.binary = true;
    const std::string rootPath = disk->root->FullPath();
    start = Clock::now();
    long identical = 0;
    for (SubdirInfo* dir = disk->root; dir; dir = NextInTreeOrder(dir)) {
        // Directories whose files were not read, or that have none, offer nothing to compare and
        // are left out of the time.
        if (!dir->filesRead || dir->files.empty()) continue;
        // Makes the directory current and empties the file list first, so nothing of the previous
        // directory's list carries over.
        gTree.psiCurrent = dir;
        CurrentFileList() = FileList();
        // Swaps the root prefix for D:\. With a root path of C:\, three characters are cut, so
        // C:\SRC\LIB becomes D:\SRC\LIB, and the root itself gives plain D:\.
        const std::string partner = "D:\\" + dir->FullPath().substr(rootPath.size());
        const long n = CompareListWith(dir, partner, options);
        // Only positive results are counted; a zero or negative return leaves the total alone.
        if (n > 0) identical += n;
    }
    std::printf("binary compare (Binary on): %.3f s, %ld identical, %zu tagged\n", Seconds(start),
                identical, TaggedOnDrive(disk));
    return 0;
}

// Day in bits 0 to 4, month in bits 5 to 8, two-digit year above: 7 March 1995 is 95 << 9 | 3 << 5
// | 7 = 48743. The year 2005 is stored as 5, so packed values do not compare in time order across
// the century.
uint16_t RecordDate(int year, int month, int day) {
    return static_cast<uint16_t>(day | month << 5 | (year % 100) << 9);
}

// A Global list over two drives of `records` records in 2,000 directories each: one name in
// four occurs again on the other drive (half of them in the same path), one in eight twice on
// the same drive.
struct DupeDrives {
    DiskInfo disks[2];

    explicit DupeDrives(size_t records) {
        ResetModel();
        ResetFilespec();
        ResetSort();
        InstallFileListModel();
        // A fixed seed, so each run filters the same records.
        std::mt19937 random(3);
        const int dirsPerDrive = 2000;
        // Direct access to the directories by number for add. The pointers are used after
        // SortAndThreadTree, so they rely on sorting to relink nodes, not move them.
        std::vector<SubdirInfo*> dirs[2];
        for (int d = 0; d < 2; ++d) {
            DiskInfo& disk = disks[d];
            disk.driveLetter = static_cast<char>('C' + d);
            MakeRootNode(&disk);
            disk.root->expanded = disk.root->shown = true;
            for (int i = 0; i < dirsPerDrive; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "dir%04d", i);
                dirs[d].push_back(AppendChildNode(disk.root, name));
            }
            SortAndThreadTree(disk.root);
        }
        // Closes the two drives into a ring: each is both the next and the previous of the other.
        disks[0].next = disks[0].prev = &disks[1];
        disks[1].next = disks[1].prev = &disks[0];
        gTree.firstDisk = gTree.pdiCurrent = &disks[0];
        gTree.lastDisk = &disks[1];
        gTree.diskCount = 2;
        char name[64];
        // Appends one record to directory `dir`, any number being reduced modulo 2000. Nothing
        // else keeps the totals here, so it updates the directory's counters and the drive's
        // together; the loop below depends on the drive's fileCount to stop.
        auto add = [&](int d, size_t dir, const char* text) {
            SubdirInfo* owner = dirs[d][dir % dirsPerDrive];
            owner->filesRead = true;
            FileEntry& e = owner->files.emplace_back();
            // Position in reading order, taken after the append, hence size() - 1.
            e.readIndex = static_cast<uint32_t>(owner->files.size() - 1);
            SetEntryName(owner, e, text);
            e.size = random() % 100000;
            e.date = RecordDate(1990 + static_cast<int>(random() % 30),
                                1 + static_cast<int>(random() % 12),
                                1 + static_cast<int>(random() % 28));
            e.time = static_cast<uint16_t>(random());
            e.SetOwner(owner);
            ++owner->Counters().fileCount;
            owner->Counters().fileBytes += e.size;
            ++disks[d].fileCount;
            disks[d].fileBytes += e.size;
        };
        // An iteration adds one or two records, so the total can end one above `records`. The
        // serial i keeps names from different iterations apart: 12 gives F0000012.DAT, or "a
        // document 12.txt" for kind 7.
        for (size_t i = 0; disks[0].fileCount + disks[1].fileCount < records; ++i) {
            const int kind = static_cast<int>(random() % 8);
            std::snprintf(name, sizeof name, kind == 7 ? "a document %zu.txt" : "F%07zu.DAT", i);
            const size_t dir = random();
            add(0, dir, name);
            // Kind 0 reuses the directory number, giving the same path on D:; kind 1 draws a new
            // one.
            if (kind < 2) add(1, kind == 0 ? dir : random(), name);  // the other drive
            if (kind == 2) add(0, random(), name);                   // twice on C:
        }
        for (DiskInfo& disk : disks)
            for (SubdirInfo* dir = disk.root; dir; dir = NextInTreeOrder(dir)) SortDirFiles(dir);
        ApplyFilespecEverywhere();
        gTree.psiCurrent = disks[0].root;
    }
    ~DupeDrives() {
        for (DiskInfo& disk : disks) FreeDiskTree(&disk);
        // gTree points at the disks inside this object, so it is reset before they go away.
        gTree = TreeState();
    }
};

int Dupes(size_t records) {
    StartScreen();
    DupeDrives drives(records);
    PaneState& pane = gPanes.pane[0];
    pane.viewMode = ViewMode::kGlobal;
    // Building under the unsorted criterion leaves the list in walk order; the name criterion is
    // set only afterwards, for the sort that is timed next.
    auto build = [&] {
        gSort = {kSortCriterionUnsorted, false, false};
        BuildGlobalFileList(&drives.disks[0]);
        gSort = {kSortCriterionName, false, false};
    };
    build();
    const size_t listed = CurrentFileCount();
    std::printf("global list: %zu records\n", listed);
    struct Choice {
        char choice;
        int scope;
    } choices[] = {{kDupNames, kScopeAll},           {kUniqueNames, kScopeAll},
                   {kDupNewestDates, kScopeAll},     {kDupIdenticalDates, kScopeAll},
                   {kDupNames, kScopeAcrossDrives},  {kDupOldestDates, kScopeAcrossDrives},
                   {kDupNames, kScopeMatchingPaths}, {kUniqueNames, kScopeMatchingPaths}};
    for (int round = 0; round < 3; ++round) {
        build();
        auto start = Clock::now();
        SortFileList(CurrentFileCount(), false);
        std::printf("one sort by name: %.3f s\n", Seconds(start));
        for (const Choice& c : choices) {
            // The previous choice left the list sorted and shortened, so each one starts again
            // from the full list in walk order.
            build();
            start = Clock::now();
            SortForDuplicates();
            const double sort = Seconds(start);
            start = Clock::now();
            // Works on the order SortForDuplicates has just produced, so the two calls must stay
            // in this sequence.
            const size_t left = DropSortedDuplicates(c.choice, c.scope);
            std::printf("  filter %c scope %d: its sort %.3f s, its walk %.3f s, %zu of %zu left\n",
                        c.choice, c.scope, sort, Seconds(start), left, listed);
        }
    }
    // The list refers to records owned by `drives`, which is destroyed on return, so it is emptied
    // first.
    pane.fileList = FileList();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "branch") == 0) return Branch(argv[2], argv[3]);
    if (argc >= 2 && std::strcmp(argv[1], "dupes") == 0)
        return Dupes(argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : 1000000);
    std::fprintf(stderr, "usage: %s branch A B | dupes [RECORDS]\n", argv[0]);
    return 2;
}
