/*
 * Checks how the words of the command line become settings. ReadCommandLine writes most of its
 * results into the global process and log settings and returns a few flags, so the tests set those
 * globals first and inspect them afterwards. The help check and the usage text are tested apart
 * from it, without any parsing.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/logging.h"
#include "manager/startup/command_line.h"
#include "support/file_manager_test.h"
#include "support/temp_drive.h"

namespace {

using CommandLine = FileManagerTest;

TEST_F(CommandLine, HelpRequests) {
    for (const char* word : {"/?", "/h", "/H", "/help", "?", "?x"})
        EXPECT_TRUE(IsHelpRequest(word));
    // A question mark counts only at the start of a word or behind the slash, so a path containing
    // one is not a request for help.
    for (const char* word : {"/2", "h", "", "C:\\?"}) EXPECT_FALSE(IsHelpRequest(word));
}

TEST_F(CommandLine, UsageTextIsEightExactLines) {
    // The stream writes into this zeroed buffer, and closing it flushes the text, so the
    // comparison has to come after the close.
    char buffer[2048] = {};
    std::FILE* f = fmemopen(buffer, sizeof buffer, "w");
    PrintUsage(f);
    std::fclose(f);
    EXPECT_STREQ(buffer,
                 "Usage: VPW [/2 | /4 | /5 | /6] [/Eeditor.EXE] [/Vviewer.EXE] [options] [A..Z]\n"
                 "       options:\n"
                 "       /KV  Kavro keyboard compatibility\n"
                 "       /L1  Log 1st Level only\n"
                 "       /LT  Log Tree only\n"
                 "       /LF  Log Full disk\n"
                 "       /ZF  Use last Filespec\n"
                 "       /VP  Logs the last Treespec in the history\n");
}

struct LineCase {
    std::vector<std::string> words;
    // The method in force before parsing; `method` is the one expected after it.
    uint16_t configuredMethod;
    uint16_t method;
    std::vector<std::string> startPaths;
    std::string fileSpec;
};

TEST_F(CommandLine, WordsInOrder) {
    // A path sets the method to 0, but an /L switch wins whether it stands before or after the
    // path. Bare drives leave the configured method alone. File masks are gathered into one
    // upper-case list, blanks behind "d:" are dropped, and the unknown /XYZ is passed over.
    const LineCase cases[] = {
        {{"C", "D"}, 2, 2, {"C", "D"}, "*.*"},
        {{"*.C", "*.h"}, 1, 1, {}, "*.C,*.H"},
        {{"C:\\WORK"}, 2, 0, {"C:\\WORK"}, "*.*"},
        {{"/LF", "C:\\WORK"}, 0, 2, {"C:\\WORK"}, "*.*"},
        {{"C:\\WORK", "/LF"}, 0, 2, {"C:\\WORK"}, "*.*"},
        {{"c:\\work\\file.txt"}, 2, 0, {"C:\\WORK\\FILE.TXT"}, "*.*"},
        {{".."}, 2, 0, {"E"}, "*.*"},
        {{"/lt", "d:  "}, 0, 1, {"D:"}, "*.*"},
        {{"/XYZ", "/L1"}, 2, 0, {}, "*.*"},
    };
    for (const auto& c : cases) {
        // Start paths and masks would otherwise carry over from the case before.
        ResetProcessGlobals();
        gLogSettings.logMethod = c.configuredMethod;
        // The ".." case needs a current drive, as it yields "E".
        gProcess.currentDrive = 'E';
        ReadCommandLine(c.words);
        EXPECT_EQ(gLogSettings.logMethod, c.method) << c.words[0];
        EXPECT_EQ(gProcess.startPaths, c.startPaths) << c.words[0];
        EXPECT_EQ(gProcess.fileSpec[0], c.fileSpec) << c.words[0];
        EXPECT_EQ(gProcess.fileSpec[1], c.fileSpec) << c.words[0];
    }
}

TEST_F(CommandLine, SwitchesAndTheirValues) {
    CommandLineFlags flags =
        ReadCommandLine({"/5", "/kv", "/deb", "/Evim -p", "/Vless", "/ZF", "/VP", "/3"});
    // /5 gives 34 lines, and the unknown /3 at the end does not disturb that.
    EXPECT_EQ(gProcess.screenLines, 34);
    EXPECT_TRUE(gProcess.kavroKeys);
    EXPECT_TRUE(gProcess.archiveDebug);
    EXPECT_EQ(gProcess.editor, "vim -p");  // programs keep their case here
    EXPECT_EQ(gProcess.viewer, "less");
    EXPECT_TRUE(flags.useLastFileSpec);
    EXPECT_TRUE(flags.logLastTreeSpec);
    EXPECT_FALSE(flags.logMethodSwitch);
}

TEST_F(CommandLine, AbsoluteHostPathsAreStartPaths) {
    TempDrives drives("CH");
    drives.MakeDir('H', "src/Project");
    gLogSettings.logMethod = 2;
    ReadCommandLine({drives.Host('H', "src/Project"), "/nonexistent/place"});
    ASSERT_EQ(gProcess.startPaths.size(), 1u);
    // The host path is translated to its drive H form in upper case. The second word lies under no
    // drive and adds no start path.
    EXPECT_EQ(gProcess.startPaths[0], "H:\\SRC\\PROJECT");
    EXPECT_EQ(gLogSettings.logMethod, 0);
}

}  // namespace
