/*
 * Runs the QDX comparison from argument lists handed to RunQdx, and checks the returned exit code
 * together with the text given to the output callback. The text may arrive in several pieces, so
 * each case joins them before comparing. Program state is reset around each test, but not between
 * the cases of one test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/compare_options.h"
#include "compare/compare_program_state.h"
#include "compare/qdx_program.h"
#include "platform/fs.h"
#include "support/temp_drive.h"

namespace {

class QdxProgram : public ::testing::Test {
  protected:
    void SetUp() override { ResetCompareProgramState(); }
    void TearDown() override { ResetCompareProgramState(); }
};

TEST_F(QdxProgram, BatchExitCodesAndMessages) {
    TempDrives drives("C");
    SetDefaultDisk('C');
    SetCurrentDir("C:\\");
    drives.MakeFile('C', "a.txt", "one\ntwo\n");
    drives.MakeFile('C', "a.bak", "one\ntwo\n");
    drives.MakeFile('C', "long.txt", "one\ntwo\nthree\n");
    drives.MakeDir('C', "dir");
    drives.MakeFile('C', "dir/a.txt", "one\ntwo\n");
    struct Case {
        std::vector<std::string> args;
        // 0 for identical, 1 for different, 2 when a file can't be loaded; -z hides the text but
        // leaves the code as it is.
        int code;
        std::string output;
    } cases[] = {
        {{"-b", "a.txt"}, 0, "\na.txt and a.bak are identical\n\n"},
        {{"-b", "C:\\a.txt", "C:\\dir"}, 0, "\nC:\\a.txt and C:\\dir\\a.txt are identical\n\n"},
        {{"/B", "a.txt", "long.txt"}, 1, "\na.txt and long.txt are not identical\n\n"},
        {{"-b", "a.txt", "long.txt", "-z"}, 1, ""},
        {{"-b", "missing.txt", "a.txt"}, 2, "\nCan't load file 1 (missing.txt)\n"},
        {{"-b", "a.txt", "gone.txt"}, 2, "\nCan't load file 2 (gone.txt/a.txt)\n"},
        {{"-b", "-z", "missing.txt"}, 2, ""},
    };
    // The fourth case is silent because of -z, yet the fifth expects its message, so one run's -z
    // must not carry over into the next.
    for (const Case& c : cases) {
        // Reads the second argument, so a case needs at least two.
        SCOPED_TRACE(c.args[1]);
        std::string out;
        EXPECT_EQ(RunQdx(c.args, [&](std::string_view t) { out += t; }), c.code);
        EXPECT_EQ(out, c.output);
    }
}

TEST_F(QdxProgram, InvalidCommandLines) {
    struct Case {
        std::vector<std::string> args;
        const char* first;  // the output begins with this
    } cases[] = {
        {{"-x", "a", "b"}, "\n  Invalid option -x found on the command line\n"},
        {{"a", "b", "c"}, "\nToo many file names (c)\n"},
        {{}, "\n  QDX"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunQdx(c.args, [&](std::string_view t) { out += t; }), kExitBadInput);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(out.rfind(c.first, 0), 0u) << out;
        EXPECT_NE(
            out.find("command line usage: QDX  [-options]  file1  [file2, or a different path]"),
            std::string::npos);
    }
    std::string quiet;
    EXPECT_EQ(RunQdx({"-z", "-x"}, [&](std::string_view t) { quiet += t; }), kExitBadInput);
    EXPECT_EQ(quiet, "");
}

}  // namespace
