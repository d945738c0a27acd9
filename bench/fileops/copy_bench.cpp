// Copies a generated tree through the copy engine, as the tagged copy does it, and prints the
// wall time of the copy alone (logging and list building are timed apart). The screen is the
// virtual one: what the engine draws goes to memory.
//
//   bench_copy SRC DST          every file of SRC's root, tagged, copied into DST
//   bench_copy SRC DST tree     every file of SRC's tree (the Showall list) copied below DST,
//                               keeping the directory paths (Alt+C with full paths)
//   ... logged                  with DST logged too, so that the tree follows every copy

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirwin/layout.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileops/copy_commands.h"
#include "manager/fileops/replace_prompts.h"
#include "manager/filewin/file_window.h"
#include "platform/fs.h"
#include "platform/virtual_terminal.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SRC DST [tree]\n", argv[0]);
        return 2;
    }
    bool tree = false, logged = false;
    for (int i = 3; i < argc; ++i) {
        tree = tree || std::strcmp(argv[i], "tree") == 0;
        logged = logged || std::strcmp(argv[i], "logged") == 0;
    }
    SetDriveTable({{'C', argv[1]}, {'D', argv[2]}});
    InstallVirtualTerminal(25);
    InitScreen(25);
    OpenKeyboard();
    gTreeWindow.layout = LayoutForLines(25);
    InstallFileListModel();

    auto start = std::chrono::steady_clock::now();
    gLogSettings.logMethod = kLogFullDisk;
    DiskInfo* disk = AddDisk('C', true, nullptr);
    if (!disk || LogDisk(false) != 1) {
        std::fprintf(stderr, "cannot log %s\n", argv[1]);
        return 1;
    }
    if (logged) {
        AddDisk('D', true, nullptr);
        LogDisk(false);
        gTree.pdiCurrent = disk;
    }
    gTree.psiCurrent = disk->root;
    PaneState& pane = gPanes.pane[0];
    pane.viewMode = tree ? ViewMode::kShowall : ViewMode::kDirectory;
    // As Alt+C does it: the list in path order, so that it goes directory by directory.
    gSort.sortPath = tree;
    const size_t count = tree ? BuildGlobalFileList(disk) : BuildDirFileList(false);
    for (FileEntry* e : pane.fileList.entries) SetRecordTag(*e, 0, true, &pane.fileList);
    int r = 0, c = 0;
    OpenFileWindow(r, c);
    const double setUp = Seconds(start);

    TaggedPlan plan;
    plan.keepPaths = tree;
    plan.dest = "D:\\";
    plan.mode = kReplaceAll;
    gErrors.fileMode = true;
    start = std::chrono::steady_clock::now();
    RunTaggedPlan(plan, r, c);
    const double copy = Seconds(start);
    gErrors.fileMode = false;

    size_t copied = 0;
    for (const FileEntry* e : pane.fileList.entries)
        if (!(e->flags[0] & kSecondTagBit)) ++copied;
    std::printf("engine: %zu of %zu files, %llu bytes, copy %.3f s (logging and list %.3f s)\n",
                copied, count, static_cast<unsigned long long>(pane.fileList.tag[0].bytes), copy,
                setUp);
    return copied == count ? 0 : 1;
}
