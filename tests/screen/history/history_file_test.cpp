/*
 * Drives the history lists through their text form: filled lists are serialized, saved, loaded and
 * parsed, and the result is compared with expected bytes or with the earlier state. A record is a
 * two-letter key, '=', the text and a NUL, with an upper-case key for a locked entry, and a vp
 * record of twelve characters closes the output. The lists and remembered settings are global, so
 * the tests reset them between writing and reading; what is found afterwards then comes from the
 * parsed data.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "screen/history.h"
#include "support/temp_drive.h"

using namespace std::string_literals;

namespace {

class HistoryFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetHistory(); }
    void TearDown() override { ResetHistory(); }

    static std::string ReadHost(const std::string& path) {
        // A file that cannot be opened gives an empty string, not a failure.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteHost(const std::string& path, const std::string& data) {
        // The temporary stream closes at the end of the statement, so the data is in the file
        // before a load that follows.
        std::ofstream(path, std::ios::binary) << data;
    }

    // Every list holds its texts in range, so a file parsed from anything stays usable.
    static void ExpectSane() {
        // Classes are numbered from 1. A failed ASSERT leaves this helper but not the test that
        // called it.
        for (int c = 1; c <= kHistoryClassCount; ++c) {
            const HistoryList& list = HistoryOf(c);
            ASSERT_GE(list.count, 0);
            ASSERT_LE(list.count, kHistoryMaxEntries);
            for (int i = 0; i < list.count; ++i) {
                ASSERT_FALSE(list.entries[i].text.empty());
                ASSERT_LE(list.entries[i].text.size(), kHistoryMaxTextLength);
                ASSERT_EQ(list.entries[i].text.find('\0'), std::string::npos);
            }
        }
    }
};

TEST_F(HistoryFileTest, WritesTheExactFormat) {
    AddHistory(kHistComparePartner, "b.txt");
    AddHistory(kHistTreeSpec, "*.c");
    AddHistory(kHistArchiverCommand, "zip -r");
    // The newest text goes to the front, so "copy" is at index 0 and is the one locked below:
    // AC=copy comes before ac=zip -r.
    AddHistory(kHistArchiverCommand, "copy");
    ToggleHistoryLock(kHistArchiverCommand, 0);
    SetRememberedNumber(12, 3);
    // ac before ts before tf is key order ("tf" < "ts"), not class order.
    EXPECT_EQ(SerializeHistory(), "AC=copy\0ac=zip -r\0tf=b.txt\0ts=*.c\0vp=101101000003"s);
    ResetHistory();
    EXPECT_EQ(SerializeHistory(), "vp=101101000000");
}

TEST_F(HistoryFileTest, SaveAndLoadRoundTripExactly) {
    TempDrives drives("C");
    const std::string path = drives.Root() + "/VORPAK.HST";
    for (int c = 1; c <= kHistoryClassCount; ++c) {
        for (int i = 0; i < (c % 4) * 11; ++i) {  // up to 33 texts: the list caps at 32
            // The second '=' must stay in the text, so a record may be split only at the first
            // one.
            AddHistory(c, "class" + std::to_string(c) + " text " + std::to_string(i) + "=x");
        }
    }
    ToggleHistoryLock(kHistDestPath, 0);
    ToggleHistoryLock(kHistDestPath, 5);
    ToggleHistoryLock(kHistExecute, 31);
    AddHistory(kHistSearchText, "caf\xc3\xa9 \xfe\x01");  // any bytes but NUL survive
    // Digits above 1 stand at positions 7, 11 and 12, which hold numbers; the other positions are
    // flags.
    const std::string vp = "010110201047";
    for (int p = 1; p <= 12; ++p) gHistory.remembered[p - 1] = vp[p - 1];

    const std::string written = SerializeHistory();
    ASSERT_TRUE(SaveHistoryTo(path));
    EXPECT_EQ(ReadHost(path), written);
    const HistoryState before = gHistory;

    ResetHistory();
    ASSERT_TRUE(LoadHistoryFrom(path));
    for (int c = 1; c <= kHistoryClassCount; ++c) {
        const HistoryList& a = before.lists[c];
        const HistoryList& b = gHistory.lists[c];
        // Stops here on a difference, since the loop below indexes both lists by the first one's
        // count.
        ASSERT_EQ(a.count, b.count) << "class " << c;
        for (int i = 0; i < a.count; ++i) {
            EXPECT_EQ(a.entries[i].text, b.entries[i].text);
            EXPECT_EQ(a.entries[i].locked, b.entries[i].locked);
        }
    }
    EXPECT_EQ(std::string(gHistory.remembered.data(), 12), vp);
    EXPECT_EQ(SerializeHistory(), written);
}

TEST_F(HistoryFileTest, ParsesRecordsAsTheyCome) {
    struct Case {
        std::string data;
        std::string reserialized;
    };
    // Without a vp record the defaults stay, but a short one does not fall back on them: "vp=11"
    // turns positions 3, 4 and 6 off, which are on by default. A vp record also counts without its
    // closing NUL, unlike an entry.
    const Case cases[] = {
        // An upper-case key is a locked entry and is written back upper case.
        {"AC=copy\0"s, "AC=copy\0vp=101101000000"s},
        // Unknown and mixed-case keys are skipped up to their NUL.
        {"zz=junk\0Ac=mixed\0fs=*.c\0"s, "fs=*.c\0vp=101101000000"s},
        // A short vp record: the missing characters are off / 0.
        {"vp=11"s, "vp=110000000000"s},
        // Anything but '1' in a flag position is off; a non-digit number is 0.
        {"vp=x1x1x1Zx1xQ5"s, "vp=010101001005"s},
        // An entry cut off before its NUL is the torn end of a file: dropped.
        {"fs=*.c\0fs=*.h"s, "fs=*.c\0vp=101101000000"s},
        // Empty texts and bare keys are not entries.
        {"fs=\0fs\0f\0\0\0"s, "vp=101101000000"s},
    };
    for (const Case& c : cases) {
        ResetHistory();
        ParseHistory(c.data);
        EXPECT_EQ(SerializeHistory(), c.reserialized) << c.data;
    }
}

TEST_F(HistoryFileTest, ListStopsAt32AndLongTextsAreCut) {
    std::string data;
    // The NUL is added as a character; inside a plain literal it would end the text and be lost.
    for (int i = 0; i < 40; ++i) data += "xq=cmd" + std::to_string(i) + '\0';
    data += "ss=" + std::string(5000, 'a') + '\0';
    ParseHistory(data);
    EXPECT_EQ(HistoryOf(kHistExecute).count, 32);
    // Parsing appends in file order, so the first 32 records, cmd0 to cmd31, are kept and the last
    // eight dropped. AddHistory, in contrast, puts new texts in front.
    EXPECT_EQ(HistoryOf(kHistExecute).entries[31].text, "cmd31");
    EXPECT_EQ(HistoryOf(kHistSearchText).entries[0].text.size(), kHistoryMaxTextLength);
}

TEST_F(HistoryFileTest, TruncationsAndRandomBytesNeverBreakLoading) {
    for (int c = 1; c <= kHistoryClassCount; ++c) {
        AddHistory(c, "first " + std::to_string(c));
        AddHistory(c, "second");
    }
    ToggleHistoryLock(kHistFilespec, 1);
    const std::string good = SerializeHistory();

    // Runs from the empty string to the whole text, so a cut falls inside keys, before and after
    // '=' and on both sides of a NUL.
    for (size_t cut = 0; cut <= good.size(); ++cut) {
        ResetHistory();
        ParseHistory(std::string_view(good).substr(0, cut));
        ExpectSane();
        // Whatever survived writes back to a file that loads to the same lists.
        const std::string again = SerializeHistory();
        ResetHistory();
        ParseHistory(again);
        // The lists cannot be compared with `good`, as a cut loses entries; instead, a second pass
        // must change nothing.
        ASSERT_EQ(SerializeHistory(), again) << "cut at " << cut;
    }

    // The fixed seed gives the same data on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    // Key letters, '=' and NUL make near-valid records frequent, which purely random bytes would
    // seldom form. The s suffix keeps the characters after the NUL.
    const std::string alphabet = "acstvpqxAVCPQ=\0\xfe\xff z"s;
    for (int round = 0; round < 500; ++round) {
        std::string data(rng() % 300, '\0');
        for (char& ch : data) {
            ch = (round % 2) ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
        }
        // Every third round starts with a cut-off piece of valid history, so the random bytes
        // often continue a half-finished record.
        if (round % 3 == 0) data.insert(0, good.substr(0, rng() % good.size()));
        ResetHistory();
        ParseHistory(data);
        ExpectSane();
    }
}

TEST_F(HistoryFileTest, UnwritablePlaceFailsQuietlyAndMissingFileLoadsNothing) {
    TempDrives drives("C");
    AddHistory(kHistFilespec, "new");
    EXPECT_FALSE(SaveHistoryTo(drives.Root() + "/missing/VORPAK.HST"));
    // A directory already has the target's name; the save must report failure and leave it in
    // place.
    drives.MakeDir('C', "DIR.HST");
    EXPECT_FALSE(SaveHistoryTo(drives.Host('C', "DIR.HST")));
    EXPECT_TRUE(drives.Exists('C', "DIR.HST"));

    ResetHistory();
    EXPECT_FALSE(LoadHistoryFrom(drives.Root() + "/NONE.HST"));
    EXPECT_EQ(SerializeHistory(), "vp=101101000000");
}

TEST_F(HistoryFileTest, LoadAndSaveUseTheConfigurationDirectory) {
    TempDrives drives("C");
    const char* oldHome = std::getenv("VPK_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldHome ? oldHome : "";
    // The directory ends in a slash here and has none in the link test below; both forms must lead
    // to the same file name.
    setenv("VPK_HOME", (drives.Root() + "/").c_str(), 1);
    WriteHost(drives.Root() + "/VORPAK.HST", "FS=locked\0vp=111111111111"s);

    LoadHistory();
    EXPECT_EQ(HistoryOf(kHistFilespec).count, 1);
    EXPECT_TRUE(HistoryOf(kHistFilespec).entries[0].locked);
    EXPECT_EQ(RememberedNumber(12), 1);
    // Goes in front of the locked entry, which keeps its lock and its upper-case key through the
    // save.
    AddHistory(kHistFilespec, "more");
    SaveHistory();
    EXPECT_EQ(ReadHost(drives.Root() + "/VORPAK.HST"), "fs=more\0FS=locked\0vp=111111111111"s);

    // The environment belongs to the whole process, so later tests would see the temporary
    // directory. A variable that was unset is removed, not left empty.
    if (oldHome) {
        setenv("VPK_HOME", saved.c_str(), 1);
    } else {
        unsetenv("VPK_HOME");
    }
}

TEST_F(HistoryFileTest, SaveNeverFollowsALinkAtItsTemporaryName) {
    TempDrives drives("C");
    drives.MakeFile('C', "victim", "precious");
    drives.MakeDir('C', "home");
    const char* old = std::getenv("VPK_HOME");
    const std::string saved = old ? old : "";
    setenv("VPK_HOME", drives.Host('C', "home").c_str(), 1);
    const std::string target = drives.Host('C', "home/VORPAK.HST");
    // The link sits beside the target, at its name plus ".new-" and this process's id, before the
    // save starts. Writing through it would replace the contents of `victim`.
    ASSERT_EQ(symlink(drives.Host('C', "victim").c_str(),
                      (target + ".new-" + std::to_string(getpid())).c_str()),
              0);
    AddHistory(kHistTreeSpec, "C:\\WORK");
    SaveHistory();
    EXPECT_EQ(drives.ReadFile('C', "victim"), "precious");
    // The save must also succeed despite the link: the complete history is at the target.
    EXPECT_EQ(ReadHost(target), SerializeHistory());
    if (old) {
        setenv("VPK_HOME", saved.c_str(), 1);
    } else {
        unsetenv("VPK_HOME");
    }
}

}  // namespace
