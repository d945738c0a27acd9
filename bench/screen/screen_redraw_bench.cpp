// Full-screen redraws of 80 x 60 changed cells into a pseudo-terminal through the real
// terminal backend: time and bytes per frame; and frames with one changed cell.
//   build/bin/bench_screen_redraw

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/terminal.h"
#include "platform/terminal/real_terminal.h"
#include "screen/screen.h"

namespace {

constexpr int kLines = 60;

// A pseudo-terminal of 80 x 60 whose output a thread reads and counts.
class DrainedPty {
  public:
    DrainedPty() {
        struct winsize ws {};
        ws.ws_row = kLines;
        ws.ws_col = kScreenColumns;
        openpty(&master_, &slave_, nullptr, nullptr, &ws);
        reader_ = std::thread([this] {
            char buffer[65536];
            for (;;) {
                ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0) break;
                bytes_ += n;
            }
        });
    }
    ~DrainedPty() {
        close(slave_);
        close(master_);
        reader_.join();
    }
    int Slave() const { return slave_; }
    // Waits until the reader has taken everything written so far.
    long Settle() {
        long last = -1;
        while (last != bytes_.load()) {
            last = bytes_.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return last;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::atomic<long> bytes_{0};
    std::thread reader_;
};

void InstallOn(DrainedPty& pty) {
    RealTerminalOptions options;
    options.inFd = pty.Slave();
    options.outFd = pty.Slave();
    options.detectKitty = false;
    options.installSignals = false;
    InstallTerminal(OpenRealTerminalWith(options));
    ResetScreenState();
    InitScreen(kLines);
}

// Two frames that differ in every cell; colours change every 8 cells as on a real screen.
// Drawn under one output lock the frame is sent in one piece; without it each WriteText sends
// its own run.
void DrawFrame(int frame, bool oneLock = true) {
    static const uint8_t kAttrs[] = {0x1B, 0x1E, 0x70, 0x1A, 0x1F};
    char text[kScreenColumns];
    std::optional<ScreenOutputLock> lock;
    if (oneLock) lock.emplace();
    for (int row = 0; row < kLines; ++row) {
        for (int group = 0; group < kScreenColumns / 8; ++group) {
            for (int i = 0; i < 8; ++i) {
                text[i] = char((frame & 1) ? 'a' + (row + group + i) % 26 : 0xB0 + (i % 3));
            }
            WriteText(row, group * 8, std::string_view(text, 8), kAttrs[(row + group + frame) % 5]);
        }
    }
}

void BM_FullRedraw80x60(benchmark::State& state) {
    DrainedPty pty;
    InstallOn(pty);
    long start = pty.Settle();
    int frame = 0;
    for (auto _ : state) DrawFrame(frame++);
    long bytes = pty.Settle() - start;
    state.counters["bytes_per_frame"] = double(bytes) / double(state.iterations());
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    RemoveTerminal();
}
BENCHMARK(BM_FullRedraw80x60)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FullRedrawRunByRun(benchmark::State& state) {
    DrainedPty pty;
    InstallOn(pty);
    long start = pty.Settle();
    int frame = 0;
    for (auto _ : state) DrawFrame(frame++, false);
    long bytes = pty.Settle() - start;
    state.counters["bytes_per_frame"] = double(bytes) / double(state.iterations());
    RemoveTerminal();
}
BENCHMARK(BM_FullRedrawRunByRun)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OneChangedCell(benchmark::State& state) {
    DrainedPty pty;
    InstallOn(pty);
    DrawFrame(0);
    long start = pty.Settle();
    int frame = 0;
    for (auto _ : state) {
        // The same full frame is written each time; only one cell differs from the last one.
        char c = char('0' + frame++ % 10);
        WriteText(30, 41, std::string_view(&c, 1), 0x1E);
    }
    long bytes = pty.Settle() - start;
    state.counters["bytes_per_frame"] = double(bytes) / double(state.iterations());
    RemoveTerminal();
}
BENCHMARK(BM_OneChangedCell)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_UnchangedFullFrame(benchmark::State& state) {
    DrainedPty pty;
    InstallOn(pty);
    DrawFrame(0);
    long start = pty.Settle();
    for (auto _ : state) DrawFrame(0);
    long bytes = pty.Settle() - start;
    state.counters["bytes_per_frame"] = double(bytes) / double(state.iterations());
    RemoveTerminal();
}
BENCHMARK(BM_UnchangedFullFrame)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
