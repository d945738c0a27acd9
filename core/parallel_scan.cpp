// The walk with stat threads: workers open and read directories ahead of the main thread and
// build what the model keeps of each one (the nodes of its subdirectories and, with the
// full-disk method, its sorted and matched records). The main thread only takes the finished
// directories in walk order: it counts and shows them, adds their files to the drive, and
// alone handles Esc, errors and the spinner, exactly as the one-thread walk does. A directory
// the main thread needs before any worker has taken it is read by the main thread itself, so
// the main thread never waits for a directory that nobody is reading. Workers stop reading
// ahead while many finished directories wait for the main thread, which bounds what they hold.

#include <algorithm>
#include <atomic>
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
#include "core/tree_internal.h"
#include "platform/walk.h"

namespace {

constexpr int kMaxReadAhead = 4096;  // directories read by workers and not yet in the model
// Read directories kept open so that their subdirectories are opened relative to them (one
// name to look up instead of the whole path from the top); the rest go by their path.
constexpr int kMaxOpenParents = 256;

struct Job {
    enum class State { kQueued, kRunning, kDone };
    SubdirInfo* node = nullptr;
    std::string relativePath;                     // host names from the walk's top, joined with "/"
    std::shared_ptr<const WalkDirectory> parent;  // the parent kept open, or none
    ErrorCode rc = kNoError;
    State state = State::kQueued;
    bool readAhead = false;         // read by a worker, counted in the pool's read-ahead
    std::vector<FoundChild> found;  // the subdirectories, once read
    std::vector<Job*> children;     // per found subdirectory: its job when descended, else none
};

// Frees the jobs below one whose subtree the main thread did not finish.
void DeleteJobs(Job* job) {
    for (Job* child : job->children) {
        if (!child) continue;
        DeleteJobs(child);
        delete child;
    }
    job->children.clear();
}

// What one reading thread keeps from directory to directory.
struct Reader {
    WalkDirectory dir;
    std::vector<WalkEntry> entries;
};

class StatPool {
  public:
    // openParents counts the directories kept open; it outlives the pool, since jobs left
    // after an abandoned walk are freed once the workers have ended.
    StatPool(const WalkRules& rules, const WalkDirectory& top, int threads,
             std::atomic<int>& openParents)
        : rules_(rules), top_(top), openParents_(openParents) {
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

    // Jobs for the descended subdirectories of a directory already built.
    void Expand(Job* job) {
        MakeChildJobs(job);
        std::lock_guard<std::mutex> hold(lock_);
        QueueChildrenLocked(job);
        wake_.notify_all();
    }

    // Waits for a job, reading it here when no worker has taken it yet.
    void Wait(Job* job) {
        std::unique_lock<std::mutex> hold(lock_);
        if (job->state == Job::State::kQueued) {
            job->state = Job::State::kRunning;
            Unqueue(job);
            hold.unlock();
            Read(job, mainReader_);
            hold.lock();
            QueueChildrenLocked(job);
            job->state = Job::State::kDone;
            wake_.notify_all();
            return;
        }
        waiting_ = job;
        done_.wait(hold, [job] { return job->state == Job::State::kDone; });
        waiting_ = nullptr;
    }

    // The main thread has taken a job's directory into the model.
    void Consumed(Job* job) {
        std::lock_guard<std::mutex> hold(lock_);
        if (!job->readAhead) return;
        job->readAhead = false;
        if (readAhead_-- == kMaxReadAhead) wake_.notify_all();
    }

    // Reads a failed job again on the main thread (the error box answered Retry).
    void Retry(Job* job) {
        Read(job, mainReader_);
        std::lock_guard<std::mutex> hold(lock_);
        QueueChildrenLocked(job);
        wake_.notify_all();
    }

  private:
    // Reads and builds a job's directory (any thread: only the job's own node is written).
    void Read(Job* job, Reader& reader) {
        if (job->parent) {
            std::string_view path = job->relativePath;
            job->rc =
                reader.dir.OpenChild(*job->parent, path.substr(path.rfind('/') + 1), rules_.device);
        } else {
            job->rc = reader.dir.OpenBelow(top_, job->relativePath);
        }
        job->parent.reset();
        if (job->rc == kNoError) job->rc = reader.dir.ReadEntries(rules_.detail, reader.entries);
        job->found.clear();
        if (job->rc != kNoError && job->rc != kErrNoMoreFiles) {
            reader.dir.Close();
            return;
        }
        if (rules_.method == kLogFullDisk) BuildDirFiles(job->node, reader.dir, reader.entries);
        BuildChildren(rules_, job->node, reader.dir, reader.entries, job->found);
        MakeChildJobs(job);
        KeepOpenForChildren(job, reader);
    }

    // The read directory stays open for its subdirectories' jobs while few others are.
    void KeepOpenForChildren(Job* job, Reader& reader) {
        bool any = false;
        for (const Job* child : job->children) any |= child != nullptr;
        if (!any || openParents_.fetch_add(1) >= kMaxOpenParents) {
            if (any) openParents_.fetch_sub(1);
            reader.dir.Close();
            return;
        }
        reader.dir.DropNames();
        std::atomic<int>* count = &openParents_;
        std::shared_ptr<const WalkDirectory> open(new WalkDirectory(std::move(reader.dir)),
                                                  [count](const WalkDirectory* dir) {
                                                      delete dir;
                                                      count->fetch_sub(1);
                                                  });
        reader.dir = WalkDirectory();
        for (Job* child : job->children)
            if (child) child->parent = open;
    }

    static void MakeChildJobs(Job* job) {
        job->children.assign(job->found.size(), nullptr);
        for (size_t i = 0; i < job->found.size(); ++i) {
            if (!job->found[i].descend) continue;
            auto* child = new Job;
            child->node = job->found[i].node;
            std::string_view name = child->node->name();
            child->relativePath.reserve(job->relativePath.size() + name.size() + 1);
            child->relativePath = job->relativePath;
            if (!child->relativePath.empty()) child->relativePath += '/';
            child->relativePath += name;
            job->children[i] = child;
        }
    }

    // Last pushed is taken first: the first subdirectory goes on top.
    void QueueChildrenLocked(Job* job) {
        for (size_t i = job->children.size(); i-- > 0;) {
            if (job->children[i]) queue_.push_back(job->children[i]);
        }
    }

    // The main thread reads a queued job itself: no worker may take it after.
    void Unqueue(Job* job) {
        for (size_t i = queue_.size(); i-- > 0;) {
            if (queue_[i] == job) {
                queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    void Work() {
        Reader reader;
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold,
                       [this] { return stop_ || (!queue_.empty() && readAhead_ < kMaxReadAhead); });
            if (stop_) return;
            Job* job = queue_.back();
            queue_.pop_back();
            job->state = Job::State::kRunning;
            hold.unlock();
            Read(job, reader);
            hold.lock();
            QueueChildrenLocked(job);
            job->state = Job::State::kDone;
            job->readAhead = true;
            ++readAhead_;
            if (waiting_ == job) done_.notify_one();
            if (!job->children.empty()) wake_.notify_all();
        }
    }

    const WalkRules rules_;
    const WalkDirectory& top_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Job*> queue_;
    Job* waiting_ = nullptr;  // the job the main thread waits for
    bool stop_ = false;
    int readAhead_ = 0;
    std::atomic<int>& openParents_;
    Reader mainReader_;
    std::vector<std::thread> workers_;
};

int ScanJob(const WalkRules& rules, StatPool& pool, Job* job) {
    for (size_t i = 0; i < job->found.size(); ++i) {
        SubdirInfo* node = job->found[i].node;
        CountFoundChild(rules, node);
        if (!job->found[i].descend) continue;
        int interrupt = CheckInterrupt();
        if (interrupt < 0) return interrupt;
        Job* child = job->children[i];
        pool.Wait(child);
        pool.Consumed(child);
        bool skipped = false;
        while (child->rc != kNoError && child->rc != kErrNoMoreFiles) {
            if (rules.method == kLogFullDisk) {
                if (gLogUi.reportError) gLogUi.reportError(rules.disk->driveLetter, child->rc);
                skipped = true;
                break;
            }
            int answer = AnswerWalkError(node->FullPath(), child->rc);
            if (answer == kLogAnswerRetry || answer == kLogAnswerNext) {
                pool.Retry(child);
                continue;
            }
            if (answer == kLogAnswerSkip) {
                skipped = true;
                break;
            }
            return kWalkAbandoned;
        }
        if (!skipped) {
            if (rules.method == kLogFullDisk) {
                AccountDirFiles(rules.disk, node);
                node->expanded = true;
            }
            int below = ScanJob(rules, pool, child);
            if (below == kWalkAbandoned) return below;
        }
        // Everything below is in the model now.
        job->children[i] = nullptr;
        delete child;
    }
    return static_cast<int>(job->found.size());
}

}  // namespace

int ScanInParallel(const WalkRules& rules, SubdirInfo* slot, WalkDirectory& top,
                   std::vector<FoundChild>& found, int threads) {
    Job topJob;
    topJob.node = slot;
    topJob.state = Job::State::kDone;
    topJob.found = std::move(found);
    int rc;
    std::atomic<int> openParents{0};
    {
        StatPool pool(rules, top, threads, openParents);
        pool.Expand(&topJob);
        rc = ScanJob(rules, pool, &topJob);
    }
    // An abandoned walk leaves jobs the main thread never reached; the workers have ended.
    DeleteJobs(&topJob);
    return rc;
}
