/*
 * Passes the arguments to RunFileManager, whose result becomes the exit code.
 */
#include <string>
#include <vector>

#include "manager/startup/startup.h"

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    return RunFileManager(argc > 0 ? argv[0] : "vpk", words);
}
