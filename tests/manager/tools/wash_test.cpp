// Wash disk on a temporary drive, the scratch file capped so that no test fills the machine's
// disk: the prompt, both patterns, the kilobyte counter, a full drive (through the fault seam
// and through a file-size limit in a child), Esc, and a name planted at the scratch file's.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "manager/tools/wash_disk.h"
#include "platform/fault_injection.h"
#include "platform/scratch_file.h"
#include "print_fixture.h"
#include "screen/key_codes.h"
#include "settings/colour_scheme.h"
#include "support/child_process.h"

namespace {

constexpr size_t kBuffer = kWashBufferSize;

class WashTest : public PrintFixture {
  protected:
    void SetUp() override {
        PrintFixture::SetUp();
        drives.MakeFile('C', "WORK/KEEP.TXT", "bystander");
        LogWork();
        gWash.scratchLimit = 8 * kBuffer;
    }
    std::string ScratchHost() const { return drives.Host('C', kWashScratchName); }
    bool ScratchExists() const {
        struct stat st;
        return lstat(ScratchHost().c_str(), &st) == 0;
    }
    std::string Counter() const { return vt->Text(22, 19, 18); }
    // What the scratch file holds after its first buffer.
    void KeepFirstBuffer(std::string& into) {
        FaultInjector::AtPoint(FaultPoint::kScratchWritten,
                               [this, &into] { into = drives.ReadFile('C', kWashScratchName); });
    }
    // The wash with the pattern's F2 presses, then Enter.
    int Wash(int f2Presses = 0) {
        Script({[f2Presses](VirtualTerminal& t) {
            for (int i = 0; i < f2Presses; ++i) t.PushKeyCode(kKeyF2);
            t.PushKeyCode(kKeyEnter);
        }});
        const int result = WashDisk(disk);
        ExpectScriptDone();
        return result;
    }
};

TEST_F(WashTest, ThePromptAndEscBeforeEnter) {
    Script({[](VirtualTerminal& t) {
                EXPECT_EQ(t.Text(22, 0, 19), " WASH DISK Drive C:");
                EXPECT_EQ(t.AttrAt(22, 17), gColours.normalColour);
                EXPECT_EQ(t.Text(24, 17, 20), "F2 Pattern (NULLS)  ");
                EXPECT_EQ(t.AttrAt(24, 17), gColours.normalColour);
                EXPECT_EQ(t.Text(24, 52, 27), "◄─┘ ok  F1 help  Esc cancel");
                t.PushKeyCodes({kKeyF2, 'x'});
            },
            [](VirtualTerminal& t) {
                EXPECT_EQ(t.Text(24, 29, 8), "Random) ");
                t.PushKeyCode(kKeyF2);
            },
            [](VirtualTerminal& t) {
                EXPECT_EQ(t.Text(24, 29, 8), "NULLS)  ");
                t.PushKeyCode(kKeyEsc);
            }});
    FaultInjector::CountCalls();
    EXPECT_EQ(WashDisk(disk), 0);
    ExpectScriptDone();
    EXPECT_EQ(FaultInjector::Calls(), 0);  // the drive untouched
    EXPECT_FALSE(ScratchExists());
}

TEST_F(WashTest, NullsUntilTheCapWithTheCounterAndAnOldScratchFileReplaced) {
    drives.MakeFile('C', kWashScratchName, "an earlier run's scratch file");
    chmod(ScratchHost().c_str(), 0600);
    gWash.scratchLimit = 3 * kBuffer + 16384;
    std::string first;
    KeepFirstBuffer(first);
    EXPECT_EQ(Wash(), 1);
    EXPECT_TRUE(first == std::string(kBuffer, '\0')) << first.size() << " bytes";
    // 32 for each full buffer, the last one's 16,384 bytes rounded: 16.
    EXPECT_EQ(Counter(), "        112 KBytes");
    EXPECT_FALSE(ScratchExists());
    EXPECT_EQ(drives.ReadFile('C', "WORK/KEEP.TXT"), "bystander");
}

TEST_F(WashTest, RandomIsTheUnseededSequenceGoingOnFromOneWashToTheNext) {
    gWash.scratchLimit = kBuffer;
    std::srand(11);
    std::string expected(2 * kBuffer, '\0');
    for (char& byte : expected) byte = static_cast<char>(std::rand() % 256);
    std::srand(11);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::string first;
        KeepFirstBuffer(first);
        EXPECT_EQ(Wash(1), 1);
        // Compared in one piece: a failure would print 32 KB of bytes.
        EXPECT_TRUE(first == expected.substr(run * kBuffer, kBuffer))
            << first.size() << " bytes, differing from "
            << std::mismatch(first.begin(), first.end(), expected.begin() + run * kBuffer).first -
                   first.begin();
        EXPECT_EQ(Counter(), "         32 KBytes");
    }
}

TEST_F(WashTest, AFullDriveEndsTheWashing) {
    // The calls that make the scratch file, counted on a drive of the same kind.
    FaultInjector::CountCalls();
    ScratchFile probe;
    ASSERT_EQ(probe.Create('D', kWashScratchName), kNoError);
    const int creation = FaultInjector::Calls();
    FaultInjector::Reset();
    probe.Remove();
    ASSERT_GT(creation, 0);

    // The fourth write finds the drive full.
    FaultInjector::FailNth(creation + 4, ENOSPC);
    EXPECT_EQ(Wash(), 1);
    EXPECT_TRUE(FaultInjector::Fired());
    EXPECT_EQ(Counter(), "         96 KBytes");
    EXPECT_FALSE(ScratchExists());
    EXPECT_EQ(drives.ReadFile('C', "WORK/KEEP.TXT"), "bystander");

    // Another write error ends it too, and is said.
    FaultInjector::FailNth(creation + 2, EIO);
    std::string message;
    Script({[](VirtualTerminal& t) { t.PushKeyCode(kKeyEnter); },
            [&](VirtualTerminal& t) {
                message = t.Text(24, 0, 12);
                t.PushKeyCode(kKeyEnter);
            }});
    EXPECT_EQ(WashDisk(disk), 1);
    ExpectScriptDone();
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(Counter(), "         32 KBytes");
    EXPECT_FALSE(ScratchExists());
}

TEST_F(WashTest, ADriveOf100KilobytesFreeCountsTo100) {
    const ChildOutcome outcome = RunInChild([this] {
        // The kernel stops the file at 100 KB as a full drive would: the last write is short.
        struct rlimit limit = {100 * 1024, 100 * 1024};
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        const int result = Wash();
        std::printf("%d|%s|%d", result, Counter().c_str(), ScratchExists() ? 1 : 0);
        std::fflush(stdout);
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, "1|        100 KBytes|0");
    EXPECT_FALSE(ScratchExists());
}

TEST_F(WashTest, EscStopsBetweenTwoWrites) {
    FaultInjector::AtPoint(FaultPoint::kScratchWritten, [this] { vt->PushKeyCode(kKeyEsc); });
    EXPECT_EQ(Wash(), 1);
    EXPECT_EQ(Counter(), "         32 KBytes");
    EXPECT_FALSE(ScratchExists());
}

TEST_F(WashTest, ALinkPlantedAtTheScratchNameIsNotFollowed) {
    const std::string victim = drives.Host('D', "victim");
    drives.MakeFile('D', "victim", "precious");
    ASSERT_EQ(symlink(victim.c_str(), ScratchHost().c_str()), 0);
    std::string message;
    Script({[](VirtualTerminal& t) { t.PushKeyCode(kKeyEnter); },
            [&](VirtualTerminal& t) {
                message = t.Text(24, 0, 25);
                t.PushKeyCode(kKeyEnter);
            }});
    EXPECT_EQ(WashDisk(disk), 0);
    ExpectScriptDone();
    EXPECT_EQ(message, "Error: [05] Access Denied");
    EXPECT_EQ(drives.ReadFile('D', "victim"), "precious");
    EXPECT_TRUE(ScratchExists());  // the link is not removed either
}

}  // namespace
