/*
 * Checks the conversions between drive paths and host paths, and the helpers around them: the
 * drive table, wildcard matching, names made from templates, packed dates and the lookup of
 * program files. Many tests run a table of inputs and expected results through one function. The
 * drive table, current directory, environment and time zone belong to the whole process, so tests
 * that set them directly mostly clear or restore them at the end; an early exit from a failed
 * ASSERT skips that.
 */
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
    // Dup and dup are two directories, which needs a host file system that tells case apart.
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
    // work matches Work, but from the first missing part on there is nothing to match, so NEW and
    // File are kept. This is a success, as callers need the path of a file they are about to
    // create.
    EXPECT_EQ(host, drives.Host('C', "Work/NEW/File"));
    // A name about to be created goes into the twin named exactly, not the first one found.
    ASSERT_EQ(HostPathFromDrivePath("C:\\dup\\new", host), kNoError);
    EXPECT_EQ(host, drives.Host('C', "dup/new"));
    ASSERT_EQ(HostPathFromDrivePath("C:\\Dup\\new", host), kNoError);
    EXPECT_EQ(host, drives.Host('C', "Dup/new"));
    FileStatus st;
    EXPECT_EQ(QueryPathInfo("c:\\work\\src\\Main.Cpp", st), kNoError);
    EXPECT_EQ(st.size, 1u);
}

TEST(HostPath, HostToDriveUsesLongestRoot) {
    SetDriveTable({{'C', "/"}, {'H', "/home/me"}, {'D', "/home/me/data"}});
    std::string out;
    // All three roots contain this path; the longest one, D:, wins.
    ASSERT_TRUE(DrivePathFromHostPath("/home/me/data/x/y", out));
    EXPECT_EQ(out, "D:\\x\\y");
    ASSERT_TRUE(DrivePathFromHostPath("/home/me/", out));
    EXPECT_EQ(out, "H:\\");
    // /home/meat starts with the text of /home/me but is not below it, so a root must end at a
    // separator to match.
    ASSERT_TRUE(DrivePathFromHostPath("/home/meat", out));
    EXPECT_EQ(out, "C:\\home\\meat");
    ASSERT_TRUE(DrivePathFromHostPath("/odd\\name", out));  // "\\" shown as U+29F5
    EXPECT_EQ(out, "C:\\odd\u29F5name");
    EXPECT_FALSE(DrivePathFromHostPath("relative", out));
    SetDriveTable({{'D', "/srv"}});
    EXPECT_FALSE(DrivePathFromHostPath("/etc", out));
    SetDriveTable({});
}

TEST(DriveTable, ReadsTheDriveVariable) {
    // Five entries leave three: the relative root is dropped and the second C loses to the first.
    // Letters are raised to upper case, the table is sorted by letter, and the slash after
    // /home/me is removed.
    setenv("VPK_DRIVES", "c=/;H=/home/me/;x=relative;D=/mnt/data;C=/other", 1);
    InitDriveTable();
    const auto& table = DriveTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].letter, 'C');
    EXPECT_EQ(table[0].hostRoot, "/");
    EXPECT_EQ(table[1].letter, 'D');
    EXPECT_EQ(table[2].hostRoot, "/home/me");
    // Bit 0 stands for A:, so C:, D: and H: are bits 2, 3 and 7.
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

// One line of the mount table: the mount point (field 5) and the type after the "-".
std::string MountLine(int id, const std::string& mountPoint, const std::string& type = "ext4") {
    return std::to_string(id) + " 1 8:1 / " + mountPoint + " rw,relatime shared:1 - " + type +
           " /dev/sda1 rw\n";
}

TEST(DriveTable, DefaultLettersFromTheMountTable) {
    // The proc and tmpfs mounts get no letter, nor does the second /mnt/a. The others take letters
    // in the order of the table, after C: and H:. "\040" is the octal escape for a blank and is
    // decoded, and the slash after /srv is removed.
    std::string table =
        MountLine(20, "/") + MountLine(21, "/proc", "proc") + MountLine(22, "/boot") +
        MountLine(23, "/home/me") + MountLine(24, "/run", "tmpfs") + MountLine(25, "/mnt/a") +
        MountLine(26, "/mnt/b") + MountLine(27, "/mnt/a") +  // bound twice
        MountLine(28, "/mnt/c") + MountLine(29, "/mnt/with\\040blank") + MountLine(30, "/srv/");
    std::vector<DriveMapping> drives = DefaultDriveTable(table, "/home/me/");
    std::vector<std::string> got;
    for (const DriveMapping& d : drives) got.push_back(std::string(1, d.letter) + "=" + d.hostRoot);
    // The home directory keeps H: and gets no second letter; the fifth extra mount skips H:.
    EXPECT_EQ(got, (std::vector<std::string>{"C=/", "H=/home/me", "D=/boot", "E=/mnt/a", "F=/mnt/b",
                                             "G=/mnt/c", "I=/mnt/with blank", "J=/srv"}));

    // More mounts than letters: D: to Z: without H:, each once, then no more.
    std::string many = MountLine(1, "/");
    // D: to Z: without H: are 22 letters, so of the 30 mounts /m0 to /m21 get one and the last
    // eight none.
    for (int i = 0; i < 30; ++i) many += MountLine(100 + i, "/m" + std::to_string(i));
    drives = DefaultDriveTable(many, "/home/u");
    std::string letters;
    for (const DriveMapping& d : drives) letters += d.letter;
    EXPECT_EQ(letters, "CHDEFGIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(drives.back().hostRoot, "/m21");
}

struct WildCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(WildcardMatch, SystemMeaningOfStarAndDot) {
    // Case is ignored and the pattern must use up the whole name, so "*.C" does not take main.cpp.
    // "*.*" and "READ*.*" match without a dot, "*." takes only names that have none, and an empty
    // pattern takes any name.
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

int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
    struct tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether summer time applies, so dates in July and
    // January both come out right.
    tm.tm_isdst = -1;
    return mktime(&tm);
}

TEST(PackedDates, RoundTripAndClampBefore1980) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // The odd second is on purpose: 31 is stored as 15 units of two seconds, so unpacking gives
    // 30, one second less.
    int64_t t = LocalSeconds(2024, 7, 15, 13, 45, 31);
    PackedDateTime p = PackLocalTime(t);
    EXPECT_EQ(p.date, 15 | 7 << 5 | (2024 - 1980) << 9);
    EXPECT_EQ(p.time, 15 | 45 << 5 | 13 << 11);  // seconds in two-second units
    EXPECT_EQ(UnpackLocalTime(p), t - 1);
    // Second 0 lies in 1970, before the format begins, so date and time both fall back to the
    // start of 1980.
    PackedDateTime old = PackLocalTime(0);
    EXPECT_EQ(old.date, 1 | 1 << 5);
    EXPECT_EQ(old.time, 0);

    // 1980 itself is packed as it is; only earlier years become 1980-01-01 00:00:00.
    struct YearCase {
        int64_t seconds;
        int date;
        int time;
    } cases[] = {
        {LocalSeconds(1980, 1, 1, 0, 0, 0), 1 | 1 << 5, 0},
        {LocalSeconds(1980, 6, 15, 10, 20, 30), 15 | 6 << 5, 15 | 20 << 5 | 10 << 11},
        {LocalSeconds(1980, 12, 31, 23, 59, 58), 31 | 12 << 5, 29 | 59 << 5 | 23 << 11},
        {LocalSeconds(1979, 12, 31, 23, 59, 58), 1 | 1 << 5, 0},
    };
    for (const YearCase& c : cases) {
        PackedDateTime packed = PackLocalTime(c.seconds);
        EXPECT_EQ(packed.date, c.date) << c.seconds;
        EXPECT_EQ(packed.time, c.time) << c.seconds;
    }
    EXPECT_EQ(UnpackLocalTime(PackLocalTime(cases[1].seconds)), cases[1].seconds);
    unsetenv("TZ");
    tzset();
}

TEST(ProgramFiles, ConfigDirFirstNeverTheCurrentDirectory) {
    TempDrives drives("C");
    std::string home = drives.Root() + "/home";
    setenv("VPK_HOME", home.c_str(), 1);
    EXPECT_EQ(ConfigDir(), home + "/");
    // The file lies in the directory that becomes current below, and the empty result shows that
    // it is not looked for there.
    drives.MakeFile('C', "VORPAK.CMD", "planted");
    std::string cwd = drives.Host('C');
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_EQ(FindProgramFile("VORPAK.CMD"), "");
    std::string bin = drives.Root() + "/bin";
    drives.MakeDir('C', "../bin");
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // "." comes first and holds a file of that name, so a result from bin proves that the entry
    // "." was passed over.
    setenv("PATH", (std::string(".:") + bin).c_str(), 1);
    {
        FILE* f = fopen((bin + "/VORPAK.CMD").c_str(), "w");
        fclose(f);
    }
    EXPECT_EQ(FindProgramFile("VORPAK.CMD"), bin + "/VORPAK.CMD");
    {
        // The config directory goes before PATH, and its file is found although its name is in
        // lower case.
        FILE* f = fopen((home + "/vorpak.cmd").c_str(), "w");
        fclose(f);
    }
    EXPECT_EQ(FindProgramFile("VORPAK.CMD"), home + "/vorpak.cmd");
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("VPK_HOME");
    ASSERT_EQ(chdir("/"), 0);
}

}  // namespace
