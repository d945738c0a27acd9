/*
 * Tests how the command line becomes options, two file names and console messages.
 * ParseCommandLine reports options and messages even for a line it rejects, and the second name it
 * returns follows the same rules as DeriveSecondName. The table of options needs no files, whereas
 * the QdxFileNames fixture creates a small tree on drive C, because there the outcome depends on
 * what exists on the disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/compare_options.h"
#include "platform/fs.h"
#include "support/temp_drive.h"

namespace {

// One command line with the expected result. The rows are filled by position, so a new field must
// go into every row at the same place.
struct OptionCase {
    std::vector<std::string> args;
    bool valid;
    bool batch, caseInsensitive, highlight, suppressEmpty, hex, numbersHidden, longScan, compress,
        quiet;
    int window;
    const char* message;  // text the console messages must contain ("" for none)
};

TEST(QdxCommandLine, OptionsAndMessages) {
    // The row with "-b" alone expects batch to be set although the line is invalid: options read
    // before the missing file name is noticed are kept.
    const OptionCase cases[] = {
        {{"a.txt"}, true, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""},
        {{"-b", "a.txt"}, true, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""},
        {{"/C", "-d", "-E", "a.txt"}, true, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, ""},
        {{"-h", "-n", "-s", "-w", "-z", "a.txt"}, true, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, ""},
        // Only the second character counts.
        {{"-batch", "/wide", "a.txt"}, true, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, ""},
        {{"-7", "a.txt"}, true, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, ""},
        {{"-x", "a.txt"},
         false,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         "\n  Invalid option -x found on the command line\n"},
        {{"-0", "a.txt"}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Invalid option -0 found"},
        {{"-", "a.txt"}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Invalid option - found"},
        {{"a", "b", "c"}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "\nToo many file names (c)\n"},
        {{"-b"}, false, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, "command line usage: QDX"},
        {{}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "command line usage: QDX"},
    };
    for (const OptionCase& c : cases) {
        std::string shown;
        for (auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.valid, c.valid);
        const CompareOptions& o = line.options;
        EXPECT_EQ(o.batch, c.batch);
        EXPECT_EQ(o.caseInsensitive, c.caseInsensitive);
        EXPECT_EQ(o.highlightDiffs, c.highlight);
        EXPECT_EQ(o.suppressEmpty, c.suppressEmpty);
        EXPECT_EQ(o.hexMode, c.hex);
        EXPECT_EQ(o.lineNumbersHidden, c.numbersHidden);
        EXPECT_EQ(o.longScan, c.longScan);
        EXPECT_EQ(o.compressWhite, c.compress);
        EXPECT_EQ(o.quiet, c.quiet);
        EXPECT_EQ(o.syncWindow, c.window);
        // A message in the table is only a part of the expected text, while "" demands that
        // nothing at all is reported.
        if (*c.message) {
            EXPECT_NE(line.messages.find(c.message), std::string::npos) << line.messages;
        } else {
            EXPECT_EQ(line.messages, "");
        }
        if (!c.valid) {
            // Whatever the reason for the rejection, the messages also contain this line, which
            // serves as a marker for the longer text.
            EXPECT_NE(line.messages.find("3   out of memory"), std::string::npos);
        }
    }
}

TEST(QdxCommandLine, WindowAndScanDefaults) {
    CompareOptions o;
    // Without a digit option syncWindow stays 0, which Window() turns into 4. Since "-0" is
    // rejected, 0 is free to mean "not given".
    EXPECT_EQ(o.Window(), 4);
    EXPECT_EQ(o.ScanRange(), 100);
    o.longScan = true;
    o.syncWindow = 2;
    EXPECT_EQ(o.Window(), 2);
    EXPECT_EQ(o.ScanRange(), 600);
}

class QdxFileNames : public ::testing::Test {
  protected:
    void SetUp() override {
        // CONFIG.old exists both in the root and in AAA, so wildcard names can be resolved in
        // either directory. No file matches *.new, which the directory fallback relies on.
        drives.MakeFile('C', "CONFIG.SYS", "x");
        drives.MakeFile('C', "CONFIG.old", "y");
        drives.MakeFile('C', "AAA/CONFIG.old", "z");
        drives.MakeDir('C', "DIR");
        drives.MakeFile('C', "DIR/CONFIG.SYS", "w");
        // Names without a drive, such as "DIR", are looked up from here.
        SetDefaultDisk('C');
        SetCurrentDir("C:\\");
    }
    TempDrives drives{"C"};
};

TEST_F(QdxFileNames, SecondNameRules) {
    std::string host = drives.Host('C');
    // With "C:\" in front and "\CONFIG.SYS" behind, this would make 3 + 300 + 11 = 314 characters,
    // well over the limit.
    std::string longDir(300, 'd');
    // A wildcard takes its missing part from the first name but no drive or directory: "*.old"
    // gives plain "CONFIG.old" even for "C:\CONFIG.SYS". The joining separator follows the second
    // name, a backslash if it contains one and a slash otherwise. The leading dot of ".profile"
    // does not start an extension, so ".bak" is appended.
    struct Case {
        std::string file1, file2, expected;
    } cases[] = {
        {"CONFIG.SYS", "", "CONFIG.bak"},
        {"C:\\CONFIG.SYS", "", "C:\\CONFIG.bak"},
        {"C:\\WORK\\.profile", "", "C:\\WORK\\.profile.bak"},
        {"C:\\CONFIG.SYS", "*.old", "CONFIG.old"},
        {"C:\\CONFIG.SYS", "C:\\*.old", "C:\\CONFIG.old"},
        {"C:\\CONFIG.SYS", "C:\\AAA\\*.old", "C:\\AAA\\CONFIG.old"},
        {"C:\\AAA\\CONFIG.old", "C:\\*.*", "C:\\CONFIG.old"},
        {"C:\\CONFIG.SYS", "C:\\CONFIG.old", "C:\\CONFIG.old"},
        // A directory, with or without the trailing separator.
        {"C:\\CONFIG.SYS", "C:\\DIR", "C:\\DIR\\CONFIG.SYS"},
        {"C:\\CONFIG.SYS", "C:\\DIR\\", "C:\\DIR\\CONFIG.SYS"},
        {"CONFIG.SYS", "DIR", "DIR/CONFIG.SYS"},
        {"CONFIG.SYS", ".\\DIR", ".\\DIR\\CONFIG.SYS"},
        {host + "/CONFIG.SYS", host + "/DIR", host + "/DIR/CONFIG.SYS"},
        {host + "/CONFIG.SYS", host + "/DIR/", host + "/DIR/CONFIG.SYS"},
        {host + "/CONFIG.SYS", host + "/*.old", host + "/CONFIG.old"},
        // A name that does not exist is taken as a directory all the same.
        {"C:\\CONFIG.SYS", "C:\\AAA\\*.new", "C:\\AAA\\*.new\\CONFIG.SYS"},
        // A result that would reach 260 characters keeps the name unchanged.
        {"C:\\CONFIG.SYS", "C:\\" + longDir, "C:\\" + longDir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file1 + " | " + c.file2);
        EXPECT_EQ(DeriveSecondName(c.file1, c.file2), c.expected);
    }
}

TEST_F(QdxFileNames, HostPathsBeginningWithSlashAreNamesWhenTheyExist) {
    std::string file = drives.Host('C', "CONFIG.SYS");
    std::string dir = drives.Host('C', "DIR");
    // Both names begin with a slash like an option, but they exist on the host and are therefore
    // taken as files. "/b" is an option only as long as the host's root directory has no entry of
    // that name.
    CommandLine line = ParseCommandLine({"/b", file, dir});
    ASSERT_TRUE(line.valid) << line.messages;
    EXPECT_TRUE(line.options.batch);
    EXPECT_EQ(line.file1, file);
    EXPECT_EQ(line.file2, dir + "/CONFIG.SYS");

    // A host path with wildcards is a name too, though nothing has that name.
    CommandLine star = ParseCommandLine({file, drives.Host('C', "*.old")});
    ASSERT_TRUE(star.valid) << star.messages;
    EXPECT_EQ(star.file2, drives.Host('C', "CONFIG.old"));

    // A one-component "/" argument that names nothing stays an option.
    EXPECT_TRUE(IsOptionArgument("/b"));
    EXPECT_TRUE(IsOptionArgument("/Z"));
    // Options are recognised after a file name as well.
    CommandLine bad = ParseCommandLine({file, "/q"});
    EXPECT_FALSE(bad.valid);
    EXPECT_NE(bad.messages.find("Invalid option /q found"), std::string::npos);
    EXPECT_FALSE(IsOptionArgument("/"));  // the root directory exists
}

TEST(QdxCommandLine, SplitPathName) {
    SplitPath p = SplitPathName("D:\\AAA\\CONFIG.SYS");
    // The separators stay with the directory and the dot with the extension, so the four parts
    // joined together give the original name again.
    EXPECT_EQ(p.drive, "D:");
    EXPECT_EQ(p.dir, "\\AAA\\");
    EXPECT_EQ(p.name, "CONFIG");
    EXPECT_EQ(p.ext, ".SYS");
    p = SplitPathName("/home/me/archive.tar.gz");
    EXPECT_EQ(p.drive, "");
    EXPECT_EQ(p.dir, "/home/me/");
    // Only the last dot starts the extension.
    EXPECT_EQ(p.name, "archive.tar");
    EXPECT_EQ(p.ext, ".gz");
}

}  // namespace
