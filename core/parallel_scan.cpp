// The walk with a parallel stat phase: worker threads open, read and stat directories ahead
// of the main thread, which still builds the model in walk order and alone handles Esc,
// errors and the spinner, exactly as the single-thread walk does. A directory the main
// thread needs before any worker has taken it is read by the main thread itself, so the main
// thread never waits for a directory that nobody is reading. Workers stop reading ahead while
// many read directories wait for the main thread, which bounds the memory they hold.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/logging.h"
#include "core/read_dir_files.h"
#include "core/scan_internal.h"
#include "core/tree.h"
#include "platform/walk.h"

namespace {

constexpr int kMaxReadAhead = 4096;  // directories read by workers and not yet in the model

struct Job {
    enum class State { kQueued, kRunning, kDone };
    std::string relativePath;  // host names from the walk's top, joined with "/"
    WalkDirectory own;
    WalkDirectory* source = &own;  // where the names live
    std::vector<WalkEntry> entries;
    std::vector<Job*> children;  // per entry: the job of a directory to descend, or none
    ErrorCode rc = kNoError;
    State state = State::kQueued;
    bool readAhead = false;  // read by a worker, counted in the pool's read-ahead
};

class StatPool {
  public:
    StatPool(const WalkDirectory& top, WalkDetail detail, uint64_t device, int threads)
        : top_(top), detail_(detail), device_(device), hide_(gLogSettings.hideSystemHidden) {
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
    }
    ~StatPool() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    // Jobs for the directories below an already read one, queued for the workers.
    void Expand(Job* job) {
        std::lock_guard<std::mutex> hold(lock_);
        ExpandLocked(job);
        wake_.notify_all();
    }

    // Waits for a job, reading it here when no worker has taken it yet.
    void Wait(Job* job) {
        std::unique_lock<std::mutex> hold(lock_);
        if (job->state == Job::State::kQueued) {
            job->state = Job::State::kRunning;
            hold.unlock();
            Read(job);
            hold.lock();
            ExpandLocked(job);
            job->state = Job::State::kDone;
            wake_.notify_all();
            return;
        }
        done_.wait(hold, [job] { return job->state == Job::State::kDone; });
    }

    // The main thread has put a job's entries into the model.
    void Consumed(Job* job) {
        std::lock_guard<std::mutex> hold(lock_);
        if (!job->readAhead) return;
        job->readAhead = false;
        if (readAhead_-- == kMaxReadAhead) wake_.notify_all();
    }

    // Reads a failed job again on the main thread (the error box answered Retry).
    void Retry(Job* job) {
        Read(job);
        std::lock_guard<std::mutex> hold(lock_);
        ExpandLocked(job);
        wake_.notify_all();
    }

  private:
    void Read(Job* job) {
        job->entries.clear();
        job->rc = job->own.OpenBelow(top_, job->relativePath);
        if (job->rc == kNoError) job->rc = job->own.ReadEntries(detail_, job->entries);
        job->own.Close();
    }

    // The same choice of directories to descend as the walk makes.
    void ExpandLocked(Job* job) {
        job->children.assign(job->entries.size(), nullptr);
        if (job->rc != kNoError) return;
        for (size_t i = job->entries.size(); i-- > 0;) {
            const WalkEntry& e = job->entries[i];
            if (!e.IsDirectory() || e.status.device != device_) continue;
            if (hide_ && (e.status.attributes & (kAttrHidden | kAttrSystem))) continue;
            auto child = std::make_unique<Job>();
            std::string_view name = job->source->NameOf(e);
            child->relativePath.reserve(job->relativePath.size() + name.size() + 1);
            child->relativePath = job->relativePath;
            if (!child->relativePath.empty()) child->relativePath += '/';
            child->relativePath += name;
            job->children[i] = child.get();
            queue_.push_back(child.get());  // last pushed = first child = taken first
            owned_.push_back(std::move(child));
        }
    }

    void Work() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold,
                       [this] { return stop_ || (!queue_.empty() && readAhead_ < kMaxReadAhead); });
            if (stop_) return;
            Job* job = queue_.back();
            queue_.pop_back();
            if (job->state != Job::State::kQueued) continue;  // the main thread took it
            job->state = Job::State::kRunning;
            hold.unlock();
            Read(job);
            hold.lock();
            ExpandLocked(job);
            job->state = Job::State::kDone;
            job->readAhead = true;
            ++readAhead_;
            done_.notify_all();
            wake_.notify_all();
        }
    }

    const WalkDirectory& top_;
    const WalkDetail detail_;
    const uint64_t device_;
    const bool hide_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Job*> queue_;
    std::vector<std::unique_ptr<Job>> owned_;
    bool stop_ = false;
    int readAhead_ = 0;
    std::vector<std::thread> workers_;
};

struct ParallelWalk {
    DiskInfo* disk;
    int method;
    uint64_t device;
    StatPool* pool;
};

int ScanJob(const ParallelWalk& walk, SubdirInfo* slot, Job* job) {
    const bool hide = gLogSettings.hideSystemHidden;
    int found = 0;
    for (size_t i = 0; i < job->entries.size(); ++i) {
        const WalkEntry& entry = job->entries[i];
        if (!entry.IsDirectory()) continue;
        if (hide && (entry.status.attributes & (kAttrHidden | kAttrSystem))) continue;
        ++found;
        if (++walk.disk->treeLineCount % 3 == 0) AdvanceSpinnerStep();
        SubdirInfo* node = AppendChildNode(slot, job->source->NameOf(entry));
        node->shown = true;
        node->attributes = entry.status.attributes;
        node->disk = walk.disk;
        node->expanded = walk.method == kLogTreeOnly;
        if (entry.status.device != walk.device) continue;
        int interrupt = CheckInterrupt();
        if (interrupt < 0) return interrupt;
        Job* child = job->children[i];
        if (!child) continue;
        walk.pool->Wait(child);
        walk.pool->Consumed(child);
        bool skipped = false;
        while (child->rc != kNoError && child->rc != kErrNoMoreFiles) {
            if (walk.method == kLogFullDisk) {
                if (gLogUi.reportError) gLogUi.reportError(walk.disk->driveLetter, child->rc);
                skipped = true;
                break;
            }
            int answer = AnswerWalkError(node->fullPath, child->rc);
            if (answer == kLogAnswerRetry || answer == kLogAnswerNext) {
                walk.pool->Retry(child);
                continue;
            }
            if (answer == kLogAnswerSkip) {
                skipped = true;
                break;
            }
            return kWalkAbandoned;
        }
        if (skipped) continue;
        if (walk.method == kLogFullDisk) {
            FillDirFiles(walk.disk, node, *child->source, child->entries);
            node->expanded = true;
        }
        int below = ScanJob(walk, node, child);
        // Everything below is in the model now; the read entries are not needed again.
        std::vector<WalkEntry>().swap(child->entries);
        std::vector<Job*>().swap(child->children);
        child->own = WalkDirectory();
        if (below == kWalkAbandoned) return below;
    }
    return found;
}

}  // namespace

int ScanInParallel(DiskInfo* disk, SubdirInfo* slot, WalkDirectory& top,
                   std::vector<WalkEntry>& entries, WalkDetail detail, int threads) {
    StatPool pool(top, detail, top.Device(), threads);
    Job topJob;
    topJob.source = &top;
    topJob.entries = std::move(entries);
    topJob.state = Job::State::kDone;
    pool.Expand(&topJob);
    ParallelWalk walk{disk, gLogSettings.logMethod, top.Device(), &pool};
    return ScanJob(walk, slot, &topJob);
}
