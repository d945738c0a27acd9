// The process fault handler and the support line: real faults raised in child processes, on
// the main thread, on the clock thread, and with the real terminal in raw mode on a pty.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "manager/process/clock_thread.h"
#include "manager/process/fatal_stop.h"
#include "platform/terminal.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/child_process.h"
#include "support/file_manager_test.h"
#include "support/temp_drive.h"

namespace {

// The literals join into a single line with one line end, so the tests can compare it exactly with
// the end of a child's output.
const std::string kSupportLine =
    "VorlaPeak version [1.80] - please contact: the VorlaPeak project, with VPK.LOG when one "
    "was written\n";

// Volatile makes the compiler read the zero at run time. With a plain constant it could fold the
// division or drop it as undefined.
volatile int gZero = 0;
volatile int gSeven = 7;
volatile int gSink = 0;

// The faults themselves, not the sanitizer's report of them.
__attribute__((no_sanitize("undefined"))) void DivideByZero() {
    gSink = gSeven / gZero;
}

// The null address is also taken from gZero at run time, so the write is really carried out and
// not optimised away.
__attribute__((no_sanitize("undefined"))) void WriteThroughNull() {
    *static_cast<volatile int*>(reinterpret_cast<void*>(uintptr_t(gZero))) = 1;
}

// A read from a page of a mapping that lies beyond the end of its file.
void ReadBeyondMappedFile() {
    // Mapping 4096 bytes of an empty file succeeds, but no part of the file stands behind the
    // page. The fault comes with the read, as SIGBUS instead of SIGSEGV.
    TempDrives drives("C");
    drives.MakeFile('C', "empty");
    FILE* file = std::fopen(drives.Host('C', "empty").c_str(), "r");
    void* map = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fileno(file), 0);
    gSink = *static_cast<volatile char*>(map);
}

// Keeps a child's calling thread alive, so the process ends through the fault handler and not by
// returning.
void Forever() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

using FaultHandlerTest = FileManagerTest;

// Addresses are padded to at least eight hex digits and not cut when longer: 0x401a2c gives
// 00401a2c, while 0x7f00123456ab keeps its twelve. The second report leaves its kind unset, so
// this also fixes access violation as the default.
TEST_F(FaultHandlerTest, MessagesOfTheTwoFaults) {
    FaultReport divide;
    divide.kind = FaultKind::kDivideByZero;
    divide.instruction = 0x401a2c;
    EXPECT_EQ(FaultMessage(divide).View(), "Divide by zero at [00401a2c]\n");
    FaultReport access;
    access.instruction = 0x7f00123456ab;
    access.access = kAccessWrite;
    access.address = 0;
    EXPECT_EQ(FaultMessage(access).View(),
              "Access violation at [7f00123456ab] : Type [2] : Address [00000000]\n");
}

struct RaisedFault {
    const char* name;
    // Called in the child process only, since it does not return.
    void (*raise)();
    int exitCode;
    const char* messageStart;
    const char* messageRest;  // expected after the faulting instruction's address
};

class RaisedFaultTest : public FileManagerTest,
                        public ::testing::WithParamInterface<RaisedFault> {};

// The output is checked in pieces because the instruction's address changes with the build and the
// load address. What precedes it, what follows it and the support line are fixed.
TEST_P(RaisedFaultTest, EndsWithTheMessageTheSupportLineAndItsCode) {
    const RaisedFault& fault = GetParam();
    ChildOutcome child = RunInChild([&] {
        InstallFaultHandler();
        fault.raise();
    });
    EXPECT_EQ(child.exitCode, fault.exitCode) << child.output;
    const std::string start = fault.messageStart;
    // An assertion, because the address is cut out at an offset that means nothing if the start is
    // different.
    ASSERT_EQ(child.output.substr(0, start.size()), start) << child.output;
    // The faulting instruction is known: a real address, not zeros.
    const std::string address =
        child.output.substr(start.size(), child.output.find(']') - start.size());
    // Eight digits is the padded minimum, so the next check is what rules out an address of zero.
    EXPECT_GE(address.size(), 8u) << child.output;
    EXPECT_NE(address.find_first_not_of('0'), std::string::npos) << child.output;
    EXPECT_NE(child.output.find(fault.messageRest), std::string::npos) << child.output;
    // The message is one line, so everything after its line end must be exactly the support line,
    // with nothing added.
    const size_t line = child.output.find('\n') + 1;
    EXPECT_EQ(child.output.substr(line), kSupportLine);
}

// Type 2 is a write and type 1 a read. The mapping's address is chosen by the system, so that
// case's expected text stops at the opening bracket.
INSTANTIATE_TEST_SUITE_P(
    Faults, RaisedFaultTest,
    ::testing::Values(RaisedFault{"DivideByZero", DivideByZero, 155, "Divide by zero at [", "]\n"},
                      RaisedFault{"NullWrite", WriteThroughNull, 5, "Access violation at [",
                                  "] : Type [2] : Address [00000000]\n"},
                      RaisedFault{"ReadBeyondMappedFile", ReadBeyondMappedFile, 5,
                                  "Access violation at [", "] : Type [1] : Address ["}),
    [](const ::testing::TestParamInfo<RaisedFault>& info) { return info.param.name; });

TEST_F(FaultHandlerTest, ACrashOnTheClockThreadIsHandledTheSameWay) {
    ChildOutcome child = RunInChild([] {
        InstallFaultHandler();
        // The clock hook itself faults, on the clock's thread, while the main thread just sleeps
        // in Forever. The exit code can therefore only come from the handler running on the other
        // thread.
        SetClockHooks({WriteThroughNull, nullptr});
        ClockThreadControl(kClockThreadRun);
        Forever();
    });
    EXPECT_EQ(child.exitCode, 5) << child.output;
    EXPECT_EQ(child.output.rfind("Access violation at [", 0), 0u) << child.output;
    EXPECT_NE(child.output.find("] : Type [2] : Address [00000000]\n" + kSupportLine),
              std::string::npos)
        << child.output;
}

TEST_F(FaultHandlerTest, ASignalSentFromOutsideHasNoAddresses) {
    ChildOutcome child = RunInChild([] {
        InstallFaultHandler();
        // A signal sent with kill carries no faulting address and no kind of access, so the
        // handler must report zeros and not whatever the registers hold.
        kill(getpid(), SIGSEGV);
        Forever();
    });
    EXPECT_EQ(child.exitCode, 5);
    EXPECT_EQ(child.output,
              "Access violation at [00000000] : Type [0] : Address [00000000]\n" + kSupportLine);
}

// When the stack is used up, a handler can run only on a separate signal stack; on the exhausted
// one the process would die without a message.
TEST_F(FaultHandlerTest, StackOverflowIsReported) {
    ChildOutcome child = RunInChild([] {
        InstallFaultHandler();
        struct Recurse {
            static int Deeper(int n) {
                // Not true in practice, but it gives the recursion an end the compiler cannot rule
                // out.
                if (gZero == 1) return n;
                // Each call takes at least 4096 bytes, so the stack fills quickly. Reading pad[0]
                // after the inner call returns keeps the call from being turned into a loop.
                volatile char pad[4096];
                pad[0] = static_cast<char>(n);
                return Deeper(n + 1) + pad[0];
            }
        };
        gSink = Recurse::Deeper(0);
    });
    EXPECT_EQ(child.exitCode, 5) << child.output;
    EXPECT_EQ(child.output.rfind("Access violation at [", 0), 0u) << child.output;
}

TEST_F(FaultHandlerTest, TheRealTerminalIsGivenBackAndTheClockWritesNothingAfter) {
    ChildOutcome child = RunInChildOnPty([] {
        setenv("VPK_KITTY_KEYS", "0", 1);
        InstallFaultHandler();
        RemoveTerminal();
        InitScreen(25);
        OpenKeyboard();
        WriteText(3, 0, "raw mode", 0x1E);
        // The clock draws all the time while the fault is reported.
        SetClockHooks({nullptr, [] { WriteText(0, 70, "12:00:00", 0x1F); }});
        ClockThreadControl(kClockThreadRun);
        // Gives the clock thread time to start drawing, so the fault arrives while another thread
        // is writing to the terminal.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        WriteThroughNull();
    });
    EXPECT_EQ(child.exitCode, 5) << child.output;
    // Raw mode clears these flags, so finding them set shows that the handler restored the
    // terminal before the process ended.
    EXPECT_TRUE(child.modes.c_lflag & ICANON);
    EXPECT_TRUE(child.modes.c_lflag & ECHO);
    EXPECT_TRUE(child.modes.c_lflag & ISIG);
    // The alternate screen was left before the message, and nothing came after it.
    const size_t leave = child.output.rfind("\x1b[?1049l");
    // The last switch away from the alternate screen is compared with the first occurrence of the
    // message, so a later switch could not hide behind an earlier one.
    const size_t message = child.output.find("Access violation at [");
    ASSERT_NE(leave, std::string::npos);
    ASSERT_NE(message, std::string::npos) << child.output;
    EXPECT_LT(leave, message);
    // Drawing starts with escape sequences, so one after the message would mean that the clock was
    // still writing.
    EXPECT_EQ(child.output.find('\x1b', message), std::string::npos);
    // The pty turns line ends into CR LF.
    EXPECT_NE(child.output.find("please contact: "), std::string::npos);
}

// An exit status keeps only its low eight bits, so -1 reaches the parent as 255. The clock thread
// is running at the time and must not hold up the exit.
TEST_F(FaultHandlerTest, TheSupportLineFollowsAFatalCheckAndMinusOneIs255) {
    ChildOutcome child = RunInChild([] {
        ClockThreadControl(kClockThreadRun);
        // The text brings its own line end, since the support line is put directly behind it.
        ShowSupportLineAndExit("Exception in module: .\\vpk at line: 7\n", kExitFatal);
    });
    EXPECT_EQ(child.exitCode, 255);
    EXPECT_EQ(child.output, "Exception in module: .\\vpk at line: 7\n" + kSupportLine);
}

}  // namespace
