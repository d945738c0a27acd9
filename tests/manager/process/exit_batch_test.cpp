/*
 * Checks the batch text produced on leaving the program and the files it is written to. The first
 * tests compare the result of ExitBatchText for a directory, or for a null pointer when none is to
 * be carried over. The later ones call WriteExitBatch inside a temporary tree that environment
 * variables point to, and read the files back, using ExitBatchText as the expected content. Their
 * fixture restores the variables afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "manager/process/exit_batch.h"
#include "support/file_manager_test.h"
#include "support/temp_drive.h"

namespace {

// With no directory these two lines are the whole batch; otherwise the drive, CD and ECHO ON lines
// follow.
constexpr const char* kHead = "@ECHO OFF\r\nVPK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n";

using ExitBatch = FileManagerTest;

// CD alone does not change the current drive, so "C:\WORK\SRC" is split into "C:" and "CD
// \WORK\SRC". A root keeps its backslash, as a bare CD would only print the directory.
TEST_F(ExitBatch, AltQCarriesTheDirectoryAndQDoesNot) {
    std::string dir = "C:\\WORK\\SRC";
    EXPECT_EQ(ExitBatchText(&dir), std::string(kHead) + "C:\r\nCD \\WORK\\SRC\r\n@ECHO ON\r\n");
    std::string root = "D:\\";
    EXPECT_EQ(ExitBatchText(&root), std::string(kHead) + "D:\r\nCD \\\r\n@ECHO ON\r\n");
    EXPECT_EQ(ExitBatchText(nullptr), kHead);
}

// A directory's name never adds or chains a command in the batch.
TEST_F(ExitBatch, NamesTheShellWouldActOnAreQuotedOrLeftOut) {
    struct Case {
        const char* directory;
        const char* cdLine;  // null: no drive and CD lines at all
    };
    // Quotes keep blanks and command characters inside one argument but do not stop percent
    // expansion, so percent signs are doubled as well. A line end or a double quote cannot be held
    // inside quotes; for those names the directory is dropped altogether.
    const Case cases[] = {
        {"C:\\My Files", "CD \"\\My Files\""},
        {"C:\\tab\there", "CD \"\\tab\there\""},
        {"C:\\a&b", "CD \"\\a&b\""},
        {"C:\\x & rem", "CD \"\\x & rem\""},
        {"C:\\p|q", "CD \"\\p|q\""},
        {"C:\\in<out>", "CD \"\\in<out>\""},
        {"C:\\caret^", "CD \"\\caret^\""},
        {"C:\\(paren)", "CD \"\\(paren)\""},
        {"C:\\100%PATH%", "CD \"\\100%%PATH%%\""},  // no variable or argument expands
        {"C:\\plain.dir\\sub-dir_1", "CD \\plain.dir\\sub-dir_1"},
        {"C:\\x\r\nECHO INJECTED & rem", nullptr},
        {"C:\\line\nfeed", nullptr},
        {"C:\\say \"hi\"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        const std::string dir = c.directory;
        const std::string expected =
            c.cdLine ? std::string(kHead) + "C:\r\n" + c.cdLine + "\r\n@ECHO ON\r\n" : kHead;
        EXPECT_EQ(ExitBatchText(&dir), expected);
    }
}

class ExitBatchFiles : public FileManagerTest {
  protected:
    void SetUp() override {
        FileManagerTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kVariables[i]);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An empty optional records that the variable was unset, which differs from being set
            // to nothing.
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        drives.MakeDir('C', "WORK/SRC");
        // The path climbs out of drive C's own folder, so the directory lies at the root where
        // home points.
        drives.MakeDir('C', "../home");
        setenv("VPK_HOME", home.c_str(), 1);
        setenv("VPK_LASTDIR_FILE", lastDir.c_str(), 1);
        // The search path leads to a directory that can hold another VORPAK.CMD, which a search
        // for the batch by name would find.
        setenv("PATH", (drives.Root() + "/bin").c_str(), 1);
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i]) {
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
        FileManagerTest::TearDown();
    }

    static constexpr const char* kVariables[3] = {"VPK_HOME", "VPK_LASTDIR_FILE", "PATH"};
    std::optional<std::string> saved_[3];
    // Members are initialised in the order of declaration, and home and lastDir are built from
    // this root, so it has to stay above them.
    TempDrives drives{"C"};
    std::string home = drives.Root() + "/home";
    std::string lastDir = drives.Root() + "/lastdir";
};

TEST_F(ExitBatchFiles, WrittenOnlyInTheConfigurationDirectory) {
    drives.MakeFile('C', "../bin/VORPAK.CMD", "someone else's batch");
    std::string dir = "C:\\WORK\\SRC";
    WriteExitBatch(&dir);
    EXPECT_EQ(drives.ReadFile('C', "../home/VORPAK.CMD"), ExitBatchText(&dir));
    EXPECT_EQ(drives.ReadFile('C', "../lastdir"), drives.Host('C', "WORK/SRC") + "\n");
    EXPECT_EQ(drives.ReadFile('C', "../bin/VORPAK.CMD"), "someone else's batch");
    WriteExitBatch(nullptr);
    EXPECT_EQ(drives.ReadFile('C', "../home/VORPAK.CMD"), ExitBatchText(nullptr));
    EXPECT_EQ(drives.ReadFile('C', "../bin/VORPAK.CMD"), "someone else's batch");
}

TEST_F(ExitBatchFiles, LinksPlantedAtTheTemporaryNamesAreNotFollowed) {
    drives.MakeFile('C', "victim", "precious");
    drives.MakeFile('C', "../lastdir", "");  // as mktemp leaves it
    // The test runs in the same process as the writer, so it can work out the temporary names from
    // its own process id.
    const std::string suffix = ".new-" + std::to_string(getpid());
    for (const std::string& target : {home + "/VORPAK.CMD", lastDir}) {
        ASSERT_EQ(symlink(drives.Host('C', "victim").c_str(), (target + suffix).c_str()), 0);
    }
    std::string dir = "C:\\WORK\\SRC";
    WriteExitBatch(&dir);
    // Writing through either link would have replaced this content. The checks after it show that
    // both files were still written.
    EXPECT_EQ(drives.ReadFile('C', "victim"), "precious");
    EXPECT_EQ(drives.ReadFile('C', "../home/VORPAK.CMD"), ExitBatchText(&dir));
    EXPECT_EQ(drives.ReadFile('C', "../lastdir"), drives.Host('C', "WORK/SRC") + "\n");
}

}  // namespace
