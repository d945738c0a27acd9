// How far a parallel stat phase could go: THREADS workers take directories from a shared
// stack, read them in large batches and fstatat every entry, storing nothing. An upper bound
// for a parallel engine (which must also hand its results back in walk order).
//
//   bench_parallel_walker TREE [THREADS] [REPEATS]

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The workers share one stack of directory paths, guarded by the mutex. Each takes a path, reads
// that directory without holding the lock, then pushes the subdirectories it found and wakes the
// others. The walk is over when the stack is empty and no worker is busy, since a busy one may
// still add paths. main seeds the stack with the root before it starts the threads, and joins them
// before it reads the count.
struct Shared {
    std::mutex lock;
    std::condition_variable wake;
    std::vector<std::string> stack;
    int busy = 0;
    bool done = false;
    std::atomic<unsigned long> entries{0};
    dev_t device = 0;
};

void Worker(Shared& s) {
    std::vector<std::string> found;
    // One buffer per thread is enough, because Worker does not recurse: subdirectories go to the
    // shared stack instead.
    alignas(8) static thread_local char batch[32 * 1024];
    for (;;) {
        std::string dir;
        {
            std::unique_lock<std::mutex> hold(s.lock);
            s.wake.wait(hold, [&] { return s.done || !s.stack.empty(); });
            // Past the wait, an empty stack means that done is set, so the thread can end.
            if (s.stack.empty()) return;
            dir = std::move(s.stack.back());
            s.stack.pop_back();
            // Raised under the same lock as the pop. Otherwise another worker could see an empty
            // stack with busy at 0 and end the walk while this directory is still unread.
            ++s.busy;
        }
        found.clear();
        unsigned long count = 0;
        int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            for (;;) {
                long n = getdents64(fd, batch, sizeof batch);
                if (n <= 0) break;
                for (long off = 0; off < n;) {
                    auto* d = reinterpret_cast<dirent64*>(batch + off);
                    off += d->d_reclen;
                    const char* name = d->d_name;
                    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                        continue;
                    struct stat st;
                    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                    ++count;
                    if (S_ISDIR(st.st_mode) && st.st_dev == s.device)
                        found.push_back(dir + "/" + name);
                }
            }
            close(fd);
        }
        // Added once per directory and outside the lock, which is why entries is atomic.
        s.entries += count;
        std::lock_guard<std::mutex> hold(s.lock);
        for (auto& f : found) s.stack.push_back(std::move(f));
        --s.busy;
        // This must follow both the push and the decrement. With a root of two subdirectories, the
        // first worker leaves busy at 0 but two paths on the stack, so done stays false.
        if (s.stack.empty() && s.busy == 0) s.done = true;
        s.wake.notify_all();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int threads = argc > 2 ? std::atoi(argv[2]) : 4;
    int repeats = argc > 3 ? std::atoi(argv[3]) : 5;
    double best = 1e9;
    unsigned long entries = 0;
    for (int r = 0; r < repeats; ++r) {
        // A new Shared for each run, since done is not cleared once set.
        Shared s;
        struct stat st;
        if (stat(argv[1], &st) != 0) return 1;
        s.device = st.st_dev;
        s.stack.push_back(argv[1]);
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) pool.emplace_back(Worker, std::ref(s));
        for (auto& t : pool) t.join();
        double sec =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (sec < best) best = sec;
        entries = s.entries;
    }
    std::printf("parallel_walker threads %d entries %lu seconds %.4f\n", threads, entries, best);
    return 0;
}
