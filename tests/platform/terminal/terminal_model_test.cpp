// What the real backend sends, played on a small model of a terminal: after many random runs
// from two threads (the main thread and a clock) the modelled screen equals the cells written.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "platform/terminal.h"
#include "platform/terminal/real_terminal.h"

namespace {

// Cursor moves (CSI r;c H), colours (CSI fg;bg m), clearing (CSI 2J) and UTF-8 text; every other
// sequence is passed over. Auto-wrap is off, as the backend asks.
class TerminalModel {
  public:
    TerminalModel() { Clear(); }
    void Play(const std::string& bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                size_t j = i + 2;
                while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
                Sequence(bytes.substr(i + 2, j - i - 2), j < bytes.size() ? bytes[j] : 0);
                i = j + 1;
                continue;
            }
            if (static_cast<unsigned char>(bytes[i]) < 0x20) {
                ++i;
                continue;
            }
            char32_t cp = DecodeUtf8(bytes, i);
            if (row_ < 60 && col_ < 80) grid_[row_][col_] = Cell{cp, attr_};
            if (col_ < 79) ++col_;
        }
    }
    Cell At(int row, int col) const { return grid_[row][col]; }

  private:
    void Clear() {
        for (auto& r : grid_) {
            for (Cell& c : r) c = Cell{U' ', 0};
        }
    }
    void Sequence(const std::string& params, char final) {
        if (final == 'H') {
            int r = 1, c = 1;
            std::sscanf(params.c_str(), "%d;%d", &r, &c);
            row_ = r - 1;
            col_ = c - 1;
        } else if (final == 'J' && params == "2") {
            Clear();
        } else if (final == 'm' && (params.empty() || params == "0")) {
            attr_ = kDefaultColours;
        } else if (final == 'm') {
            int fg = 0, bg = 0;
            if (std::sscanf(params.c_str(), "%d;%d", &fg, &bg) == 2) {
                auto pc = [](int ansi) {
                    return (ansi & 2) | ((ansi & 1) << 2) | ((ansi & 4) >> 2);
                };
                int f = fg >= 90 ? 8 + pc(fg - 90) : pc(fg - 30);
                int b = bg >= 100 ? 8 + pc(bg - 100) : pc(bg - 40);
                attr_ = uint8_t(b * 16 + f);
            }
        }
    }
    static constexpr uint8_t kDefaultColours = 0xFF;  // the terminal's own, not a PC attribute
    Cell grid_[60][80];
    int row_ = 0;
    int col_ = 0;
    uint8_t attr_ = 0;
};

TEST(TerminalModelTest, ScreenEqualsTheCellsWrittenFromTwoThreads) {
    int master = -1, slave = -1;
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    std::string output;
    std::thread reader([&] {
        char buffer[65536];
        for (;;) {
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            output.append(buffer, size_t(n));
        }
    });
    RealTerminalOptions options;
    options.inFd = slave;
    options.outFd = slave;
    options.detectKitty = false;
    options.installSignals = false;
    InstallTerminal(OpenRealTerminalWith(options));
    TerminalBackend& terminal = *ActiveTerminal();
    terminal.SetLines(25);

    std::thread clock([&] {
        for (int i = 0; i < 2000; ++i) {
            Cell digits[8];
            for (int k = 0; k < 8; ++k) digits[k] = Cell{char32_t('0' + (i + k) % 10), 0x1B};
            TerminalOutputLock lock;
            terminal.WriteCells(0, 72, digits, 8);
        }
    });
    std::mt19937 random(7);
    const char32_t glyphs[] = {U'a', U'Z', U' ', U'│', U'─', U'░', U'é', U'文'};
    for (int i = 0; i < 5000; ++i) {
        int row = 1 + int(random() % 24);
        int col = int(random() % 80);
        int count = 1 + int(random() % (80 - col));
        Cell run[80];
        uint8_t attr = uint8_t(random() % 256);
        for (int k = 0; k < count; ++k) {
            run[k] = Cell{glyphs[random() % 8], (random() % 4) ? attr : uint8_t(random() % 256)};
        }
        TerminalOutputLock lock;
        terminal.WriteCells(row, col, run, count);
        if (i % 7 == 0) terminal.SetCursorShape(int(random() % 3));
        if (i % 5 == 0) terminal.SetCursorPos(int(random() % 25), int(random() % 80));
    }
    clock.join();
    terminal.Flush();
    Cell expected[25][80];
    for (int row = 0; row < 25; ++row) terminal.ReadCells(row, 0, expected[row], 80);
    RemoveTerminal();
    close(slave);
    reader.join();
    close(master);

    TerminalModel model;
    model.Play(output);
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            Cell want = expected[row][col];
            if (want.ch == U'文') want.ch = U'\uFFFD';  // drawn as one replacement cell
            ASSERT_EQ(model.At(row, col).ch, want.ch) << row << "," << col;
            ASSERT_EQ(model.At(row, col).attr, want.attr) << row << "," << col;
        }
    }
}

}  // namespace
