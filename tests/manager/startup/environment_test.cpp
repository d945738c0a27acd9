/*
 * Checks how the temporary directory and the command processor are chosen from environment
 * variables, first the rules for a single value and then the order in which the variables are
 * tried.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "manager/startup/environment.h"
#include "support/temp_drive.h"

namespace {

TEST(TempDir, RulesForTheValue) {
    TempDrives drives("C");
    drives.MakeDir('C', "Temp");
    drives.MakeFile('C', "afile", "");
    // An unusable value gives an empty directory together with a warning. Usable ones lose a
    // trailing separator or semicolon and come out in upper case, so "C:\TEMP\;" gives "C:\TEMP"
    // and a root just "C:".
    struct {
        std::string value;
        std::string expected;
        bool warn;
    } cases[] = {
        {"C:\\TEMP\\;", "C:\\TEMP", false},
        {"c:\\temp", "C:\\TEMP", false},
        {"C:\\", "C:", false},
        {"C:\\MISSING", "", true},
        {"C:\\AFILE", "", true},
        {drives.Host('C', "Temp") + "/", "C:\\TEMP", false},
        {"/definitely/not/under/a/drive", "", true},
        {"", "", true},
    };
    for (const auto& c : cases) {
        TempDirResult r = TempDirFromValue(c.value);
        EXPECT_EQ(r.tempDir, c.expected) << c.value;
        EXPECT_EQ(r.warn, c.warn) << c.value;
    }
}

TEST(TempDir, TmpBeforeTempBeforeTmpdir) {
    TempDrives drives("C");
    drives.MakeDir('C', "a");
    drives.MakeDir('C', "b");
    setenv("TMP", "C:\\A", 1);
    setenv("TEMP", "C:\\B", 1);
    EXPECT_EQ(TempDirFromEnvironment().tempDir, "C:\\A");
    // Each variable is removed in turn to bring the next one into effect.
    unsetenv("TMP");
    EXPECT_EQ(TempDirFromEnvironment().tempDir, "C:\\B");
    unsetenv("TEMP");
    // TMPDIR holds a host path here, which has to come back in drive form.
    setenv("TMPDIR", drives.Host('C', "a").c_str(), 1);
    EXPECT_EQ(TempDirFromEnvironment().tempDir, "C:\\A");
    unsetenv("TMPDIR");
}

TEST(CommandProcessor, ComspecElseTheShell) {
    setenv("COMSPEC", "/bin/bash", 1);
    EXPECT_EQ(CommandProcessorFromEnvironment(), "/bin/bash");
    unsetenv("COMSPEC");
    EXPECT_EQ(CommandProcessorFromEnvironment(), "/bin/sh");
}

}  // namespace
