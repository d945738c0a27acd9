// Building and drawing the tree window of a drive with 100,010 directories (10 x 10 x 999,
// every one listed), on the virtual screen: one BuildTreeLines plus one DrawTreeLines, drawing
// alone, and moving the bar down through the tree.

#include <benchmark/benchmark.h>

#include <string>

#include "core/tree.h"
#include "manager/dirwin/tree_window.h"
#include "platform/virtual_terminal.h"
#include "screen/screen.h"

namespace {

// Measures the tree window on a synthetic drive that each benchmark builds for itself as a local
// BigTree. Its constructor links and threads the nodes, starts the virtual screen and points the
// global tree state at the drive; its destructor takes that state back before freeing the nodes.
// The benchmarks then work through those globals, and the ones that do not time BuildTreeLines
// call it once before their loop.
struct BigTree {
    DiskInfo disk;
    BigTree() {
        disk.driveLetter = 'C';
        MakeRootNode(&disk);
        disk.root->expanded = disk.root->shown = disk.root->filesRead = true;
        for (int a = 0; a < 10; ++a) {
            SubdirInfo* first = AppendChildNode(disk.root, "branch" + std::to_string(a));
            first->shown = first->expanded = true;
            for (int b = 0; b < 10; ++b) {
                SubdirInfo* second = AppendChildNode(first, "project " + std::to_string(b));
                second->shown = second->expanded = true;
                for (int c = 0; c < 999; ++c) {
                    SubdirInfo* leaf = AppendChildNode(second, "directory-" + std::to_string(c));
                    leaf->shown = true;
                    // One leaf in three, 333 of the 999, counts as read and expanded, so the drawn
                    // lines are not all in the same state.
                    leaf->filesRead = (c % 3) == 0;
                    leaf->expanded = leaf->filesRead;
                }
            }
        }
        // Runs once all nodes are appended, so the whole tree is ordered in one pass.
        SortAndThreadTree(disk.root);
        InstallVirtualTerminal(50);
        InitScreen(50);
        gTree.pdiCurrent = &disk;
        gTree.psiCurrent = disk.root;
        DrawMainFrame(false, true);
    }
    ~BigTree() {
        gTree.pdiCurrent = nullptr;
        gTree.psiCurrent = nullptr;
        gPanes = PanesState();
        FreeDiskTree(&disk);
    }
};

void BM_BuildTreeLinesAndDraw(benchmark::State& state) {
    BigTree tree;
    int top = 0;
    for (auto _ : state) {
        BuildTreeLines();
        DrawTreeLines(top);
        // Jumps far on each pass so that different lines are drawn: 0, 4099, 8198 and so on. The
        // modulus keeps top below the 100,010 directories.
        top = (top + 4099) % 100000;
    }
    state.counters["lines"] = tree.disk.treeLineCount;
}
BENCHMARK(BM_BuildTreeLinesAndDraw)->Unit(benchmark::kMillisecond);

void BM_DrawTreeLines(benchmark::State& state) {
    BigTree tree;
    BuildTreeLines();
    int top = 0;
    for (auto _ : state) {
        DrawTreeLines(top);
        top = (top + 35) % 99000;
    }
}
BENCHMARK(BM_DrawTreeLines)->Unit(benchmark::kMicrosecond);

void BM_ScrollDownThroughTree(benchmark::State& state) {
    BigTree tree;
    BuildTreeLines();
    TreePosition pos;
    for (auto _ : state) {
        // A return of 0 is taken as the bottom of the tree; the jump back to the top is kept out
        // of the timing.
        if (NavigateTree(kKeyDown, pos) == 0) {
            state.PauseTiming();
            NavigateTree(kKeyHome, pos);
            state.ResumeTiming();
        }
        TakeDirectoryUnderBar(pos);
    }
}
BENCHMARK(BM_ScrollDownThroughTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
