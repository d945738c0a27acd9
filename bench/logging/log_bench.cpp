// Logs a host directory tree, mapped as drive C:, through the real engine and prints the
// time of the best run, the model's memory, the peak resident size and the resident size
// before the first log (so that the script can give the peak per entry the log added).
//
//   bench_logging TREE [REPEATS] [METHOD] [THREADS]
//   METHOD 2 full disk (default), 1 tree only; THREADS above 1: the parallel stat phase

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/file_sort.h"
#include "core/logging.h"
#include "core/tree.h"
#include "platform/fs.h"

namespace {

double CpuSeconds() {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Bytes of the records' names, and the number of records.
void NameBytes(DiskInfo* disk, uint64_t& longNames, uint64_t& files) {
    longNames = files = 0;
    for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) {
        for (const FileEntry& e : n->files) {
            ++files;
            if (!e.IsDeleted()) longNames += e.Name().size() + 1;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [REPEATS] [METHOD] [THREADS]\n", argv[0]);
        return 2;
    }
    int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    int method = argc > 3 ? std::atoi(argv[3]) : kLogFullDisk;
    SetDriveTable({{'C', argv[1]}});
    InstallDirectorySort();  // the records sorted as the file manager sorts them
    gLogSettings.logMethod = method;
    gLogSettings.statThreads = argc > 4 ? std::atoi(argv[4]) : 0;
    double best = 1e9, bestCpu = 1e9;
    size_t modelBytes = 0;
    const long baseKb = ResidentKb();
    DiskInfo* disk = nullptr;
    for (int i = 0; i < repeats; ++i) {
        ResetModel();
        malloc_trim(0);
        size_t before = HeapInUse();
        double cpu = CpuSeconds();
        auto start = std::chrono::steady_clock::now();
        disk = AddDisk('C', true, nullptr);
        if (!disk || LogDisk(false) != 1) return 1;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s < best) best = s;
        cpu = CpuSeconds() - cpu;
        if (cpu < bestCpu) bestCpu = cpu;
        modelBytes = HeapInUse() - before;
    }
    uint64_t longNames = 0, files = 0;
    NameBytes(disk, longNames, files);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    uint64_t dirs = disk->treeLineCount;
    std::printf(
        "engine threads %d method %d dirs %llu files %llu seconds %.4f peak_kb %ld cpu %.4f "
        "base_kb %ld\n",
        gLogSettings.statThreads, method, static_cast<unsigned long long>(dirs),
        static_cast<unsigned long long>(files), best, usage.ru_maxrss, bestCpu, baseKb);
    std::printf(
        "model bytes %zu  per file %.1f  per file without names %.1f  per dir %.1f "
        "(records %zu bytes each)\n",
        modelBytes, files ? static_cast<double>(modelBytes) / files : 0.0,
        files ? static_cast<double>(modelBytes - longNames) / files : 0.0,
        dirs ? static_cast<double>(modelBytes) / dirs : 0.0, sizeof(FileEntry));
    return 0;
}
