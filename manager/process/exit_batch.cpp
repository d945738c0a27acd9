#include "manager/process/exit_batch.h"

#include <cstdlib>

#include "manager/process/process_globals.h"
#include "platform/file.h"
#include "platform/fs.h"

std::string ExitBatchText(const std::string* directory) {
    std::string text = "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n";
    if (directory && directory->size() >= 2) {
        text += directory->substr(0, 1) + ":\r\n";
        std::string rest = directory->size() > 2 ? directory->substr(2) : "\\";
        text += "CD " + rest + "\r\n";
        text += "@ECHO ON\r\n";
    }
    return text;
}

void WriteExitBatch(const std::string* directory) {
    std::string path = FindProgramFile("VORPAK.CMD");
    if (path.empty()) path = gProcess.programDir + "VORPAK.CMD";
    WriteFileReplacing(path, ExitBatchText(directory));
    const char* lastDirFile = std::getenv("VPK_LASTDIR_FILE");
    if (directory && lastDirFile && *lastDirFile == '/') {
        std::string host;
        if (HostPathFromDrivePath(*directory, host) == kNoError)
            WriteFileReplacing(lastDirFile, host + "\n");
    }
}
