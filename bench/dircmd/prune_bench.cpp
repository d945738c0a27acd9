// Prunes a generated branch through the engine (no screen) beside rm -rf on an identical copy
// made in the same round, and prints the best time of each and their ratio.
//
//   bench_prune [ROUNDS] [DIRS] [FILES_PER_DIR]      defaults 3, 5000, 20

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/dircmd/directory_commands.h"
#include "manager/dircmd/prune_engine.h"
#include "platform/fs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Compares the program's own branch deletion with rm -rf by wall and processor time. In each round
// main builds two identical branches, hands one to TimeEngine and one to TimeRmRf, and keeps the
// lowest figures. Both deletions must leave nothing behind, since the next round creates the same
// paths again and MakeDir ends the program if one exists.
double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Adds user and system time: 1 s + 250,000 us of user time and 2 s + 500,000 us of system time
// give 3.75.
double CpuSeconds(const struct rusage& u) {
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts from the start of the process over all its threads, so only the difference of two calls
// measures a step.
double OwnCpuSeconds() {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return CpuSeconds(u);
}

// Wall-clock and processor seconds of one deletion.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

void MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

void MakeFile(const std::string& path, int size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::string data(static_cast<size_t>(size), 'x');
    // A short write also ends the program, so both copies hold exactly the same amount of data.
    if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) std::exit(1);
    close(fd);
}

// `dirs` directories below `top`: groups of 50 under top-level ones, each holding
// `filesPerDir` small files.
void MakeBranch(const std::string& top, int dirs, int filesPerDir) {
    MakeDir(top);
    std::string group;
    for (int d = 0; d < dirs; ++d) {
        std::string dir;
        // Each fiftieth directory is a new group and counts as one of `dirs` itself: 50 creates
        // group1, and 51 becomes "group1/dir 1". 5000 directories are thus 100 groups with 49
        // below each, while `top` is extra and holds no files.
        if (d % 50 == 0) {
            group = top + "/group" + std::to_string(d / 50);
            MakeDir(group);
            dir = group;
        } else {
            dir = group + "/dir " + std::to_string(d % 50);
            MakeDir(dir);
        }
        for (int f = 0; f < filesPerDir; ++f)
            MakeFile(dir + "/file" + std::to_string(f) + ".dat", 100 + f);
    }
}

Timing TimeRmRf(const std::string& path) {
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execlp("rm", "rm", "-rf", "--", path.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit avoids flushing the stdio buffers copied from the
        // parent, and the code 127 makes the status check below report the failure.
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    // wait4 returns the usage of this child alone. The wall time also includes fork and exec.
    wait4(pid, &status, 0, &usage);
    Timing t{Since(start), CpuSeconds(usage)};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "rm -rf failed\n");
        std::exit(1);
    }
    return t;
}

// Logs the drive, prunes its BRANCH and removes the then empty branch root; the seconds of
// the prune and the removal (logging is not counted).
Timing TimeEngine(const std::string& driveRoot, size_t& files) {
    SetDriveTable({{'C', driveRoot}});
    // Drops the model of the previous round before the drive is logged afresh.
    ResetModel();
    gLogSettings.logMethod = kLogFullDisk;
    DiskInfo* disk = AddDisk('C', true, nullptr);
    if (!disk || LogDisk(false) != 1) std::exit(1);
    SubdirInfo* top = FindPathNode("C:\\BRANCH", nullptr, true);
    if (!top) std::exit(1);
    const double cpu = OwnCpuSeconds();
    const auto start = Clock::now();
    const PruneOutcome out = PruneNodes(top, kPruneForceNone, PruneHooks{});
    // The branch root is removed only when the prune reports no failures, as || stops at the first
    // true side.
    if (out.failures != 0 || DeleteDir("C:\\BRANCH") != kNoError) {
        std::fprintf(stderr, "prune failed\n");
        std::exit(1);
    }
    // Taken before the node leaves the model, so only the work on the disk and inside the prune is
    // counted.
    Timing t{Since(start), OwnCpuSeconds() - cpu};
    DeleteDirectoryNode(top);
    files = out.filesDeleted;
    ResetModel();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const int dirs = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int filesPerDir = argc > 3 ? std::atoi(argv[3]) : 20;
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/vpk-prune-XXXXXX";
    // mkdtemp writes the unique name over the X's in place, so base holds the real directory from
    // here on.
    if (!mkdtemp(base.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    // Start values far above a real timing, so the first round replaces them.
    Timing bestEngine{1e9, 1e9}, bestRm{1e9, 1e9};
    size_t files = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string drive = base + "/drive";
        MakeDir(drive);
        MakeBranch(drive + "/BRANCH", dirs, filesPerDir);
        MakeBranch(base + "/copy", dirs, filesPerDir);
        // Each deletion starts with nothing of the others still to be written back.
        sync();
        Timing engine, rm;
        // Alternates which deletion goes first, so neither has the benefit or cost of the same
        // position in each round.
        if (round % 2 == 0) {
            engine = TimeEngine(drive, files);
            sync();
            rm = TimeRmRf(base + "/copy");
        } else {
            rm = TimeRmRf(base + "/copy");
            sync();
            engine = TimeEngine(drive, files);
        }
        sync();
        // rmdir takes only an empty directory, which holds here because the engine has removed
        // BRANCH.
        rmdir(drive.c_str());
        std::printf("round %d  engine %.3f s (cpu %.3f)  rm -rf %.3f s (cpu %.3f)\n", round + 1,
                    engine.wall, engine.cpu, rm.wall, rm.cpu);
        // The minimums are taken separately, so the best wall and processor times may come from
        // different rounds.
        bestEngine.wall = std::min(bestEngine.wall, engine.wall);
        bestEngine.cpu = std::min(bestEngine.cpu, engine.cpu);
        bestRm.wall = std::min(bestRm.wall, rm.wall);
        bestRm.cpu = std::min(bestRm.cpu, rm.cpu);
    }
    rmdir(base.c_str());
    // The ratios divide engine by rm, so a value below 1 means the engine was faster: 0.5 s
    // against 1.0 s prints 0.50.
    std::printf(
        "prune of %d directories, %zu files, best of %d: engine %.3f s, rm -rf %.3f s, ratio "
        "%.2f; processor time engine %.3f s, rm -rf %.3f s, ratio %.2f\n",
        dirs, files, rounds, bestEngine.wall, bestRm.wall, bestEngine.wall / bestRm.wall,
        bestEngine.cpu, bestRm.cpu, bestEngine.cpu / bestRm.cpu);
    return 0;
}
