// The wash's scratch file, deleted on every way out.

#include "platform/scratch_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fault_injection.h"
#include "platform/fs.h"
#include "platform/linux/fs_internal.h"
#include "platform/linux/host_calls.h"

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kEndSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];

// What the signal handler needs, prepared before it is armed (it only reads).
struct ScratchSignalState {
    volatile sig_atomic_t armed = 0;
    int fd = -1;
    char path[PATH_MAX] = {};
    struct sigaction previous[kEndSignalCount] = {};
    bool installed[kEndSignalCount] = {};
};

ScratchSignalState gScratchSignals;

int SignalIndex(int sig) {
    for (int i = 0; i < kEndSignalCount; ++i)
        if (kEndSignals[i] == sig) return i;
    return -1;
}

// Async-signal-safe: the file flushed and deleted, then the signal's earlier action.
void RemoveScratchOnSignal(int sig, siginfo_t* info, void* context) {
    const int saved = errno;
    if (gScratchSignals.armed) {
        gScratchSignals.armed = 0;
        fdatasync(gScratchSignals.fd);
        unlink(gScratchSignals.path);
    }
    const int i = SignalIndex(sig);
    const struct sigaction& previous = gScratchSignals.previous[i];
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler == SIG_DFL) {
        // Blocked while this handler runs: delivered with its default action on return.
        signal(sig, SIG_DFL);
        raise(sig);
    } else if (previous.sa_handler != SIG_IGN) {
        previous.sa_handler(sig);
    }
    errno = saved;
}

void ArmSignals(int fd, const std::string& host) {
    gScratchSignals.fd = fd;
    std::strncpy(gScratchSignals.path, host.c_str(), sizeof gScratchSignals.path - 1);
    struct sigaction ours {};
    ours.sa_sigaction = RemoveScratchOnSignal;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    for (int sig : kEndSignals) sigaddset(&ours.sa_mask, sig);
    for (int i = 0; i < kEndSignalCount; ++i) {
        struct sigaction current {};
        sigaction(kEndSignals[i], nullptr, &current);
        // An ignored signal ends nothing, so it has nothing to clean up.
        gScratchSignals.installed[i] =
            (current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_IGN;
        if (!gScratchSignals.installed[i]) continue;
        sigaction(kEndSignals[i], &ours, &gScratchSignals.previous[i]);
    }
    gScratchSignals.armed = 1;
}

void DisarmSignals() {
    gScratchSignals.armed = 0;
    for (int i = 0; i < kEndSignalCount; ++i) {
        if (gScratchSignals.installed[i])
            sigaction(kEndSignals[i], &gScratchSignals.previous[i], nullptr);
        gScratchSignals.installed[i] = false;
    }
    gScratchSignals.fd = -1;
}

}  // namespace

ScratchFile::~ScratchFile() {
    Remove();
}

ErrorCode ScratchFile::Create(char letter, std::string_view name) {
    Remove();
    const DriveMapping* drive = FindDriveMapping(letter);
    if (!drive) return kErrInvalidDrive;
    // The name exactly, in the root itself: no case-blind match can pick another entry.
    std::string host = drive->hostRoot;
    if (host != "/") host += '/';
    host += name;
    // Not O_TRUNC: a file found at the name is emptied only once it is known to be ours.
    const int fd =
        sys::Open(host.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ELOOP) return kErrAccessDenied;
        return HostError(errno, host, ErrnoContext::kCreate);
    }
    struct stat st;
    if (sys::Fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return ErrorFromErrno(err);
    }
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != geteuid()) {
        close(fd);
        return kErrAccessDenied;
    }
    fd_ = fd;
    host_ = host;
    ArmSignals(fd_, host_);
    if (sys::Ftruncate(fd_, 0) != 0) {
        const ErrorCode rc = ErrorFromErrno(errno);
        Remove();
        return rc;
    }
    return kNoError;
}

ErrorCode ScratchFile::Write(const void* data, size_t length, size_t& done) {
    done = 0;
    while (done < length) {
        const ssize_t n = sys::Write(fd_, static_cast<const char*>(data) + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ReachFaultPoint(FaultPoint::kScratchWritten);
    return kNoError;
}

ErrorCode ScratchFile::Remove() {
    if (fd_ < 0) return kNoError;
    // Deleted before it is flushed, the blocks could be freed with the pattern still unwritten.
    sys::Fdatasync(fd_);
    ErrorCode rc = kNoError;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (sys::Unlink(host_.c_str()) == 0 || errno == ENOENT) {
            rc = kNoError;
            break;
        }
        rc = ErrorFromErrno(errno);
    }
    DisarmSignals();
    sys::Close(fd_);
    fd_ = -1;
    host_.clear();
    return rc;
}
