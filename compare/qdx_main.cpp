// qdx: side-by-side compare of two text files.

#include <cstdio>
#include <string>
#include <vector>

#include "compare/qdx_program.h"
#include "platform/fs.h"

int main(int argc, char** argv) {
    InitDriveTable();
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunQdx(args, [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    });
}
