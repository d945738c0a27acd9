// The search through the tagged files over generated files: every file of a directory scanned
// for a text as Ctrl+S scans the tagged files (one 65535-byte buffer for all of them), and the
// files that hold it printed. run_tagged_search.sh runs grep -l -F on the same files beside it.
//
//   bench_tagged_search DIR TEXT [-c]     (-c: case-sensitive)

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "manager/fileops/progress_bar.h"
#include "manager/viewer/tagged_search.h"
#include "platform/fs.h"
#include "platform/virtual_terminal.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_tagged_search DIR TEXT [-c]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string text = argv[2];
    const bool caseSensitive = argc > 3 && std::strcmp(argv[3], "-c") == 0;
    InstallVirtualTerminal(25);
    InitScreen(25);

    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::pair<std::string, uint64_t>> files;
    uint64_t total = 0;
    for (const std::string& name : names) {
        FileStatus status;
        const std::string path = dir + "/" + name;
        if (QueryPathInfo(path, status) != kNoError) continue;
        files.emplace_back(path, status.size);
        total += status.size;
    }

    const auto start = std::chrono::steady_clock::now();
    ProgressBar(ProgressKind::kStart, total);
    std::vector<uint8_t> buffer(kTaggedSearchBlock);
    int found = 0;
    for (const auto& [path, size] : files) {
        if (FileContainsText(buffer, path, text, caseSensitive, size)) ++found;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("tagged search%s: %zu files, %.0f MiB, %d holding the text: %.3f s\n",
                caseSensitive ? " (case-sensitive)" : "", files.size(), total / 1048576.0, found,
                seconds);
    return 0;
}
