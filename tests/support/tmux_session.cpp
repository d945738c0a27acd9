/*
 * Drives a program inside a detached tmux server by running one short tmux command per action.
 * Start writes the configuration and launches a shell line that runs the program and then leaves
 * its exit status in a file. Keys go in through send-keys, the screen comes back through
 * capture-pane, and the waiting methods poll the pane or that file. Everything passes through
 * Tmux, which adds the session's own socket, and RunProgram, which spawns the command and collects
 * its output.
 */
#include "tests/support/tmux_session.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// Numbers the sessions of this process; together with the process id it keeps the socket names of
// parallel tests apart.
std::atomic<int> gSessionCounter{0};

// Runs argv, returns its standard output; `status` gets the exit status.
std::string RunProgram(const std::vector<std::string>& argv, int* status) {
    int fds[2];
    if (pipe(fds) != 0) {
        if (status) *status = -1;
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    std::vector<char*> args;
    // The pointers borrow from argv's strings, which outlive the spawn call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The read loop below sees end of file only when no write end is left, the parent's included.
    close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
    }
    close(fds[0]);
    int wstatus = -1;
    // Waiting comes after the output is drained; the other way round, a command that filled the
    // pipe would block forever. A failed spawn has no child to wait for.
    if (rc == 0) waitpid(pid, &wstatus, 0);
    if (status) *status = (rc == 0 && WIFEXITED(wstatus)) ? WEXITSTATUS(wstatus) : -1;
    return out;
}

}  // namespace

std::string ShellQuote(std::string_view word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += "'";
    return out;
}

std::string BinPath(std::string_view name) {
    const char* dir = std::getenv("VPK_BIN_DIR");
    // Without the variable the path is relative to the working directory, so "vpk" gives
    // build/bin/vpk.
    std::string path = dir ? dir : "build/bin";
    return path + "/" + std::string(name);
}

TmuxSession::TmuxSession(int columns, int rows) : columns_(columns), rows_(rows) {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    std::string pattern = base + "/vpk-tmux-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // On failure dir_ stays empty, which makes Start return false and the destructor skip the
    // removal.
    if (mkdtemp(buffer.data())) dir_ = buffer.data();
    socket_ = "vpk-test-" + std::to_string(getpid()) + "-" + std::to_string(gSessionCounter++);
    target_ = "vpk";
}

TmuxSession::~TmuxSession() {
    if (started_) Tmux({"kill-server"});
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args, int* status) const {
    // tmux reads the -f file only when the server starts, so it has to be written before the first
    // command.
    std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", dir_ + "/tmux.conf"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, status);
}

bool TmuxSession::Start(const std::vector<std::string>& argv,
                        const std::vector<std::pair<std::string, std::string>>& env,
                        const std::string& afterExit) {
    if (dir_.empty() || argv.empty()) return false;
    {
        // The inner block closes the stream, so the settings are on disk before tmux reads them.
        // remain-on-exit keeps the pane for Capture after the shell line has finished.
        std::ofstream conf(dir_ + "/tmux.conf");
        conf << "set -g status off\n"
                "set -g remain-on-exit on\n"
                "set -g history-limit 0\n"
                "set -g default-terminal tmux-256color\n";
    }
    std::string line = "env";
    for (const auto& [name, value] : env) line += " " + ShellQuote(name + "=" + value);
    for (const std::string& a : argv) line += " " + ShellQuote(a);
    std::string rcFile = dir_ + "/exit_status";
    // The status is written under a temporary name and then renamed, so a poller finds either no
    // exit_status or a complete one.
    line += "; echo $? > " + ShellQuote(rcFile + ".tmp") + "; mv " + ShellQuote(rcFile + ".tmp") +
            " " + ShellQuote(rcFile);
    // Left unquoted because it is a shell command line and not a single word.
    if (!afterExit.empty()) line += "; " + afterExit;
    int status = 0;
    Tmux({"new-session", "-d", "-s", target_, "-x", std::to_string(columns_), "-y",
          std::to_string(rows_), "sh", "-c", line},
         &status);
    started_ = true;
    // Tells only that tmux made the session. A program that could not be found shows up later as
    // exit code 127.
    return status == 0;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keyNames) {
    std::vector<std::string> args = {"send-keys", "-t", target_};
    args.insert(args.end(), keyNames.begin(), keyNames.end());
    Tmux(args);
}

void TmuxSession::SendText(std::string_view text) {
    Tmux({"send-keys", "-t", target_, "-l", std::string(text)});
}

void TmuxSession::SendBytes(std::string_view bytes) {
    std::vector<std::string> args = {"send-keys", "-t", target_, "-H"};
    char hex[4];
    // The unsigned type keeps bytes from 0x80 up at two digits, as in 0xB0 to "b0"; a
    // sign-extended value would be longer and be cut off by the buffer.
    for (unsigned char c : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", c);
        args.push_back(hex);
    }
    Tmux(args);
}

std::vector<std::string> TmuxSession::Capture(bool escapes) const {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", target_};
    if (escapes) args.push_back("-e");
    std::string out = Tmux(args);
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    // Blank rows stay in as empty strings, so the rows after them keep their index. With escapes,
    // blanks followed by an escape sequence are not at the end and remain.
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string TmuxSession::CaptureText(bool escapes) const {
    std::string out;
    for (const std::string& line : Capture(escapes)) out += line + "\n";
    return out;
}

bool TmuxSession::WaitForText(std::string_view text, int timeoutMs) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The screen is checked before the clock, so even a timeout of 0 looks once. Text that
        // wraps onto the next row matches only if it contains the "\n" put there by CaptureText.
        if (CaptureText().find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

bool TmuxSession::WaitForExit(int timeoutMs) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tests whether a status is present, not its value, so exit code 0 also ends the wait. The
        // status is written before afterExit runs, so that command's output may still be on its
        // way.
        if (ExitCode()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

std::optional<int> TmuxSession::ExitCode() const {
    std::ifstream in(dir_ + "/exit_status");
    int code = 0;
    // A file that does not exist yet makes the extraction fail, which gives nullopt.
    if (in >> code) return code;
    return std::nullopt;
}

void TmuxSession::Resize(int columns, int rows) {
    // Start reads the stored size, so a change made before it sets the size of the new session.
    columns_ = columns;
    rows_ = rows;
    Tmux({"resize-window", "-t", target_, "-x", std::to_string(columns), "-y",
          std::to_string(rows)});
}
