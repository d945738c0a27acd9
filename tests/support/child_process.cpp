/*
 * Forks the test process to run a body in a child, collects what it prints through a pipe or a
 * pseudo-terminal, and records how it ended. Both entry points share ReadUntilEnd, which drains
 * the descriptor and reaps the child, and Finish, which turns the wait status into an exit code or
 * a signal. If the pipe, the pseudo-terminal or the fork cannot be had, the outcome keeps its
 * defaults.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

constexpr int kChildTimeoutMs = 20000;
constexpr int kPollMs = 20;

// Everything readable from `fd` until the child has ended and nothing more comes.
std::string ReadUntilEnd(int fd, pid_t pid, int& status) {
    std::string out;
    char buffer[4096];
    bool ended = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        struct pollfd p = {fd, POLLIN, 0};
        const int ready = poll(&p, 1, kPollMs);
        if (ready > 0 && (p.revents & POLLIN)) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                out.append(buffer, static_cast<size_t>(n));
                // Goes straight back to poll, so a child that prints a lot is not stalled on a
                // full buffer.
                continue;
            }
        }
        // Reached only when a round brought no data, so output written just before the exit is
        // collected first.
        if (ended) return out;
        // Once it has ended, one more round takes what is still buffered.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
        } else if (ready > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // hung up, not yet reaped
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return out + "\n[the child did not end in time]";
}

void Finish(ChildOutcome& outcome, int status) {
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

}  // namespace

ChildOutcome RunInChild(const std::function<void()>& body) {
    ChildOutcome outcome;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return outcome;
    // Text still buffered here would be copied into the child and turn up again in its captured
    // output.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        body();
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors inherited from the test program. It
        // skips stdio flushing too, hence the fflush before it.
        _exit(0);
    }
    // While the parent held its own write end, the pipe would not report a hang-up after the
    // child.
    close(pipeFds[1]);
    int status = 0;
    if (pid > 0) {
        outcome.output = ReadUntilEnd(pipeFds[0], pid, status);
        Finish(outcome, status);
    }
    close(pipeFds[0]);
    return outcome;
}

ChildOutcome RunInChildOnPty(const std::function<void()>& body, int rows) {
    ChildOutcome outcome;
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = 80;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return outcome;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(master);
        // Only a session leader without a controlling terminal can take one, so this must precede
        // TIOCSCTTY.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        // A slave numbered 0 to 2 is itself a standard stream and has to stay open.
        if (slave > STDERR_FILENO) close(slave);
        body();
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    if (pid > 0) {
        // The parent keeps the slave open, so the modes can still be read after the child.
        outcome.output = ReadUntilEnd(master, pid, status);
        Finish(outcome, status);
        tcgetattr(slave, &outcome.modes);
    }
    close(master);
    close(slave);
    return outcome;
}
