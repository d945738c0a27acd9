// The real vpk told to end while a child program holds the terminal, and sent the signals of
// processor faults while it runs.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_drive.h"
#include "support/tmux_session.h"
#include "support/vpk_tmux.h"

namespace {

// The children of a process, from /proc.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    // The kernel lists here the children started by the process's main thread, as PIDs separated
    // by spaces. If the process is gone the file does not open and the result is empty, which the
    // callers' size checks report.
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> out;
    pid_t child;
    while (in >> child) out.push_back(child);
    return out;
}

// Signal 0 delivers nothing and only tests whether the PID exists. An error other than ESRCH, such
// as EPERM, still means that it does. A process that has ended but was not yet reaped counts as
// alive too.
bool Alive(pid_t pid) {
    return kill(pid, 0) == 0 || errno != ESRCH;
}

// The parameter is the signal sent to vpk; each signal runs with its own drives and tmux session.
class VpkSignals : public ::testing::TestWithParam<int> {
  protected:
    TempDrives drives{"C"};
    std::string home = drives.Root() + "/home";
    TmuxSession tmux{80, 25};
};

TEST_P(VpkSignals, EndWhileTheConfigurationProgramRunsEndsBothAndGivesTheTerminalBack) {
    const int sig = GetParam();
    drives.MakeDir('C', "WORK");
    ASSERT_TRUE(tmux.Start({BinPath("vpk")},
                           {{"VPK_DRIVES", "C=" + drives.Host('C')},
                            {"VPK_HOME", home},
                            {"TMP", drives.Host('C')},
                            {"VPK_KITTY_KEYS", "0"},
                            {"PATH", "/usr/bin:/bin"}},
                           "stty -a; sleep 5"));  // the pane stays open to be asked
    ASSERT_TRUE(PassAboutBox(tmux)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    tmux.SendKeys({"M-F10"});
    // The title on the screen shows that the child is running, so the /proc lookups below can find
    // it.
    ASSERT_TRUE(tmux.WaitForText("VorlaPeak - Configuration", 8000)) << tmux.CaptureText();

    // pane_pid is the process tmux started in the pane; stoi stops at the newline that ends the
    // answer.
    const pid_t shell = std::stoi(tmux.Tmux({"display", "-p", "-t", "vpk", "#{pane_pid}"}));
    const std::vector<pid_t> shellChildren = ChildrenOf(shell);
    // Exactly one child is required, so that the signal sent below cannot reach some other
    // process.
    ASSERT_EQ(shellChildren.size(), 1u);
    const pid_t vpk = shellChildren[0];
    const std::vector<pid_t> vpkChildren = ChildrenOf(vpk);
    ASSERT_EQ(vpkChildren.size(), 1u);
    const pid_t config = vpkChildren[0];

    // Only vpk's PID is signalled; this call sends nothing to the configuration program, whose end
    // is checked separately.
    ASSERT_EQ(kill(vpk, sig), 0);
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    // The shell's form for death by a signal: SIGTERM (15) gives 143, SIGHUP (1) gives 129.
    EXPECT_EQ(tmux.ExitCode(), 128 + sig);
    // The answer is kept so that a child left running is first reported and then killed, and does
    // not outlive the test. EXPECT, unlike ASSERT, lets the kill still run.
    const bool configLeft = Alive(config);
    EXPECT_FALSE(configLeft) << "vpk_cfg was left running";
    if (configLeft) kill(config, SIGKILL);
    // The main screen, the cursor shown, cooked mode with echo.
    ASSERT_TRUE(tmux.WaitForText("icanon", 3000)) << tmux.CaptureText();
    std::string state = tmux.Tmux({"display", "-p", "-t", "vpk", "#{alternate_on} #{cursor_flag}"});
    EXPECT_EQ(state, "0 1\n");
    std::string screen = tmux.CaptureText();
    EXPECT_NE(screen.find(" icanon"), std::string::npos);
    EXPECT_NE(screen.find(" echo "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(TermAndHangUp, VpkSignals, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Gives the tests readable suffixes, Term and HangUp, in place of
                             // index numbers.
                             return std::string(info.param == SIGTERM ? "Term" : "HangUp");
                         });

// One case: the suffix of the test's name, the signal to send, and the exit code and screen text
// expected from it.
struct SentFault {
    const char* name;
    int signal;
    // Not 128 + signal as in VpkSignals: SIGSEGV (11) would give 139 there, but 5 is expected
    // here.
    int exitCode;
    const char* message;
};

class VpkFaults : public ::testing::TestWithParam<SentFault> {
  protected:
    TempDrives drives{"C"};
    std::string home = drives.Root() + "/home";
    TmuxSession tmux{80, 25};
};

TEST_P(VpkFaults, TheDiagnosticTheCodeAndTheShellsTerminalModes) {
    const SentFault& fault = GetParam();
    drives.MakeDir('C', "WORK");
    ASSERT_TRUE(tmux.Start({BinPath("vpk")},
                           {{"VPK_DRIVES", "C=" + drives.Host('C')},
                            {"VPK_HOME", home},
                            {"TMP", drives.Host('C')},
                            {"PATH", "/usr/bin:/bin"}},
                           "stty -a; sleep 5"));
    ASSERT_TRUE(PassAboutBox(tmux)) << tmux.CaptureText();
    ASSERT_TRUE(tmux.WaitForText("DIR", 8000)) << tmux.CaptureText();
    const pid_t shell = std::stoi(tmux.Tmux({"display", "-p", "-t", "vpk", "#{pane_pid}"}));
    const std::vector<pid_t> shellChildren = ChildrenOf(shell);
    ASSERT_EQ(shellChildren.size(), 1u);
    // The signal comes from kill and not from a faulting instruction; the expected messages carry
    // zero addresses.
    ASSERT_EQ(kill(shellChildren[0], fault.signal), 0);
    ASSERT_TRUE(tmux.WaitForExit(8000)) << tmux.CaptureText();
    EXPECT_EQ(tmux.ExitCode(), fault.exitCode);
    // stty runs after vpk has ended, so once its output shows, one capture can hold both the
    // diagnostic and the modes.
    ASSERT_TRUE(tmux.WaitForText("icanon", 3000)) << tmux.CaptureText();
    const std::string screen = tmux.CaptureText();
    EXPECT_NE(screen.find(fault.message), std::string::npos) << screen;
    EXPECT_NE(screen.find("VorlaPeak version [1.80] - please contact: the VorlaPeak project"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find(" icanon"), std::string::npos);
    EXPECT_NE(screen.find(" echo "), std::string::npos);
    // This search would also match "-isig", the form for a mode that is off; the next check rules
    // that out.
    EXPECT_NE(screen.find("isig"), std::string::npos);
    EXPECT_EQ(screen.find("-isig"), std::string::npos) << screen;
    std::string state = tmux.Tmux({"display", "-p", "-t", "vpk", "#{alternate_on} #{cursor_flag}"});
    EXPECT_EQ(state, "0 1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, VpkFaults,
    ::testing::Values(SentFault{"Segv", SIGSEGV, 5,
                                "Access violation at [00000000] : Type [0] : Address [00000000]"},
                      SentFault{"Fpe", SIGFPE, 155, "Divide by zero at [00000000]"}),
    [](const ::testing::TestParamInfo<SentFault>& info) { return std::string(info.param.name); });

}  // namespace
