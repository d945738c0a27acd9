/*
 * Runs child programs to their end and provides small process services such as environment lookup,
 * raw console text and a fatal exit. Both run functions go through SpawnAndWait, which prepares
 * the child's directory, files and signals, starts it and turns its wait status into one number.
 * While such a child runs its pid may stand in gRunningChild, where PassSignalToRunningChild finds
 * it from a signal handler. The pid must be stored before SIGTERM and SIGHUP are let through
 * again, so the order of the steps around the spawn matters.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/fs.h"
#include "platform/linux/child_signals.h"
#include "platform/terminal.h"

extern char** environ;

namespace {

// The child being waited for; read by the signal handlers.
volatile sig_atomic_t gRunningChild = 0;

// The signals a child starts with at their default action whatever this process does.
constexpr int kChildDefaultSignals[] = {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP};
// The keyboard's signals, which reach the child from the terminal itself.
constexpr int kKeyboardSignals[] = {SIGINT, SIGQUIT};

// Uses write directly, without stdio buffers, so FatalStop loses nothing by leaving through _exit.
// An error other than EINTR drops the rest silently.
void WriteAllRaw(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

}  // namespace

// Returns false when no child is registered, leaving the signal to the caller. Otherwise it
// returns only after the child has ended, however long the child takes to act on the signal. kill
// and waitpid are both async-signal-safe.
bool PassSignalToRunningChild(int sig) {
    const pid_t pid = gRunningChild;
    if (pid <= 0) return false;
    kill(pid, sig);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    gRunningChild = 0;
    return true;
}

namespace {

// Runs a child and waits for it; `files` set: detached, with those standard files.
int SpawnAndWait(const std::vector<std::string>& argv, std::string_view directory,
                 const ChildFiles* files) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the spawn. The list must end with a
    // null pointer.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string hostDir;
    if (!directory.empty()) {
        // A leading slash marks a host path, used as it stands; anything else is translated as a
        // drive path. If that fails, no action is added and the child starts in the current
        // directory.
        if (directory[0] == '/') {
            hostDir = std::string(directory);
        } else if (HostPathFromDrivePath(directory, hostDir) != kNoError) {
            hostDir.clear();
        }
        // File actions run in the order they were added, so relative input and output names below
        // are resolved in this directory.
        if (!hostDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, hostDir.c_str());
    }
    short spawnFlags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (files) {
        // A new session has no controlling terminal, so keyboard signals do not reach a detached
        // child.
        if (!files->terminal) spawnFlags |= POSIX_SPAWN_SETSID;
        // A child that keeps the terminal and names no input inherits stdin; a detached one reads
        // /dev/null.
        if (!files->input.empty() || !files->terminal) {
            const char* input = files->input.empty() ? "/dev/null" : files->input.c_str();
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
        }
        if (!files->output.empty()) {
            // O_EXCL demands a new file: if anything already has that name, the open fails and the
            // program does not run.
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, files->output.c_str(),
                                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        } else if (!files->terminal) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        if (!files->terminal)
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const bool passSignals = !files || files->passSignals;

    // SIGTERM and SIGHUP wait until the child is known, so the handler can pass them on.
    sigset_t held, previousMask;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &held, &previousMask);
    // Ctrl+C should end the child and not this process, so the keyboard signals are ignored here
    // during the run. The child still gets them, because its own actions are reset to default.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previousKeyboard[2];
    // (A child run from a second thread leaves the process's handlers alone.)
    if (passSignals)
        for (int i = 0; i < 2; ++i) sigaction(kKeyboardSignals[i], &ignore, &previousKeyboard[i]);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : kChildDefaultSignals) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The child gets the mask from before SIGTERM and SIGHUP were held, otherwise it would start
    // with both blocked.
    posix_spawnattr_setsigmask(&attributes, &previousMask);
    posix_spawnattr_setflags(&attributes, spawnFlags);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // Must come before the mask is restored: a SIGTERM held until then is delivered right there,
    // and its handler needs the pid.
    if (rc == 0 && passSignals) gRunningChild = pid;
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);

    int result = -1;
    if (rc == 0) {
        int status = 0;
        bool waited = true;
        while (waitpid(pid, &status, 0) < 0) {
            // If PassSignalToRunningChild has already reaped the child, waitpid fails here with
            // ECHILD and the result stays -1.
            if (errno != EINTR) {
                waited = false;
                break;
            }
        }
        if (passSignals) gRunningChild = 0;
        // An exit code of 3 gives 3; a child killed by SIGTERM, signal 15, gives 128 + 15 = 143,
        // as a shell reports it.
        if (waited && WIFEXITED(status)) result = WEXITSTATUS(status);
        if (waited && WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
    }
    if (passSignals)
        for (int i = 0; i < 2; ++i) sigaction(kKeyboardSignals[i], &previousKeyboard[i], nullptr);
    return result;
}

}  // namespace

int RunProgramAndWait(const std::vector<std::string>& argv, std::string_view directory) {
    return SpawnAndWait(argv, directory, nullptr);
}

int RunProgramWithFiles(const std::vector<std::string>& argv, std::string_view directory,
                        const ChildFiles& files) {
    return SpawnAndWait(argv, directory, &files);
}

// Prefers MemAvailable, which counts cache the kernel can reclaim; the sysconf fallback counts
// only free pages. Returns 0 if neither is known.
uint64_t AvailableMemory() {
    if (FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        unsigned long long kilobytes = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, meminfo))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
        std::fclose(meminfo);
        if (found) return static_cast<uint64_t>(kilobytes) * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0
               ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)
               : 0;
}

std::optional<std::string> EnvironmentValue(std::string_view name) {
    // Copied first because a string_view need not end with a zero byte. A variable set to nothing
    // gives an empty string, not nullopt.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

void IgnoreBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void WriteConsoleText(std::string_view text) {
    WriteAllRaw(STDOUT_FILENO, text.data(), text.size());
}

void WaitForConsoleLine() {
    char c = 0;
    for (;;) {
        // Reading one byte at a time leaves input after the newline for the next reader. End of
        // input also ends the wait.
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') return;
    }
}

void FatalStop(std::string_view text, int code) {
    // The terminal is restored first so that the text appears on a usable screen. _exit then skips
    // destructors and atexit handlers.
    RestoreTerminalForFault();
    WriteAllRaw(STDOUT_FILENO, text.data(), text.size());
    _exit(code & 0xFF);
}
