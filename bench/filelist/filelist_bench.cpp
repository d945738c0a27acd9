// A logged drive of 1,000,000 file records in 50,000 directories, held in memory: applying a
// filespec of two patterns and an exclusion (matching and counting both panes), building the
// global list, and sorting it by each criterion. Run:
//   cmake --build build --target bench_filelist && build/bin/bench_filelist

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/filespec.h"
#include "core/tree.h"

namespace {

// Times the file-list operations on one large synthetic drive shared by all benchmarks. Drive()
// builds it on first use, and the benchmarks then steer the code under test through globals: the
// filespec of pane 0, gSort for the criterion and gPanes for the view mode. As these outlive a
// benchmark, each one sets the values it depends on. The list holds pointers to records stored in
// the directories, so sorting the list and sorting the directories have different effects on what
// stays valid.
constexpr int kTopDirectories = 250;
constexpr int kSubdirectories = 199;  // 250 + 250 * 199 = 50,000 directories
constexpr int kFilesPerDirectory = 20;

// Day in bits 0 to 4, month in bits 5 to 8, two-digit year above: 28 December 2019 is 19 << 9 | 12
// << 5 | 28 = 10140. It serves the years 1990 to 2019 drawn below, 1999 giving 99 and 2000 giving
// 0.
uint16_t RecordDate(int year, int month, int day) {
    int twoDigit = year < 2000 ? year - 1900 : year - 2000;
    return static_cast<uint16_t>(day | month << 5 | twoDigit << 9);
}

// Names as a real tree has them: 8.3 names, long names with spaces and several dots, test
// files, case variants.
std::string FileName(std::mt19937& random, int index) {
    // Must keep eight entries to match the % 8 below. "tar.gz" gives names with more than one dot.
    static const char* kExts[] = {"c", "h", "txt", "o", "cpp", "md", "tar.gz", "json"};
    char buffer[64];
    switch (random() % 5) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "FILE%04d.%s", index, kExts[random() % 8]);
            break;
        case 1:
            std::snprintf(buffer, sizeof buffer, "test_%d.%s", index, kExts[random() % 8]);
            break;
        case 2:
            std::snprintf(buffer, sizeof buffer, "a long document name %d.%s", index,
                          kExts[random() % 8]);
            break;
        case 3:
            std::snprintf(buffer, sizeof buffer, "m%u.%s", static_cast<unsigned>(random() % 100000),
                          kExts[random() % 8]);
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "Makefile%d", index);
            break;
    }
    return buffer;
}

struct BenchDrive {
    DiskInfo disk;

    BenchDrive() {
        // The global model, filespec and sort are reset before anything is added, so the drive is
        // built from a known state.
        ResetModel();
        ResetFilespec();
        ResetSort();
        InstallFileListModel();
        disk.driveLetter = 'C';
        MakeRootNode(&disk);
        disk.root->expanded = disk.root->shown = true;
        // A fixed seed keeps names, sizes and dates the same from run to run.
        std::mt19937 random(1);
        char name[32];
        for (int t = 0; t < kTopDirectories; ++t) {
            std::snprintf(name, sizeof name, "dir%03d", t);
            SubdirInfo* top = AppendChildNode(disk.root, name);
            for (int s = 0; s < kSubdirectories; ++s) {
                std::snprintf(name, sizeof name, "sub %d", s);
                AppendChildNode(top, name);
            }
        }
        SortAndThreadTree(disk.root);
        // Starts at the first child, so the root gets no files and the total is exactly 50,000 *
        // 20 = 1,000,000.
        for (SubdirInfo* dir = disk.root->firstChild; dir; dir = NextInTreeOrder(dir)) {
            dir->filesRead = true;
            // Room for all records at once, so the vector does not reallocate while it is filled.
            dir->files.reserve(kFilesPerDirectory);
            for (int f = 0; f < kFilesPerDirectory; ++f) {
                FileEntry& e = dir->files.emplace_back();
                e.readIndex = static_cast<uint32_t>(f);
                SetEntryName(dir, e, FileName(random, f));
                e.size = random() % 5000000;
                e.date = RecordDate(1990 + static_cast<int>(random() % 30),
                                    1 + static_cast<int>(random() % 12),
                                    1 + static_cast<int>(random() % 28));
                e.time = static_cast<uint16_t>(random());
                e.SetOwner(dir);
                // Directory and drive totals are kept by hand, as the records are put straight
                // into the vector.
                ++dir->Counters().fileCount;
                dir->Counters().fileBytes += e.size;
                disk.fileCount++;
                disk.fileBytes += e.size;
            }
        }
        // The only drive is its own neighbour, closing a ring of one.
        disk.next = disk.prev = &disk;
        gTree.firstDisk = gTree.lastDisk = gTree.pdiCurrent = &disk;
        gTree.diskCount = 1;
        // Comes last, when all records and the links to the drive are in place, so the match
        // counts cover everything.
        ApplyFilespecEverywhere();
    }
};

BenchDrive& Drive() {
    // Built by the first call and kept until the program ends. The benchmarks call it before their
    // loop so that building a million records is not timed.
    static std::unique_ptr<BenchDrive> drive = std::make_unique<BenchDrive>();
    return *drive;
}

void BM_ApplyFilespec(benchmark::State& state) {
    Drive();
    SetPaneFilespec(0, "*.C *.H -TEST*");
    for (auto _ : state) {
        ApplyFilespecEverywhere();
        benchmark::DoNotOptimize(Drive().disk.match[0].count);
    }
    state.counters["records"] = Drive().disk.fileCount;
    // Read before the filespec is put back, which would change the count.
    state.counters["matching"] = Drive().disk.match[0].count;
    // Restores the pattern that matches everything, so later benchmarks list all records again.
    SetPaneFilespec(0, "*.*");
    ApplyFilespecEverywhere();
}
BENCHMARK(BM_ApplyFilespec)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BuildGlobalFileList(benchmark::State& state) {
    Drive();
    gSort = {kSortCriterionUnsorted, false, false};  // the walk alone
    gPanes.pane[0].viewMode = ViewMode::kGlobal;
    // Each build replaces the list of the one before, so no reset is needed between passes.
    for (auto _ : state) benchmark::DoNotOptimize(BuildGlobalFileList(&Drive().disk));
    state.counters["entries"] = static_cast<double>(CurrentFileCount());
}
BENCHMARK(BM_BuildGlobalFileList)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Each sort starts from the list in walk order, as BuildGlobalFileList leaves it.
void BM_SortFileList(benchmark::State& state) {
    Drive();
    gPanes.pane[0].viewMode = ViewMode::kGlobal;
    gSort = {kSortCriterionUnsorted, false, false};
    BuildGlobalFileList(&Drive().disk);
    // A copy of the pointers only; the records stay in their directories, so the copy is valid for
    // the whole benchmark.
    std::vector<FileEntry*> walkOrder = CurrentFileList().entries;
    // Set only after the list is built, so the build leaves walk order and the loop alone sorts by
    // the chosen criterion. The first argument is the criterion, the second the direction.
    gSort = {static_cast<int>(state.range(0)), state.range(1) != 0, false};
    for (auto _ : state) {
        // Sorting leaves the list in order, so the starting order is copied back with the clock
        // stopped; otherwise later passes would sort sorted input.
        state.PauseTiming();
        CurrentFileList().entries = walkOrder;
        state.ResumeTiming();
        SortFileList(CurrentFileCount(), false);
    }
    state.counters["entries"] = static_cast<double>(CurrentFileCount());
}
BENCHMARK(BM_SortFileList)
    ->ArgNames({"by", "descending"})
    ->Args({kSortCriterionName, 0})
    ->Args({kSortCriterionExtension, 0})
    ->Args({kSortCriterionDateTime, 0})
    ->Args({kSortCriterionSize, 0})
    ->Args({kSortCriterionUnsorted, 0})
    ->Args({kSortCriterionName, 1})
    ->Args({kSortCriterionSize, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Alt+S on a list already sorted by name: the entries of a directory are scattered.
void BM_ResortByNameSortedList(benchmark::State& state) {
    Drive();
    gPanes.pane[0].viewMode = ViewMode::kGlobal;
    gSort = {kSortCriterionName, false, false};
    BuildGlobalFileList(&Drive().disk);
    std::vector<FileEntry*> byName = CurrentFileList().entries;
    // Switched after the name-sorted list has been saved, so each pass goes from name order to the
    // criterion given as argument.
    gSort = {static_cast<int>(state.range(0)), false, false};
    for (auto _ : state) {
        state.PauseTiming();
        CurrentFileList().entries = byName;
        state.ResumeTiming();
        SortFileList(CurrentFileCount(), true);
    }
}
BENCHMARK(BM_ResortByNameSortedList)
    ->ArgName("by")
    ->Arg(kSortCriterionSize)
    ->Arg(kSortCriterionUnsorted)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The directory window's re-sort of every directory's own records (records move).
void BM_SortAllDirFiles(benchmark::State& state) {
    Drive();
    int criterion = 0;
    for (auto _ : state) {
        // Alternate so that no pass finds its directories already in order.
        gSort = {criterion, false, false};
        // From the second pass on, name and size take turns.
        criterion = criterion == kSortCriterionName ? kSortCriterionSize : kSortCriterionName;
        SortAllDirFiles();
    }
    CurrentFileList().entries.clear();  // its references went with the old arrays
}
// Moves the records themselves, so file lists built earlier no longer refer to the same files; the
// list benchmarks above rebuild theirs before sorting.
BENCHMARK(BM_SortAllDirFiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
