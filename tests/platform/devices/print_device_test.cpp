// The print devices: the spooler fed through a pipe (a stand-in `lp` on PATH, never the
// machine's printer), NUL, files, and the check that a device is not the file printed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "devices_support.h"
#include "platform/print_device.h"
#include "support/temp_drive.h"

namespace {

class PrintDeviceTest : public ::testing::Test {
  protected:
    TempDrives drives{"CD"};
    // A PATH holding only the stand-in spoolers the test makes.
    std::string bin = drives.Root() + "/bin";
    ScopedEnv path{"PATH", bin};

    // A stand-in spooler that keeps its standard input (and says so on standard output, as a
    // real one does, which must not reach the screen).
    std::string MakeSpooler(const std::string& name, const std::string& record) {
        WriteHostScript(bin + "/" + name, "echo 'request id is P-1'\ncat > '" + record + "'\n");
        return bin + "/" + name;
    }
};

TEST_F(PrintDeviceTest, NamesOfTheSpoolerAndNulInAnyCaseElseFiles) {
    struct Case {
        const char* name;
        PrintDeviceKind kind;
    };
    const Case cases[] = {
        {"PRN", PrintDeviceKind::kSpooler},   {"prn:", PrintDeviceKind::kSpooler},
        {"LPT1", PrintDeviceKind::kSpooler},  {"lpt9:", PrintDeviceKind::kSpooler},
        {"LPT0", PrintDeviceKind::kFile},     {"LPT10", PrintDeviceKind::kFile},
        {"NUL", PrintDeviceKind::kNull},      {"nul:", PrintDeviceKind::kNull},
        {"PRN.TXT", PrintDeviceKind::kFile},  {"C:\\OUT.TXT", PrintDeviceKind::kFile},
        {"/tmp/prn", PrintDeviceKind::kFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintDeviceKindOf(c.name), c.kind);
    }
}

TEST_F(PrintDeviceTest, TheSpoolerReceivesTheBytesThroughItsPipe) {
    const std::string record = drives.Root() + "/job";
    EXPECT_EQ(FindSpoolerProgram(), "");
    // lpr serves when there is no lp; lp is taken first when both are there.
    for (const char* name : {"lpr", "lp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FindSpoolerProgram(), MakeSpooler(name, record + name));
        PrintDevice device;
        ASSERT_EQ(device.Open("LPT1:"), kNoError);
        EXPECT_EQ(device.Write(std::string("one\r\ntwo\x0C", 9)), kNoError);
        EXPECT_EQ(device.Close(), kNoError);
        EXPECT_EQ(ReadHostFile(record + name), std::string("one\r\ntwo\x0C", 9));
    }
}

TEST_F(PrintDeviceTest, AMissingOrFailingSpoolerIsAnError) {
    PrintDevice device;
    EXPECT_NE(device.Open("PRN"), kNoError);
    EXPECT_FALSE(device.IsOpen());

    WriteHostScript(bin + "/lp", "cat > /dev/null\nexit 1\n");
    ASSERT_EQ(device.Open("PRN"), kNoError);
    EXPECT_EQ(device.Write("text"), kNoError);
    EXPECT_EQ(device.Close(), kErrBadUnit);

    // A spooler gone before it read a byte: the write fails instead of ending this process.
    WriteHostScript(bin + "/lp", "exit 0\n");
    ASSERT_EQ(device.Open("PRN"), kNoError);
    usleep(100 * 1000);
    EXPECT_NE(device.Write(std::string(1 << 20, 'x')), kNoError);
    device.Close();
}

TEST_F(PrintDeviceTest, FilesAreCreatedOrEmptiedAndNulKeepsNothing) {
    drives.MakeFile('D', "OUT.TXT", "an older and much longer text");
    for (const std::string& name : {std::string("D:\\OUT.TXT"), drives.Host('D', "NEW.TXT")}) {
        SCOPED_TRACE(name);
        PrintDevice device;
        ASSERT_EQ(device.Open(name), kNoError);
        EXPECT_EQ(device.Write("new"), kNoError);
        EXPECT_EQ(device.Close(), kNoError);
    }
    EXPECT_EQ(drives.ReadFile('D', "OUT.TXT"), "new");
    EXPECT_EQ(drives.ReadFile('D', "NEW.TXT"), "new");

    PrintDevice null;
    ASSERT_EQ(null.Open("nul"), kNoError);
    EXPECT_EQ(null.Write("gone"), kNoError);
    EXPECT_EQ(null.Close(), kNoError);
    EXPECT_FALSE(drives.Exists('C', "nul"));
    EXPECT_FALSE(drives.Exists('C', "NUL"));

    PrintDevice nowhere;
    EXPECT_NE(nowhere.Open("D:\\NO\\SUCH\\DIR\\OUT.TXT"), kNoError);
}

TEST_F(PrintDeviceTest, TheFileItselfIsFoundUnderEveryOtherName) {
    drives.MakeFile('C', "WORK/OUT.TXT", "text");
    drives.MakeFile('C', "WORK/OTHER.TXT", "other");
    ASSERT_EQ(link(drives.Host('C', "WORK/OUT.TXT").c_str(), drives.Host('D', "HARD.TXT").c_str()),
              0);
    ASSERT_EQ(symlink(drives.Host('C', "WORK/OUT.TXT").c_str(), drives.Host('D', "SOFT").c_str()),
              0);
    struct Case {
        std::string device;
        bool same;
    };
    const Case cases[] = {
        {"C:\\WORK\\OUT.TXT", true},
        {"c:\\work\\out.txt", true},
        {drives.Host('C', "WORK/OUT.TXT"), true},
        {"D:\\HARD.TXT", true},
        {"D:\\SOFT", true},
        {"C:\\WORK\\OTHER.TXT", false},
        {"D:\\OUT.TXT", false},  // not there yet
        {"PRN", false},
        {"NUL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(PrintDeviceIsFile(c.device, "C:\\WORK\\OUT.TXT"), c.same);
    }
}

}  // namespace
