// Line masks: every placeholder for a file and for a directory, the values in host form and
// single-quoted.

#include "manager/tools/line_mask.h"
#include "tools_fixture.h"

namespace {

// Each case expands a mask for one file of the logged C:\WORK, picked by its index, or for the
// directory itself with index -1, and compares the whole result.
class LineMaskTest : public ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        drives.MakeFile('C', "WORK/MY FILE.TXT");
        drives.MakeFile('C', "WORK/README");
        drives.MakeFile('C', "ROOT.BAT");
        LogWork();
    }
    // Adds the quotes without escaping, so it fits only paths that hold no single quote
    // themselves.
    std::string Q(const std::string& hostPath) { return "'" + hostPath + "'"; }
};

TEST_F(LineMaskTest, PlaceholdersOfAFile) {
    const std::string file = Q(drives.Host('C', "WORK/MY FILE.TXT"));
    const std::string dir = Q(drives.Host('C', "WORK"));
    const int my = IndexOf("MY FILE.TXT");
    const int readme = IndexOf("README");
    // With index -1, %4, %5, %7 and %8 give nothing, not even quotes. The unknown %X vanishes, %+
    // stays as typed and a lone % at the end is dropped.
    struct Case {
        int index;
        const char* mask;
        std::string expanded;
    } cases[] = {
        {my, "COPY %1 A:\\%4.%5", "COPY " + file + " A:\\'MY FILE'.'TXT'"},
        {my, "%2|%3|%6", "C|" + dir + "|'WORK'"},
        {my, "%7!! DEL %8", file + "\nDEL 'MY FILE.TXT'"},  // one blank after !! dropped
        {my, "a!!  b!c", "a\n b!c"},
        {my, "%% %! %X %+ 5%", "% !  %+ 5"},
        {readme, "[%4][%5]", "['README'][]"},  // no extension: the whole name, an empty %5
        {-1, "%1|%2|%3|%4|%5|%6|%7|%8", dir + "|C|" + dir + "|||'WORK'||"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandLineMask(c.index, c.mask), c.expanded) << c.mask;
}

TEST_F(LineMaskTest, RootDirectory) {
    // The list is rebuilt after the current directory changes, so that IndexOf finds ROOT.BAT in
    // the root.
    gTree.psiCurrent = disk->root;
    BuildDirFileList(false);
    const std::string root = Q(drives.Host('C'));
    EXPECT_EQ(ExpandLineMask(IndexOf("ROOT.BAT"), "ECHO %2 %3 %6 %1"),
              "ECHO C " + root + " ROOTDIR " + Q(drives.Host('C', "ROOT.BAT")));
    EXPECT_EQ(ExpandLineMask(-1, "%1 %6"), root + " ROOTDIR");
}

}  // namespace
