// The practical single-thread limit of a tree walk on this machine: open each directory,
// read its entries in large batches, fstatat each entry relative to the directory, store
// nothing. Links are not followed; the walk stays on one file system.
//
//   bench_min_walker TREE [REPEATS]

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Walk goes down the tree by recursion, keeping one directory open per level, and adds each entry
// it can stat to a Totals passed by reference. main repeats the walk from a freshly opened root
// and keeps the lowest wall time and the lowest CPU time, which may come from different runs.
// CpuSeconds is read before and after each walk for the second figure.
struct Totals {
    unsigned long entries = 0;
    unsigned long long bytes = 0;
};

void Walk(int fd, dev_t device, Totals& totals) {
    alignas(8) char batch[32 * 1024];
    for (;;) {
        long n = getdents64(fd, batch, sizeof batch);
        // Zero marks the end of the directory and a negative value an error; both just end this
        // level.
        if (n <= 0) break;
        for (long offset = 0; offset < n;) {
            auto* d = reinterpret_cast<dirent64*>(batch + offset);
            // Records vary in length, so d_reclen leads to the next one. The offset moves on
            // before the continue statements below, which would otherwise loop on the same record.
            offset += d->d_reclen;
            const char* name = d->d_name;
            // Entering "." would walk the same directory again and again. Names such as ".git" or
            // "..." pass the test.
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            struct stat st;
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            ++totals.entries;
            totals.bytes += static_cast<unsigned long long>(st.st_size);
            if (S_ISDIR(st.st_mode) && st.st_dev == device) {
                int child = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child < 0) continue;
                Walk(child, device, totals);
                close(child);
            }
        }
    }
}

double CpuSeconds() {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [REPEATS]\n", argv[0]);
        return 2;
    }
    int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    double best = 1e9, bestCpu = 1e9;
    Totals totals;
    for (int i = 0; i < repeats; ++i) {
        // Cleared for each run, so the printed count is that of one walk and not a sum.
        totals = Totals();
        double cpu = CpuSeconds();
        auto start = std::chrono::steady_clock::now();
        int fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return 1;
        struct stat st;
        fstat(fd, &st);
        Walk(fd, st.st_dev, totals);
        close(fd);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s < best) best = s;
        cpu = CpuSeconds() - cpu;
        if (cpu < bestCpu) bestCpu = cpu;
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("min_walker entries %lu seconds %.4f peak_kb %ld cpu %.4f\n", totals.entries, best,
                usage.ru_maxrss, bestCpu);
    return 0;
}
