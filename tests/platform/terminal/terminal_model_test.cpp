// What the real backend sends, played on a small model of a terminal: after many random runs
// from two threads (the main thread and a clock) the modelled screen equals the cells written.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "platform/terminal.h"
#include "platform/terminal/real_terminal.h"
#include "platform/text_cells.h"

namespace {

// Cursor moves (CSI r;c H), colours (CSI fg;bg m), clearing (CSI 2J) and UTF-8 text; every other
// sequence is passed over. Auto-wrap is off, as the backend asks. Characters take the columns
// CharWidth gives them, as in a terminal: a wide one two, a zero-width one joins the cell
// written last, and writing over half of a wide character blanks its other half.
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
            Put(DecodeUtf8(bytes, i));
        }
    }
    Cell At(int row, int col) const { return grid_[row][col]; }

  private:
    void Put(char32_t cp) {
        if (row_ >= 60 || col_ >= 80) return;
        const int width = CharWidth(cp);
        if (width == 0) {
            if (lastCol_ >= 0) {
                Cell& last = grid_[row_][lastCol_];
                for (char32_t& mark : last.marks) {
                    if (mark == 0) {
                        mark = cp;
                        break;
                    }
                }
            }
            return;
        }
        Cell* line = grid_[row_];
        auto erase = [&](int col) {
            if (col < 0 || col >= 80) return;
            if (line[col].ch == kWideTail && col > 0)
                line[col - 1] = Cell{U' ', line[col - 1].attr};
            if (IsWideLead(line[col]) && col + 1 < 80) line[col + 1] = Cell{U' ', line[col].attr};
        };
        erase(col_);
        if (width == 2) erase(col_ + 1);
        line[col_] = Cell{cp, attr_};
        if (width == 2 && col_ + 1 < 80) line[col_ + 1] = Cell{kWideTail, attr_};
        lastCol_ = col_;
        col_ = std::min(79, col_ + (width == 2 ? 2 : 1));
    }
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
            lastCol_ = -1;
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
    int lastCol_ = -1;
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
    // Wide characters come mostly whole (本 and its second half) but also as lone halves, so
    // runs cut through the halves of those already shown.
    const char32_t glyphs[] = {U'a', U'Z', U' ', U'│', U'─', U'░', U'é', U'文', kWideTail, U'e'};
    for (int i = 0; i < 5000; ++i) {
        int row = 1 + int(random() % 24);
        int col = int(random() % 80);
        int count = 1 + int(random() % (80 - col));
        Cell run[80];
        uint8_t attr = uint8_t(random() % 256);
        for (int k = 0; k < count; ++k) {
            const uint8_t a = (random() % 4) ? attr : uint8_t(random() % 256);
            if (k + 1 < count && random() % 3 == 0) {
                run[k] = Cell{U'本', a};
                run[++k] = Cell{kWideTail, a};
                continue;
            }
            run[k] = Cell{glyphs[random() % 10], a};
            if (run[k].ch == U'e') run[k].marks[0] = U'\u0301';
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
            // Half a wide character: the first as one replacement cell, the second a blank.
            if (IsWideLead(want) && (col == 79 || expected[row][col + 1].ch != kWideTail)) {
                want.ch = U'\uFFFD';
            }
            if (want.ch == kWideTail) {
                if (col == 0 || !IsWideLead(expected[row][col - 1])) {
                    want.ch = U' ';
                } else {
                    want.attr = expected[row][col - 1].attr;  // one character, one colour
                }
            }
            ASSERT_EQ(model.At(row, col).ch, want.ch) << row << "," << col;
            ASSERT_EQ(model.At(row, col).marks[0], want.marks[0]) << row << "," << col;
            ASSERT_EQ(model.At(row, col).attr, want.attr) << row << "," << col;
        }
    }
}

}  // namespace
