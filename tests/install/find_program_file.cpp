// Prints where the program-file search finds each name given, one line each, as the installed
// programs would find it when this file sits beside them; exits with 1 when a name is not found.

#include <cstdio>
#include <string>

#include "platform/fs.h"

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::string found = FindProgramFile(argv[i]);
        if (found.empty()) status = 1;
        std::printf("%s\n", found.c_str());
    }
    return status;
}
