// Children with redirected standard files and no terminal (the archivers), and the private
// work directories their files live in.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "platform/work_dir.h"
#include "support/temp_drive.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ChildFiles, InputOutputAndNoTerminal) {
    TempDrives drives{"C"};
    drives.MakeFile('C', "in.txt", "line one\nline two\n");
    const std::string in = drives.Host('C', "in.txt"), out = drives.Host('C', "out.txt");
    ChildFiles files;
    files.input = in;
    files.output = out;
    // Standard input from the file, standard output into a new file, standard error nowhere.
    EXPECT_EQ(RunProgramWithFiles({"sh", "-c", "wc -l; echo error >&2"}, drives.Host('C'), files),
              0);
    EXPECT_EQ(Read(out), "2\n");
    // The output file is made new: whatever lies at its name (a link planted there) refuses it.
    ASSERT_EQ(symlink(in.c_str(), drives.Host('C', "planted").c_str()), 0);
    files.output = drives.Host('C', "planted");
    EXPECT_EQ(RunProgramWithFiles({"true"}, {}, files), -1);
    EXPECT_EQ(Read(in), "line one\nline two\n");
    // Without files given: /dev/null both ways, and no terminal to prompt on.
    files = ChildFiles();
    EXPECT_EQ(RunProgramWithFiles({"sh", "-c", "read x; test -z \"$x\""}, {}, files), 0);
    EXPECT_NE(RunProgramWithFiles({"sh", "-c", "exec 3</dev/tty"}, {}, files), 0);
    EXPECT_EQ(RunProgramWithFiles({"/nonexistent/archiver"}, {}, files), -1);
}

TEST(WorkDirs, PrivateAndRemovedWithWhatTheyHoldButNotWhatLinksName) {
    TempDrives drives{"C"};
    drives.MakeFile('C', "outside/keep.txt", "keep");
    std::string path;
    {
        WorkDir work;
        ASSERT_EQ(work.Create(drives.Host('C')), kNoError);
        path = work.Path();
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        WorkDir stage;
        ASSERT_EQ(stage.Create(path), kNoError);
        EXPECT_EQ(stage.Path().rfind(path + "/vpk-", 0), 0u);
        // What archivers leave: a locked directory, a link out of the work directory.
        ASSERT_EQ(mkdir((path + "/locked").c_str(), 0700), 0);
        std::ofstream(path + "/locked/file") << "x";
        ASSERT_EQ(chmod((path + "/locked").c_str(), 0500), 0);
        ASSERT_EQ(symlink(drives.Host('C', "outside").c_str(), (path + "/link").c_str()), 0);
        const std::vector<WorkEntry> below = ListTreeBelow(path);
        size_t links = 0;
        for (const WorkEntry& e : below) links += e.link;
        EXPECT_EQ(links, 1u);
        for (const WorkEntry& e : below) EXPECT_NE(e.relative, "link/keep.txt");  // not followed
    }
    struct stat st;
    EXPECT_NE(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(drives.ReadFile('C', "outside/keep.txt"), "keep");
}

}  // namespace
