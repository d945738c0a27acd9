#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "platform/fs.h"
#include "support/temp_drive.h"

namespace {

struct FullPathCase {
    const char* input;
    const char* expected;
};

TEST(FullDrivePath, FoldsRelativeDotsAndSeparators) {
    TempDrives drives("CD");
    drives.MakeDir('C', "WORK/SRC");
    ASSERT_EQ(SetDefaultDisk('C'), kNoError);
    ASSERT_EQ(SetCurrentDir("C:\\WORK"), kNoError);
    const FullPathCase cases[] = {
        {"C:\\", "C:\\"},
        {"C:", "C:\\WORK"},
        {"c:\\work\\src\\", "C:\\work\\src"},
        {"SRC", "C:\\WORK\\SRC"},
        {"..", "C:\\"},
        {"..\\..\\..", "C:\\"},
        {"\\A\\.\\B\\..\\C", "C:\\A\\C"},
        {"C:/x//y", "C:\\x\\y"},
        {"D:", "D:\\"},
        {"D:rel", "D:\\rel"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(FullDrivePath(c.input, out), kNoError) << c.input;
        EXPECT_EQ(out, c.expected) << c.input;
    }
    std::string out;
    EXPECT_EQ(FullDrivePath("Q:\\X", out), kErrInvalidDrive);
    EXPECT_EQ(SetCurrentDir("C:\\NOPE"), kErrPathNotFound);
}

TEST(HostPath, ResolvesComponentsWithoutCaseAndExactFirst) {
    TempDrives drives("C");
    drives.MakeFile('C', "Work/Src/main.cpp", "x");
    drives.MakeFile('C', "Dup/a", "");
    drives.MakeFile('C', "dup/b", "");
    std::string host;
    ASSERT_EQ(HostPathFromDrivePath("C:\\WORK\\SRC\\MAIN.CPP", host), kNoError);
    EXPECT_EQ(host, drives.Host('C', "Work/Src/main.cpp"));
    // An exact entry wins over one that matches only without case.
    ASSERT_EQ(HostPathFromDrivePath("C:\\dup\\b", host), kNoError);
    EXPECT_EQ(host, drives.Host('C', "dup/b"));
    ASSERT_EQ(HostPathFromDrivePath("C:\\Dup\\a", host), kNoError);
    EXPECT_EQ(host, drives.Host('C', "Dup/a"));
    // Missing parts are kept as written.
    ASSERT_EQ(HostPathFromDrivePath("C:\\work\\NEW\\File", host), kNoError);
    EXPECT_EQ(host, drives.Host('C', "Work/NEW/File"));
    FileStatus st;
    EXPECT_EQ(QueryPathInfo("c:\\work\\src\\Main.Cpp", st), kNoError);
    EXPECT_EQ(st.size, 1u);
}

TEST(HostPath, HostToDriveUsesLongestRoot) {
    SetDriveTable({{'C', "/"}, {'H', "/home/me"}, {'D', "/home/me/data"}});
    std::string out;
    ASSERT_TRUE(DrivePathFromHostPath("/home/me/data/x/y", out));
    EXPECT_EQ(out, "D:\\x\\y");
    ASSERT_TRUE(DrivePathFromHostPath("/home/me/", out));
    EXPECT_EQ(out, "H:\\");
    ASSERT_TRUE(DrivePathFromHostPath("/home/meat", out));
    EXPECT_EQ(out, "C:\\home\\meat");
    EXPECT_FALSE(DrivePathFromHostPath("/odd\\name", out));
    EXPECT_FALSE(DrivePathFromHostPath("relative", out));
    SetDriveTable({{'D', "/srv"}});
    EXPECT_FALSE(DrivePathFromHostPath("/etc", out));
    SetDriveTable({});
}

TEST(DriveTable, ReadsTheDriveVariable) {
    setenv("VPK_DRIVES", "c=/;H=/home/me/;x=relative;D=/mnt/data;C=/other", 1);
    InitDriveTable();
    const auto& table = DriveTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].letter, 'C');
    EXPECT_EQ(table[0].hostRoot, "/");
    EXPECT_EQ(table[1].letter, 'D');
    EXPECT_EQ(table[2].hostRoot, "/home/me");
    EXPECT_EQ(QueryDriveMap(), (1u << 2) | (1u << 3) | (1u << 7));
    unsetenv("VPK_DRIVES");
    SetDriveTable({});
}

TEST(DriveTable, DefaultsGiveTheRootAsC) {
    unsetenv("VPK_DRIVES");
    InitDriveTable();
    ASSERT_FALSE(DriveTable().empty());
    EXPECT_EQ(DriveTable()[0].letter, 'C');
    EXPECT_EQ(DriveTable()[0].hostRoot, "/");
    SetDriveTable({});
}

struct WildCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(WildcardMatch, SystemMeaningOfStarAndDot) {
    const WildCase cases[] = {
        {"*", "README", true},      {"*.*", "README", true},    {"*.*", "a.b.c", true},
        {"*.C", "main.c", true},    {"*.C", "main.cpp", false}, {"*.c*", "main.cpp", true},
        {"A?C", "abc", true},       {"A?C", "ac", false},       {"*.", "README", true},
        {"*.", "a.txt", false},     {"READ*.*", "READ", true},  {"*Z", "abz", true},
        {"x*y*z", "xAAyBBz", true}, {"x*y*z", "xAAyBB", false}, {"", "any", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

struct EditCase {
    const char* name;
    const char* templ;
    const char* expected;
};

TEST(EditName, TemplatesMakeNames) {
    const EditCase cases[] = {
        {"A.TXT", "*.BAK", "A.BAK"},
        {"README", "*.*", "README"},
        {"a.b.txt", "*.*", "a.b.txt"},
        {"a.b.txt", "*.old", "a.b.old"},
        {"report.doc", "?????.*", "repor.doc"},
        {"report.doc", "NEW*.*", "NEWort.doc"},
        {"data.csv", "*", "data.csv"},
        {"data.csv", "X.*", "X.csv"},
        {"abc", "*.TXT", "abc.TXT"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(EditName(c.name, c.templ, out), kNoError) << c.name << " " << c.templ;
        EXPECT_EQ(out, c.expected) << c.name << " " << c.templ;
    }
}

TEST(PackedDates, RoundTripAndClampBefore1980) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    struct tm tm = {};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 6;
    tm.tm_mday = 15;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 31;
    tm.tm_isdst = -1;
    int64_t t = mktime(&tm);
    PackedDateTime p = PackLocalTime(t);
    EXPECT_EQ(p.date, 15 | 7 << 5 | (2024 - 1980) << 9);
    EXPECT_EQ(p.time, 15 | 45 << 5 | 13 << 11);  // seconds in two-second units
    EXPECT_EQ(UnpackLocalTime(p), t - 1);
    PackedDateTime old = PackLocalTime(0);
    EXPECT_EQ(old.date, 1 | 1 << 5);
    EXPECT_EQ(old.time, 0);
    unsetenv("TZ");
    tzset();
}

TEST(ProgramFiles, ConfigDirFirstNeverTheCurrentDirectory) {
    TempDrives drives("C");
    std::string home = drives.Root() + "/home";
    setenv("VPK_HOME", home.c_str(), 1);
    EXPECT_EQ(ConfigDir(), home + "/");
    drives.MakeFile('C', "VORPAK.CMD", "planted");
    std::string cwd = drives.Host('C');
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_EQ(FindProgramFile("VORPAK.CMD"), "");
    std::string bin = drives.Root() + "/bin";
    drives.MakeDir('C', "../bin");
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (std::string(".:") + bin).c_str(), 1);
    {
        FILE* f = fopen((bin + "/VORPAK.CMD").c_str(), "w");
        fclose(f);
    }
    EXPECT_EQ(FindProgramFile("VORPAK.CMD"), bin + "/VORPAK.CMD");
    {
        FILE* f = fopen((home + "/vorpak.cmd").c_str(), "w");
        fclose(f);
    }
    EXPECT_EQ(FindProgramFile("VORPAK.CMD"), home + "/vorpak.cmd");
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("VPK_HOME");
    ASSERT_EQ(chdir("/"), 0);
}

}  // namespace
