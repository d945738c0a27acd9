// The viewer over generated files: opening a huge sparse file and a small one, End in ASCII on
// the huge one (pages read), and a forward search for a text that is not there through a large
// text file. run.sh runs grep -F -c on the same file beside it.
//
//   bench_viewer open FILE [REPEATS]     opening and closing FILE (strace counts its calls)
//   bench_viewer end FILE                End in ASCII: time and pages read
//   bench_viewer search FILE TEXT [-c]   forward search from the start (-c: case-sensitive)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "manager/viewer/text_search.h"
#include "manager/viewer/view_content.h"
#include "manager/viewer/view_page.h"
#include "platform/fs.h"
#include "platform/virtual_terminal.h"
#include "screen/screen.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

uint64_t SizeOf(const char* path) {
    FileStatus status;
    if (QueryPathInfo(path, status) != kNoError) {
        std::fprintf(stderr, "cannot stat %s\n", path);
        std::exit(1);
    }
    return status.size;
}

int Open(const char* path, int repeats) {
    const uint64_t size = SizeOf(path);
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        ViewContent content;
        if (content.Open(path, size) != kNoError) return 1;
        content.Close();
        best = std::min(best, Seconds(start));
    }
    std::printf("open %s (%llu bytes): best of %d %.1f us\n", path,
                static_cast<unsigned long long>(size), repeats, best * 1e6);
    return 0;
}

int End(const char* path) {
    InstallVirtualTerminal(25);
    InitScreen(25);
    const uint64_t size = SizeOf(path);
    ViewContent content;
    if (content.Open(path, size) != kNoError) return 1;
    PageLayout layout;
    ViewPort port;
    const auto start = Clock::now();
    const uint64_t last = LastPageStart(content, layout, port.rows);
    DrawPage(content, layout, port, last);
    std::printf("End on %llu bytes: %.1f us, %llu pages read\n",
                static_cast<unsigned long long>(size), Seconds(start) * 1e6,
                static_cast<unsigned long long>(content.PagesRead()));
    return 0;
}

int Search(const char* path, const char* text, bool caseSensitive) {
    InstallVirtualTerminal(25);
    InitScreen(25);
    const uint64_t size = SizeOf(path);
    ViewContent content;
    if (content.Open(path, size) != kNoError) return 1;
    const SearchPattern pattern = MakeSearchPattern(text, false, caseSensitive);
    uint64_t at = 0;
    const auto start = Clock::now();
    const SearchResult result = FindForward(content, pattern, 0, at);
    const double t = Seconds(start);
    std::printf("viewer search (%s): %.3f s, %s, %.0f MB/s, %llu pages kept\n",
                caseSensitive ? "case-sensitive" : "ignoring case", t,
                result == SearchResult::kFound ? "found" : "not found", size / t / 1e6,
                static_cast<unsigned long long>(content.PagesRead()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "open") == 0)
        return Open(argv[2], argc > 3 ? std::atoi(argv[3]) : 1000);
    if (argc >= 3 && std::strcmp(argv[1], "end") == 0) return End(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "search") == 0)
        return Search(argv[2], argv[3], argc > 4 && std::strcmp(argv[4], "-c") == 0);
    std::fprintf(stderr, "usage: %s open|end|search FILE [TEXT [-c]]\n", argv[0]);
    return 2;
}
