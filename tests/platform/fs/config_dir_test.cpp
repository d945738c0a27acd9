// Where the configuration directory is, and when there is none.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/file.h"
#include "platform/fs.h"
#include "support/temp_drive.h"

namespace {

// Keeps the tests off the real settings of whoever runs them: the three variables that can name a
// directory are unset, and the shared fallback is moved into the temporary drive. A test then sets
// only what it needs.
class ConfigDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kVariables[i]);
            // Copied before unsetenv, which may invalidate the pointer. The optional keeps an
            // unset variable apart from an empty one.
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(kVariables[i]);
        }
        // Forgets any directory settled earlier and names the one below which the shared fallback
        // is made.
        ResetConfigDir(drives.Host('C', "tmp"));
        drives.MakeDir('C', "tmp");
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i]) {
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
        // The answer is remembered, so it has to be dropped here, or later tests would get a path
        // in a deleted drive.
        ResetConfigDir();
        // A test that stopped early may still be inside the temporary tree, so leave it before the
        // drives go.
        ASSERT_EQ(chdir("/"), 0);
    }
    std::string Shared() const {
        return drives.Host('C', "tmp/vorlapeak-" + std::to_string(geteuid()));
    }

    static constexpr const char* kVariables[3] = {"VPK_HOME", "XDG_CONFIG_HOME", "HOME"};
    std::optional<std::string> saved_[3];
    TempDrives drives{"C"};
};

TEST_F(ConfigDirTest, RelativeHomeIsResolvedOnceFromTheStartDirectory) {
    ASSERT_EQ(chdir(drives.Host('C').c_str()), 0);
    // A relative value counts from the current directory of the process, here the root of C, and
    // the result ends in a slash. The directory and its parent are made on the way.
    setenv("VPK_HOME", "settings/vpk", 1);
    const std::string expected = drives.Host('C', "settings/vpk/");
    EXPECT_EQ(ConfigDir(), expected);
    EXPECT_TRUE(drives.Exists('C', "settings/vpk"));
    // Later changes of directory, the process's or the drive's, never move it.
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_EQ(SetCurrentDir("C:\\tmp"), kNoError);
    EXPECT_EQ(ConfigDir(), expected);
    EXPECT_EQ(ConfigFilePath("VORPAK.HST"), expected + "VORPAK.HST");
    ASSERT_EQ(WriteFileReplacing(ConfigFilePath("VORPAK.HST"), "h"), kNoError);
    EXPECT_EQ(drives.ReadFile('C', "settings/vpk/VORPAK.HST"), "h");
}

TEST_F(ConfigDirTest, SharedFallbackIsMadePrivate) {
    EXPECT_EQ(ConfigDir(), Shared() + "/");
    EXPECT_EQ(ConfigDirProblem(), "");
    struct stat st;
    ASSERT_EQ(lstat(Shared().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ConfigDirTest, SharedFallbackSomeoneElseCouldReachIsRefused) {
    struct Case {
        const char* what;
        void (*plant)(const std::string& shared, const TempDrives& drives);
        bool needsRoot;
    };
    const Case cases[] = {
        {"open to the group and others",
         [](const std::string& shared, const TempDrives&) {
             mkdir(shared.c_str(), 0700);
             // The mode given to mkdir is cut by the umask; chmod makes it 0755 whatever that is.
             chmod(shared.c_str(), 0755);
         },
         false},
        {"a link to a private directory",
         [](const std::string& shared, const TempDrives& drives) {
             drives.MakeDir('C', "mine");
             // The target is private, so the link alone can be the reason for the refusal.
             chmod(drives.Host('C', "mine").c_str(), 0700);
             symlink(drives.Host('C', "mine").c_str(), shared.c_str());
         },
         false},
        {"a file",
         [](const std::string& shared, const TempDrives&) { close(creat(shared.c_str(), 0600)); },
         false},
        {"another user's",
         [](const std::string& shared, const TempDrives&) {
             // Giving a directory to another user takes root, so this case is passed over for
             // everyone else.
             mkdir(shared.c_str(), 0700);
             (void)chown(shared.c_str(), 65534, 65534);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) continue;
        // Without this the refusal of the round before would be remembered and the new plant never
        // looked at.
        ResetConfigDir(drives.Host('C', "tmp"));
        c.plant(Shared(), drives);
        EXPECT_EQ(ConfigDir(), "");
        // Empty rather than the bare name, which would put the file in the current directory.
        EXPECT_EQ(ConfigFilePath("VORPAK.INI"), "");
        EXPECT_EQ(ConfigDirProblem(),
                  Shared() + " is not a private directory of this user: settings are not saved");
        // Nothing is written anywhere in its place.
        EXPECT_EQ(WriteFileReplacing(ConfigFilePath("VORPAK.INI"), "x"), kErrPathNotFound);
        std::filesystem::remove_all(Shared());
    }
}

}  // namespace
