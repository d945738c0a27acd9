// Speed of the compare engine on large files.
//
//   qdx_bench generate LINES FILE1 FILE2   two files, the second with about 1% of its lines
//                                          changed (single changed lines, inserted and
//                                          deleted blocks)
//   qdx_bench align FILE1 FILE2 [RUNS]     load, cut and align, best of RUNS (default 3)

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compare/compare_engine.h"

namespace {

// A small deterministic generator, so every run compares the same files.
struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};

const char* const kWords[] = {"int",  "return", "value", "count", "if",   "for",  "while", "buffer",
                              "size", "index",  "line",  "=",     "+",    "(",    ")",     "{",
                              "}",    ";",      "const", "auto",  "name", "path", "next"};

std::string MakeLine(Random& random, uint64_t serial) {
    std::string line(static_cast<size_t>(random.Below(4)) * 4, ' ');
    int words = 2 + random.Below(8);
    for (int w = 0; w < words; ++w) {
        line += kWords[random.Below(sizeof kWords / sizeof kWords[0])];
        line += ' ';
    }
    line += std::to_string(serial);  // keeps most lines unique, as in real text
    line += '\n';
    return line;
}

int Generate(long lines, const char* path1, const char* path2) {
    FILE* one = std::fopen(path1, "wb");
    FILE* two = std::fopen(path2, "wb");
    if (!one || !two) {
        std::perror("fopen");
        return 1;
    }
    Random random;
    uint64_t serial = 0;
    long changes = 0;
    for (long n = 0; n < lines; ++n) {
        std::string line = MakeLine(random, serial++);
        std::fputs(line.c_str(), one);
        if (random.Below(100) != 0) {  // 99% of the lines are kept
            std::fputs(line.c_str(), two);
            continue;
        }
        ++changes;
        int kind = random.Below(10);
        if (kind < 6) {  // a changed line
            std::fputs(("changed " + line).c_str(), two);
        } else if (kind < 8) {  // an inserted block before the line
            int block = 1 + random.Below(10);
            for (int k = 0; k < block; ++k)
                std::fputs(("inserted " + MakeLine(random, serial++)).c_str(), two);
            std::fputs(line.c_str(), two);
        } else {  // a deleted block: this line and a few after it exist only in file 1
            int block = random.Below(10);
            for (int k = 0; k < block && n + 1 < lines; ++k, ++n)
                std::fputs(MakeLine(random, serial++).c_str(), one);
        }
    }
    std::fclose(one);
    std::fclose(two);
    std::printf("%ld lines, %ld changes\n", lines, changes);
    return 0;
}

int Align(const char* path1, const char* path2, int runs) {
    double best = 1e30, bestAlign = 1e30;
    size_t rowCount = 0, different = 0;
    CompareOptions options;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        FileBuffer buffers[2];
        LineSpans spans[2];
        const char* paths[2] = {path1, path2};
        for (int f = 0; f < 2; ++f) {
            if (LoadFileBuffer(paths[f], buffers[f]) != kNoError) {
                std::fprintf(stderr, "cannot load %s\n", paths[f]);
                return 2;
            }
            if (!CutIntoLines(buffers[f].data.get(), buffers[f].size, options, spans[f])) return 3;
        }
        auto aligned = std::chrono::steady_clock::now();
        AlignedRows rows;
        if (!AlignFiles(spans[0], spans[1], options, rows)) return 3;
        auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(end - start).count());
        bestAlign = std::min(bestAlign, std::chrono::duration<double>(end - aligned).count());
        rowCount = rows.count;
        different = 0;
        for (size_t r = 0; r < rows.count; ++r) different += rows.rows[r].equal ? 0 : 1;
    }
    std::printf("rows %zu, differing %zu, load+cut+align %.3f s, align alone %.3f s\n", rowCount,
                different, best, bestAlign);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "generate" && argc == 5) return Generate(std::atol(argv[2]), argv[3], argv[4]);
    if (mode == "align" && (argc == 4 || argc == 5))
        return Align(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 3);
    std::fprintf(stderr,
                 "usage: qdx_bench generate LINES FILE1 FILE2\n"
                 "       qdx_bench align FILE1 FILE2 [RUNS]\n");
    return 2;
}
