// qdx: side-by-side compare of two text files.

#include <cstdio>
#include <string>
#include <vector>

#include "compare/qdx_program.h"
#include "platform/fs.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Host paths beginning with "/" are used as they stand; only other names need the drive
    // table (reading the mount table is most of a batch compare's start-up time).
    bool driveNames = false;
    for (const std::string& arg : args)
        if (!arg.empty() && arg[0] != '-' && arg[0] != '/') driveNames = true;
    if (driveNames) InitDriveTable();
    return RunQdx(args, [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    });
}
