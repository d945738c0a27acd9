#include <gtest/gtest.h>

#include <cstdlib>

#include "manager/process/exit_batch.h"
#include "manager/process/process_globals.h"
#include "support/file_manager_test.h"
#include "support/temp_drive.h"

namespace {

using ExitBatch = FileManagerTest;

TEST_F(ExitBatch, AltQCarriesTheDirectoryAndQDoesNot) {
    std::string dir = "C:\\WORK\\SRC";
    EXPECT_EQ(
        ExitBatchText(&dir),
        "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\nC:\r\nCD \\WORK\\SRC\r\n@ECHO ON\r\n");
    std::string root = "D:\\";
    EXPECT_EQ(ExitBatchText(&root),
              "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\nD:\r\nCD \\\r\n@ECHO ON\r\n");
    EXPECT_EQ(ExitBatchText(nullptr), "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n");
}

TEST_F(ExitBatch, WrittenWhereFoundElseInTheProgramDirectory) {
    TempDrives drives("C");
    drives.MakeDir('C', "WORK/SRC");
    std::string home = drives.Root() + "/home";
    setenv("VPK_HOME", home.c_str(), 1);
    std::string lastDir = drives.Root() + "/lastdir";
    setenv("VPK_LASTDIR_FILE", lastDir.c_str(), 1);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "/nonexistent", 1);
    gProcess.programDir = home + "/";
    std::string dir = "C:\\WORK\\SRC";
    WriteExitBatch(&dir);
    EXPECT_EQ(drives.ReadFile('C', "../home/VORPAK.CMD"), ExitBatchText(&dir));
    EXPECT_EQ(drives.ReadFile('C', "../lastdir"), drives.Host('C', "WORK/SRC") + "\n");
    WriteExitBatch(nullptr);
    EXPECT_EQ(drives.ReadFile('C', "../home/VORPAK.CMD"), ExitBatchText(nullptr));
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("VPK_LASTDIR_FILE");
    unsetenv("VPK_HOME");
}

}  // namespace
