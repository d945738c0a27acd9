// The real terminal: cells to escape sequences, bytes to key records.

#include "platform/terminal/real_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

#include "platform/fault_handler.h"
#include "platform/linux/child_signals.h"
#include "platform/terminal/key_decoder.h"
#include "platform/text_cells.h"

namespace {

constexpr char32_t kUnsentCell = 0xFFFFFFFF;
constexpr int kKittyDetectTimeoutMs = 300;
constexpr size_t kOutputChunk = 1 << 16;  // gathered output is sent at the latest at this size
// Disambiguate, report event types, report alternate keys, report all keys as escape codes,
// report associated text: the presses and releases of Ctrl and Alt arrive, and the text of
// every key is still known whatever the keyboard layout.
constexpr const char* kKittyPush = "\x1b[>31u";
constexpr const char* kKittyPop = "\x1b[<u";
constexpr const char* kEnterSequence = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
constexpr const char* kLeaveSequence = "\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";

constexpr int kRestoreSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV,
                                   SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr int kRestoreSignalCount = sizeof kRestoreSignals / sizeof kRestoreSignals[0];

// What a signal handler needs to give the terminal back, prepared before raw mode starts.
struct SignalState {
    volatile sig_atomic_t active = 0;
    int fd = -1;         // output
    int termiosFd = -1;  // input, whose modes were saved
    struct termios saved {};
    char text[96] = {};
    size_t length = 0;
    // Taking the terminal back after a stop (SIGTSTP, then SIGCONT).
    struct termios raw {};
    char enterText[96] = {};
    size_t enterLength = 0;
    int wakeWrite = -1;  // SIGWINCH and SIGCONT wake the key wait through this pipe
    bool atexitRegistered = false;
    struct sigaction previous[kRestoreSignalCount] = {};
    bool installed[kRestoreSignalCount] = {};
    // Set by the fault path: nothing more is sent, whichever thread draws.
    volatile sig_atomic_t outputHalted = 0;
    struct sigaction previousWinch {};
    struct sigaction previousTstp {};
};

SignalState gSignals;

// Gives the terminal back even while it is handed over to a child program, which may have
// left it in any state when it ended.
void RestoreHandedOverTerminal() {
    gSignals.active = 1;
    RestoreTerminalForFault();
}

void RestoreSignalHandler(int sig) {
    // Told to end while a child program runs: the child ends first, then the terminal.
    if ((sig == SIGTERM || sig == SIGHUP) && PassSignalToRunningChild(sig)) {
        RestoreHandedOverTerminal();
    } else {
        RestoreTerminalForFault();
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void WinchHandler(int) {
    int saved = errno;
    if (gSignals.wakeWrite >= 0) {
        ssize_t ignored = write(gSignals.wakeWrite, "w", 1);
        (void)ignored;
    }
    errno = saved;
}

// Stopped from outside (kill -TSTP; Ctrl+Z is a key here): the terminal is handed back while
// the process is stopped and taken again when it continues; the key wait then repaints.
void StopHandler(int sig) {
    int saved = errno;
    bool wasActive = gSignals.active;
    RestoreTerminalForFault();
    struct sigaction ours {};
    sigaction(sig, nullptr, &ours);
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    // Continued.
    sigaction(sig, &ours, nullptr);
    if (wasActive) {
        tcsetattr(gSignals.termiosFd, TCSANOW, &gSignals.raw);
        ssize_t ignored = write(gSignals.fd, gSignals.enterText, gSignals.enterLength);
        gSignals.active = 1;
        if (gSignals.wakeWrite >= 0) ignored = write(gSignals.wakeWrite, "c", 1);
        (void)ignored;
    }
    errno = saved;
}

void RestoreAtExit() {
    RestoreTerminalForFault();
}

void WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                struct pollfd p = {fd, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return;
        }
        data += n;
        length -= size_t(n);
    }
}

void AppendNumber(std::string& out, int n) {
    char buffer[12];
    int length = 0;
    if (n == 0) buffer[length++] = '0';
    while (n > 0) {
        buffer[length++] = char('0' + n % 10);
        n /= 10;
    }
    while (length > 0) out += buffer[--length];
}

int PcToAnsi(int colour) {
    return (colour & 2) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

class RealTerminal : public TerminalBackend {
  public:
    explicit RealTerminal(const RealTerminalOptions& options) : options_(options) {
        decoder_.SetKitty(false);
        for (auto& row : sent_) {
            for (Cell& c : row) c.ch = kUnsentCell;
        }
    }
    ~RealTerminal() override { Close(); }

    bool Open();

    int SetLines(int requested) override;
    int Lines() const override { return lines_; }
    void WriteCells(int row, int col, const Cell* cells, int count) override;
    void Flush() override;
    void ReadCells(int row, int col, Cell* cells, int count) override;
    void SetCursorPos(int row, int col) override;
    void SetCursorShape(int shape) override;
    void Beep() override;
    LocalDateTime Now() override;
    int64_t MonotonicMs() override;

    void OpenKeyboard() override { keyboardOpen_ = true; }
    void CloseKeyboard() override { keyboardOpen_ = false; }
    void SetKeyboardMode(KeyboardMode mode) override { mode_ = mode; }
    KeyboardMode GetKeyboardMode() const override { return mode_; }
    bool ReadKeyRecord(KeyRecord& out, bool wait) override;
    bool PeekKeyRecord(KeyRecord& out) override;
    void FlushKeys() override;

    void Suspend() override;
    void Resume() override;
    void PauseHandedOver(std::string_view text) override;
    void Close() override;

  private:
    void EnterScreen();
    void PrepareRestoreText();
    void InstallSignals();
    void RemoveSignals();
    void DetectKitty();
    void QuerySize();
    // Reads what input there is (waiting up to timeoutMs, -1 for ever) and decodes it.
    void Pump(int timeoutMs);
    void HandleResize();
    void FullRepaint();
    void ShowTooSmall(int neededLines);
    // Draws wanted_[row][col] (both cells of a wide character) and notes what the terminal
    // now shows in sent_.
    void EmitCell(int row, int col);
    // A cell of sent_ is about to be drawn over: when it is half of a wide character, the
    // terminal blanks the other half, which is then to be drawn again.
    void ForgetWideHalves(int row, int col);
    // Draws the cells of [from, to) that differ from what the terminal shows, then the halves
    // of wide characters that were drawn over.
    void ShowRun(int row, int from, int to);
    void MoveTo(int row, int col);
    void PlaceCursor();
    void Send();
    void DropShiftReportsInPromptMode();

    RealTerminalOptions options_;
    KeyDecoder decoder_;
    std::deque<KeyRecord> keys_;
    Cell wanted_[kMaxScreenLines][kScreenColumns];
    Cell sent_[kMaxScreenLines][kScreenColumns];
    std::string out_;
    struct termios saved_ {};
    struct termios raw_ {};
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int lines_ = kMinScreenLines;
    int requestedLines_ = kMinScreenLines;
    int rows_ = 0;
    int cols_ = 0;
    int cursorRow_ = 0;
    int cursorCol_ = 0;
    int cursorShape_ = kCursorHidden;
    int termRow_ = -1;  // where the terminal's cursor is; -1 unknown
    int termCol_ = -1;
    int termAttr_ = -1;
    bool tooSmall_ = false;
    bool linesSet_ = false;
    bool kitty_ = false;
    bool open_ = false;
    bool suspended_ = false;
    bool keyboardOpen_ = false;
    bool halvesForgotten_ = false;
    KeyboardMode mode_ = KeyboardMode::kCommand;
};

bool RealTerminal::Open() {
    if (!isatty(options_.inFd) || !isatty(options_.outFd)) return false;
    if (tcgetattr(options_.inFd, &saved_) != 0) return false;
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];

    raw_ = saved_;
    raw_.c_iflag &=
        ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw_.c_oflag &= ~tcflag_t(OPOST);
    raw_.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw_.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw_.c_cflag |= CS8;
    raw_.c_cc[VMIN] = 1;
    raw_.c_cc[VTIME] = 0;

    PrepareRestoreText();
    if (options_.installSignals) InstallSignals();
    tcsetattr(options_.inFd, TCSANOW, &raw_);
    open_ = true;
    gSignals.active = 1;
    EnterScreen();
    const char* kittyEnv = std::getenv("VPK_KITTY_KEYS");
    if (options_.detectKitty && !(kittyEnv && std::strcmp(kittyEnv, "0") == 0)) DetectKitty();
    QuerySize();
    return true;
}

void RealTerminal::PrepareRestoreText() {
    std::string text = kitty_ ? kKittyPop : "";
    text += kLeaveSequence;
    gSignals.active = 0;
    gSignals.fd = options_.outFd;
    gSignals.termiosFd = options_.inFd;
    gSignals.saved = saved_;
    gSignals.length = std::min(text.size(), sizeof gSignals.text);
    std::memcpy(gSignals.text, text.data(), gSignals.length);
    std::string enter = kEnterSequence;
    if (kitty_) enter += kKittyPush;
    gSignals.raw = raw_;
    gSignals.enterLength = std::min(enter.size(), sizeof gSignals.enterText);
    std::memcpy(gSignals.enterText, enter.data(), gSignals.enterLength);
    if (open_ && !suspended_) gSignals.active = 1;
}

void RealTerminal::InstallSignals() {
    gSignals.wakeWrite = wakeWrite_;
    struct sigaction action {};
    action.sa_handler = RestoreSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int i = 0; i < kRestoreSignalCount; ++i) {
        const int sig = kRestoreSignals[i];
        // Processor faults are the process fault handler's when it is there: it gives the
        // terminal back itself.
        const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE;
        gSignals.installed[i] = !(fault && ProcessFaultHandlerInstalled());
        if (gSignals.installed[i]) sigaction(sig, &action, &gSignals.previous[i]);
    }
    struct sigaction winch {};
    winch.sa_handler = WinchHandler;
    sigemptyset(&winch.sa_mask);
    winch.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &winch, &gSignals.previousWinch);
    struct sigaction stop {};
    stop.sa_handler = StopHandler;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &stop, &gSignals.previousTstp);
    if (!gSignals.atexitRegistered) {
        std::atexit(RestoreAtExit);
        gSignals.atexitRegistered = true;
    }
}

void RealTerminal::RemoveSignals() {
    if (!options_.installSignals) return;
    for (int i = 0; i < kRestoreSignalCount; ++i) {
        if (gSignals.installed[i]) sigaction(kRestoreSignals[i], &gSignals.previous[i], nullptr);
        gSignals.installed[i] = false;
    }
    sigaction(SIGWINCH, &gSignals.previousWinch, nullptr);
    sigaction(SIGTSTP, &gSignals.previousTstp, nullptr);
    gSignals.wakeWrite = -1;
}

void RealTerminal::EnterScreen() {
    out_ += kEnterSequence;
    if (kitty_) out_ += kKittyPush;
    termRow_ = termCol_ = termAttr_ = -1;
    Send();
}

void RealTerminal::DetectKitty() {
    out_ += "\x1b[?u\x1b[c";
    Send();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kKittyDetectTimeoutMs);
    while (!decoder_.deviceAttributesSeen) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) break;
        Pump(int(left));
    }
    if (decoder_.kittyReplySeen) {
        kitty_ = true;
        decoder_.SetKitty(true);
        out_ += kKittyPush;
        Send();
        PrepareRestoreText();
    }
}

void RealTerminal::QuerySize() {
    struct winsize ws {};
    if (ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        cols_ = ws.ws_col;
    } else {
        rows_ = kMinScreenLines;
        cols_ = kScreenColumns;
    }
}

int RealTerminal::SetLines(int requested) {
    requestedLines_ = requested;
    for (;;) {
        QuerySize();
        int lines = ChooseLineCount(requested, rows_, cols_);
        if (lines > 0) {
            TerminalOutputLock lock;
            if (linesSet_ && lines == lines_ && !tooSmall_) return lines_;
            lines_ = lines;
            linesSet_ = true;
            tooSmall_ = false;
            FullRepaint();
            return lines_;
        }
        {
            TerminalOutputLock lock;
            tooSmall_ = true;
            if (linesSet_) {
                // Running already (a quit key at the message, a new line count): the grid
                // keeps its count and waits for the room behind the message; nobody waits here.
                ShowTooSmall(lines_);
                return lines_;
            }
            ShowTooSmall(kMinScreenLines);
        }
        // At start: wait for a resize; Ctrl+C gives up.
        struct pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (poll(fds, 2, 1000) > 0) {
            if (fds[1].revents & POLLIN) {
                char drain[64];
                while (read(wakeRead_, drain, sizeof drain) > 0) {
                }
            }
            if (fds[0].revents & POLLIN) {
                char buffer[256];
                ssize_t n = read(options_.inFd, buffer, sizeof buffer);
                if (n > 0 && std::memchr(buffer, 0x03, size_t(n))) {
                    Close();
                    std::exit(1);
                }
            }
        }
    }
}

void RealTerminal::ShowTooSmall(int neededLines) {
    out_ += "\x1b[0m\x1b[2J";
    std::string message = TooSmallMessage(neededLines, rows_, cols_);
    int width = cols_ > 2 ? cols_ - 2 : 1;
    int row = 0;
    size_t pos = 0;
    while (pos < message.size() && row < rows_) {
        size_t length = std::min(message.size() - pos, size_t(width));
        if (pos + length < message.size()) {
            size_t blank = message.rfind(' ', pos + length);
            if (blank != std::string::npos && blank > pos) length = blank - pos;
        }
        out_ += "\x1b[";
        AppendNumber(out_, row + 1);
        out_ += ";1H";
        out_.append(message, pos, length);
        pos += length;
        while (pos < message.size() && message[pos] == ' ') ++pos;
        ++row;
    }
    for (auto& r : sent_) {
        for (Cell& c : r) c.ch = kUnsentCell;
    }
    termRow_ = termCol_ = termAttr_ = -1;
    Send();
}

void RealTerminal::FullRepaint() {
    out_ += "\x1b[0m\x1b[2J";
    for (auto& row : sent_) {
        for (Cell& c : row) c.ch = kUnsentCell;
    }
    termRow_ = termCol_ = termAttr_ = -1;
    for (int row = 0; row < lines_; ++row) ShowRun(row, 0, kScreenColumns);
    PlaceCursor();
    Send();
}

void RealTerminal::MoveTo(int row, int col) {
    if (termRow_ == row && termCol_ == col) return;
    out_ += "\x1b[";
    AppendNumber(out_, row + 1);
    out_ += ';';
    AppendNumber(out_, col + 1);
    out_ += 'H';
    termRow_ = row;
    termCol_ = col;
}

void RealTerminal::ForgetWideHalves(int row, int col) {
    Cell* line = sent_[row];
    if (col + 1 < kScreenColumns && line[col + 1].ch == kWideTail && IsWideLead(line[col])) {
        line[col + 1].ch = kUnsentCell;
        halvesForgotten_ = true;
    } else if (line[col].ch == kWideTail && col > 0 && IsWideLead(line[col - 1])) {
        line[col - 1].ch = kUnsentCell;
        halvesForgotten_ = true;
    }
}

void RealTerminal::EmitCell(int row, int col) {
    Cell cell = wanted_[row][col];
    const bool lastColumn = col + 1 >= kScreenColumns;
    if (cell.ch == kWideTail) {
        // The character left of it draws both halves.
        if (col > 0 && IsWideLead(wanted_[row][col - 1])) {
            EmitCell(row, col - 1);
            return;
        }
        cell = Cell{U' ', cell.attr};
    }
    const int width = cell.ch == 0 ? 1 : CharWidth(cell.ch);
    const bool wide = width == 2 && !lastColumn && wanted_[row][col + 1].ch == kWideTail;
    if (cell.ch == 0) {
        cell.ch = U' ';
    } else if (width < 1 || (width == 2 && !wide)) {
        cell.ch = kReplacementChar;  // no cells of its own, or half a wide character
    }
    ForgetWideHalves(row, col);
    if (wide) ForgetWideHalves(row, col + 1);
    MoveTo(row, col);
    if (termAttr_ != cell.attr) {
        out_ += AttributeSgr(cell.attr);
        termAttr_ = cell.attr;
    }
    AppendUtf8(out_, cell.ch);
    if (cell.ch != kReplacementChar) {
        // Joiners are left out: a terminal that joins characters into one picture would
        // draw two cells as one and shift the rest of the row.
        for (char32_t mark : cell.marks) {
            if (mark != 0 && mark != U'\u200D' && mark != U'\uFE0F') AppendUtf8(out_, mark);
        }
    }
    sent_[row][col] = wanted_[row][col];
    if (wide) sent_[row][col + 1] = wanted_[row][col + 1];
    // Without auto-wrap the cursor stays on the last column after writing there.
    const int next = col + (wide ? 2 : 1);
    termCol_ = next < kScreenColumns ? next : -1;
}

void RealTerminal::ShowRun(int row, int from, int to) {
    // A wide character just outside the run may have lost its other half to it.
    from = std::max(0, from - 1);
    to = std::min(kScreenColumns, to + 1);
    halvesForgotten_ = false;
    for (int col = from; col < to; ++col) {
        if (!(sent_[row][col] == wanted_[row][col])) EmitCell(row, col);
    }
    for (int pass = 0; halvesForgotten_ && pass < 3; ++pass) {
        halvesForgotten_ = false;
        for (int col = 0; col < kScreenColumns; ++col) {
            if (sent_[row][col].ch == kUnsentCell) EmitCell(row, col);
        }
    }
}

void RealTerminal::PlaceCursor() {
    if (cursorShape_ != kCursorHidden && cursorRow_ < lines_) MoveTo(cursorRow_, cursorCol_);
}

void RealTerminal::Send() {
    if (out_.empty()) return;
    if (gSignals.outputHalted) {
        out_.clear();
        return;
    }
    WriteAll(options_.outFd, out_.data(), out_.size());
    out_.clear();
}

void RealTerminal::WriteCells(int row, int col, const Cell* cells, int count) {
    TerminalOutputLock lock;
    if (row < 0 || row >= kMaxScreenLines || col < 0) return;
    count = std::min(count, kScreenColumns - col);
    bool show = !tooSmall_ && !suspended_ && open_ && row < lines_;
    for (int i = 0; i < count; ++i) wanted_[row][col + i] = cells[i];
    if (show && count > 0) ShowRun(row, col, col + count);
    if (out_.size() > kOutputChunk) Send();
}

void RealTerminal::Flush() {
    TerminalOutputLock lock;
    if (out_.empty() || !open_) return;
    if (!suspended_ && !tooSmall_) PlaceCursor();
    Send();
}

void RealTerminal::ReadCells(int row, int col, Cell* cells, int count) {
    TerminalOutputLock lock;
    if (row < 0 || row >= kMaxScreenLines || col < 0) return;
    count = std::min(count, kScreenColumns - col);
    for (int i = 0; i < count; ++i) cells[i] = wanted_[row][col + i];
}

void RealTerminal::SetCursorPos(int row, int col) {
    TerminalOutputLock lock;
    cursorRow_ = row;
    cursorCol_ = col;
    if (!open_ || suspended_ || tooSmall_) return;
    PlaceCursor();
}

void RealTerminal::SetCursorShape(int shape) {
    TerminalOutputLock lock;
    cursorShape_ = shape;
    if (!open_ || suspended_) return;
    if (shape == kCursorHidden) {
        out_ += "\x1b[?25l";
    } else {
        out_ += shape == kCursorBlock ? "\x1b[1 q" : "\x1b[3 q";
        termRow_ = -1;
        PlaceCursor();
        out_ += "\x1b[?25h";
    }
}

void RealTerminal::Beep() {
    TerminalOutputLock lock;
    if (!open_ || suspended_) return;
    out_ += '\a';
    Send();
}

LocalDateTime RealTerminal::Now() {
    std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

int64_t RealTerminal::MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealTerminal::Pump(int timeoutMs) {
    Flush();
    struct pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int ready = poll(fds, 2, timeoutMs);
    if (ready <= 0) return;
    if (fds[1].revents & POLLIN) {
        char drain[64];
        bool continued = false;
        ssize_t n;
        while ((n = read(wakeRead_, drain, sizeof drain)) > 0) {
            if (std::memchr(drain, 'c', size_t(n))) continued = true;
        }
        HandleResize();
        // After a stop the terminal came back with the cursor hidden.
        if (continued && cursorShape_ != kCursorHidden) SetCursorShape(cursorShape_);
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return;
    std::vector<KeyRecord> decoded;
    char buffer[4096];
    ssize_t n = read(options_.inFd, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        // The terminal went away: end as a hang-up does.
        raise(SIGHUP);
        return;
    }
    if (n > 0) decoder_.Feed(std::string_view(buffer, size_t(n)), decoded);
    // The rest of an escape sequence follows at once; a lone ESC is the Esc key.
    while (decoder_.HasPending()) {
        struct pollfd in = {options_.inFd, POLLIN, 0};
        if (poll(&in, 1, options_.escapeTimeoutMs) <= 0) {
            decoder_.Flush(decoded);
            break;
        }
        n = read(options_.inFd, buffer, sizeof buffer);
        if (n <= 0) {
            decoder_.Flush(decoded);
            break;
        }
        decoder_.Feed(std::string_view(buffer, size_t(n)), decoded);
    }
    for (const KeyRecord& key : decoded) {
        // Keys typed at the "too small" message would act on a screen nobody sees.
        if (!tooSmall_ || KeyCountsWhileTooSmall(key)) keys_.push_back(key);
    }
}

void RealTerminal::HandleResize() {
    TerminalOutputLock lock;
    if (!open_ || suspended_) return;
    QuerySize();
    if (rows_ < lines_ || cols_ < kScreenColumns) {
        tooSmall_ = true;
        ShowTooSmall(lines_);
    } else {
        tooSmall_ = false;
        FullRepaint();
    }
}

void RealTerminal::DropShiftReportsInPromptMode() {
    if (mode_ != KeyboardMode::kPrompt) return;
    while (!keys_.empty() && IsShiftReport(keys_.front())) keys_.pop_front();
}

bool RealTerminal::ReadKeyRecord(KeyRecord& out, bool wait) {
    bool polled = false;
    for (;;) {
        DropShiftReportsInPromptMode();
        if (!keys_.empty()) {
            out = keys_.front();
            keys_.pop_front();
            return true;
        }
        if (!open_) return false;
        if (!wait) {
            if (polled) return false;
            polled = true;
            Pump(0);
            continue;
        }
        Pump(-1);
    }
}

bool RealTerminal::PeekKeyRecord(KeyRecord& out) {
    if (open_) Pump(0);
    DropShiftReportsInPromptMode();
    if (keys_.empty()) return false;
    out = keys_.front();
    return true;
}

void RealTerminal::FlushKeys() {
    if (open_) Pump(0);
    keys_.clear();
}

void RealTerminal::Suspend() {
    TerminalOutputLock lock;
    if (!open_ || suspended_) return;
    if (kitty_) out_ += kKittyPop;
    out_ += kLeaveSequence;
    Send();
    tcsetattr(options_.inFd, TCSANOW, &saved_);
    suspended_ = true;
    gSignals.active = 0;
}

void RealTerminal::Resume() {
    TerminalOutputLock lock;
    if (!open_ || !suspended_) return;
    tcsetattr(options_.inFd, TCSANOW, &raw_);
    suspended_ = false;
    gSignals.active = 1;
    EnterScreen();
    int shape = cursorShape_;
    cursorShape_ = kCursorHidden;
    QuerySize();
    if (rows_ < lines_ || cols_ < kScreenColumns) {
        tooSmall_ = true;
        ShowTooSmall(lines_);
    } else {
        tooSmall_ = false;
        FullRepaint();
    }
    SetCursorShape(shape);
}

void RealTerminal::PauseHandedOver(std::string_view text) {
    if (!open_ || !suspended_) return;
    // The child may have left any mode behind: the user's own modes, with one key at a time.
    struct termios oneKey = saved_;
    oneKey.c_lflag &= ~tcflag_t(ICANON | ECHO);
    oneKey.c_cc[VMIN] = 1;
    oneKey.c_cc[VTIME] = 0;
    tcsetattr(options_.inFd, TCSANOW, &oneKey);
    std::string line = "\x1b[0m\r\n";
    line += text;
    WriteAll(options_.outFd, line.data(), line.size());
    char byte = 0;
    ssize_t n;
    do {
        n = read(options_.inFd, &byte, 1);
    } while (n < 0 && errno == EINTR);
    // The rest of a key's sequence (an arrow, a function key) goes with it.
    char rest[64];
    struct pollfd in = {options_.inFd, POLLIN, 0};
    while (n > 0 && poll(&in, 1, options_.escapeTimeoutMs) > 0 &&
           read(options_.inFd, rest, sizeof rest) > 0) {
    }
    WriteAll(options_.outFd, "\r\n", 2);
    tcsetattr(options_.inFd, TCSANOW, &saved_);
}

void RealTerminal::Close() {
    TerminalOutputLock lock;
    if (!open_) return;
    if (!suspended_) {
        if (kitty_) out_ += kKittyPop;
        out_ += kLeaveSequence;
        Send();
        tcsetattr(options_.inFd, TCSANOW, &saved_);
    }
    gSignals.active = 0;
    RemoveSignals();
    close(wakeRead_);
    close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
    open_ = false;
}

}  // namespace

std::string AttributeSgr(uint8_t attr) {
    int fg = attr & 0x0F;
    int bg = attr >> 4;
    std::string sgr = "\x1b[";
    AppendNumber(sgr, (fg & 8 ? 90 : 30) + PcToAnsi(fg & 7));
    sgr += ';';
    AppendNumber(sgr, (bg & 8 ? 100 : 40) + PcToAnsi(bg & 7));
    sgr += 'm';
    return sgr;
}

std::unique_ptr<TerminalBackend> OpenRealTerminalWith(const RealTerminalOptions& options) {
    auto terminal = std::make_unique<RealTerminal>(options);
    if (!terminal->Open()) return nullptr;
    return terminal;
}

std::unique_ptr<TerminalBackend> OpenRealTerminal() {
    return OpenRealTerminalWith(RealTerminalOptions{});
}

void HaltTerminalOutput() {
    gSignals.outputHalted = 1;
}

void RestoreTerminalForFault() {
    if (!gSignals.active) return;
    gSignals.active = 0;
    ssize_t ignored = write(gSignals.fd, gSignals.text, gSignals.length);
    (void)ignored;
    tcsetattr(gSignals.termiosFd, TCSANOW, &gSignals.saved);
}
