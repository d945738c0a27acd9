// Walks a host directory tree through the file-system layer (find first/next over every
// directory, reading attributes, sizes and dates) and prints the wall time.
//
//   bench_enumerate TREE [REPEATS]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace {

// Walk lists one directory at a time, adds up what it finds in Totals and then calls itself for
// the subdirectories it noted. main maps the host tree to drive C, so the paths here are drive
// paths with backslashes. It clears the totals before each run and keeps the shortest time.
struct Totals {
    uint64_t files = 0;
    uint64_t dirs = 0;
    uint64_t bytes = 0;
    uint64_t stampSum = 0;
};

void Walk(const std::string& dir, Totals& totals) {
    std::vector<std::string> subdirs;
    FindHandle handle;
    FindEntry entry;
    // A root path of three characters already ends in a backslash: "C:\" gives "C:\*", while
    // "C:\sub" gives "C:\sub\*". The subdirectory paths below follow the same rule.
    std::string pattern = dir + (dir.size() > 3 ? "\\*" : "*");
    uint64_t device = 0;
    bool first = true;
    for (ErrorCode rc = FindFirst(pattern, kFindWithDirectories, handle, entry); rc == kNoError;
         rc = FindNext(handle, entry)) {
        if (first) {
            device = entry.status.device;
            first = false;
        }
        totals.stampSum +=
            entry.status.lastWrite.date + entry.status.lastWrite.time + entry.status.attributes;
        if (entry.status.attributes & kAttrDirectory) {
            ++totals.dirs;
            // A directory whose device differs from that of the first entry found here is counted
            // but not walked.
            if (entry.status.device == device)
                subdirs.push_back(dir + (dir.size() > 3 ? "\\" : "") + std::string(entry.name));
        } else {
            ++totals.files;
            totals.bytes += entry.status.size;
        }
    }
    // Closed before the recursion, so that a deep tree does not hold one open search per level.
    FindClose(handle);
    for (const std::string& sub : subdirs) Walk(sub, totals);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [REPEATS]\n", argv[0]);
        return 2;
    }
    int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    SetDriveTable({{'C', argv[1]}});
    double best = 1e9;
    Totals totals;
    for (int i = 0; i < repeats; ++i) {
        totals = Totals();
        auto start = std::chrono::steady_clock::now();
        Walk("C:\\", totals);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best) best = seconds;
    }
    std::printf("layer: %llu files, %llu directories, %llu bytes: best of %d %.3f s\n",
                static_cast<unsigned long long>(totals.files),
                static_cast<unsigned long long>(totals.dirs),
                static_cast<unsigned long long>(totals.bytes), repeats, best);
    return 0;
}
