// The print devices: the spooler through a pipe, /dev/null, or a file.

#include "platform/print_device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>

#include "platform/fs.h"
#include "platform/linux/fs_internal.h"
#include "platform/process.h"

extern char** environ;

namespace {

constexpr const char* kSpoolerNames[] = {"lp", "lpr"};
constexpr const char* kNullHostPath = "/dev/null";

// Upper-cases a device name and drops one trailing colon, so "lpt1:" becomes "LPT1". The cast to
// unsigned char is needed because toupper is undefined for negative char values.
std::string UpperWithoutColon(std::string_view name) {
    std::string out;
    for (char ch : name) out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (!out.empty() && out.back() == ':') out.pop_back();
    return out;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    // The S_ISREG test is needed because a directory with search permission would pass the X_OK
    // check too.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A write to the spooler's pipe that finds the spooler gone fails with EPIPE instead of
// ending this process: SIGPIPE is held for the write and a pending one taken back.
ErrorCode WriteToPipe(int fd, std::string_view bytes) {
    // The mask is per thread, so other threads keep their handling of SIGPIPE. The previous mask
    // goes back only after a pending signal has been taken, otherwise unblocking would deliver it.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    ErrorCode rc = kNoError;
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            rc = ErrorFromErrno(errno);
            if (errno == EPIPE) {
                // A zero timeout makes this a poll: if SIGPIPE is ignored nothing is pending, and
                // the call returns at once instead of waiting.
                const struct timespec none = {0, 0};
                sigtimedwait(&pipeSignal, nullptr, &none);
            }
            break;
        }
        // A pipe may take only part of the bytes, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return rc;
}

}  // namespace

// Only the whole name counts, in either case: "prn:" and "LPT9" go to the spooler, while "LPT0",
// "LPT10" and a path ending in "PRN" are ordinary files.
PrintDeviceKind PrintDeviceKindOf(std::string_view name) {
    const std::string device = UpperWithoutColon(name);
    if (device == "PRN") return PrintDeviceKind::kSpooler;
    if (device.size() == 4 && device.compare(0, 3, "LPT") == 0 && device[3] >= '1' &&
        device[3] <= '9')
        return PrintDeviceKind::kSpooler;
    if (device == "NUL") return PrintDeviceKind::kNull;
    return PrintDeviceKind::kFile;
}

std::string FindSpoolerProgram() {
    const std::string path = EnvironmentValue("PATH").value_or("/usr/bin:/bin");
    // The program name is the outer loop, so "lp" anywhere in PATH wins over "lpr". With PATH
    // "/a:/b", /a/lpr and /b/lp, the result is /b/lp. An empty result means neither was found.
    for (const char* name : kSpoolerNames) {
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find(':', start);
            if (end == std::string::npos) end = path.size();
            std::string dir = path.substr(start, end - start);
            if (dir.empty()) dir = ".";
            const std::string candidate = dir + "/" + name;
            // A relative PATH entry would find a program in whatever directory is current.
            if (dir[0] == '/' && IsExecutableFile(candidate)) return candidate;
            start = end + 1;
        }
    }
    return std::string();
}

PrintDevice::~PrintDevice() {
    Close();
}

ErrorCode PrintDevice::Open(std::string_view name) {
    // Ends an earlier job first, since pipe_ and spooler_ are about to be overwritten.
    Close();
    switch (PrintDeviceKindOf(name)) {
        case PrintDeviceKind::kNull:
            return file_.Open(kNullHostPath, OpenMode::kCreateTruncate);
        case PrintDeviceKind::kFile:
            return file_.Open(name, OpenMode::kCreateTruncate);
        case PrintDeviceKind::kSpooler:
            break;
    }
    const std::string program = FindSpoolerProgram();
    if (program.empty()) return kErrFileNotFound;
    int fds[2];
    // Close-on-exec keeps the write end out of the spooler. If it held a copy, it would never see
    // the end of its own input. The dup2 action gives it a stdin without that flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return ErrorFromErrno(errno);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // The spooler's messages ("request id is ...") would land on the full-screen display.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kNullHostPath, O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, kNullHostPath, O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Ignored signals and the signal mask survive an exec, so both are reset here. Otherwise the
    // spooler would inherit whatever this process has set up.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::string argv0 = program;
    char* argv[] = {argv0.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's read end closed, a spooler that exits leaves the pipe without a reader,
    // which is what makes WriteToPipe see EPIPE.
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        // posix_spawn returns its error number instead of setting errno.
        return ErrorFromErrno(rc);
    }
    pipe_ = fds[1];
    spooler_ = pid;
    return kNoError;
}

ErrorCode PrintDevice::Write(std::string_view bytes) {
    // spooler_ is the switch between the two routes: above zero the pipe is open, otherwise the
    // bytes go to file_.
    if (spooler_ > 0) return WriteToPipe(pipe_, bytes);
    size_t done = 0;
    return file_.Write(bytes.data(), bytes.size(), done);
}

// Reports whether the spooler accepted the job, which is known only after it exits. The destructor
// drops this result, so a caller who wants it must call Close itself. A second call finds spooler_
// at 0 and does not wait again.
ErrorCode PrintDevice::Close() {
    if (spooler_ <= 0) {
        file_.Close();
        return kNoError;
    }
    // The pipe must be closed before the wait: the spooler reads until end of input, and both
    // sides would otherwise wait for each other.
    close(pipe_);
    pipe_ = -1;
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(spooler_, &status, 0)) < 0 && errno == EINTR) {
    }
    spooler_ = 0;
    if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return kErrBadUnit;
    return kNoError;
}

bool PrintDeviceIsFile(std::string_view device, std::string_view path) {
    if (PrintDeviceKindOf(device) != PrintDeviceKind::kFile) return false;
    std::string parent, name, deviceHost, fileHost;
    if (ResolveHostParent(device, parent, name, deviceHost) != kNoError) return false;
    if (HostPathFromDrivePath(path, fileHost) != kNoError) return false;
    struct stat deviceStatus, fileStatus;
    // Compares device and inode instead of names, so two spellings or links to one file match.
    // Both files must exist, otherwise the answer is false.
    if (stat(deviceHost.c_str(), &deviceStatus) != 0 || stat(fileHost.c_str(), &fileStatus) != 0)
        return false;
    return deviceStatus.st_dev == fileStatus.st_dev && deviceStatus.st_ino == fileStatus.st_ino;
}
