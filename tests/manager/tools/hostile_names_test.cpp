// Nobody let in: file names that mean something to a shell reach every program run on them
// exactly as they are, as one argument each, and nothing else runs.

#include <unistd.h>

#include "manager/tools/batch_commands.h"
#include "manager/tools/execute_screen.h"
#include "manager/tools/program_run.h"
#include "manager/tools/run_command.h"
#include "screen/key_codes.h"
#include "tools_fixture.h"

namespace {

const std::string kHostileNames[] = {
    "a'b", "$(touch PWNED)", "x;y", "-rf", "new\nline", "bad\xff\xfe name", "`touch PWNED`",
};

class HostileNamesTest : public ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        for (const std::string& name : kHostileNames) drives.MakeFile('C', "WORK/" + name);
        LogWork();
        ASSERT_EQ(CurrentFileCount(), std::size(kHostileNames));
    }
    // The stand-in received the name's directory, its path and the name itself, and no
    // command smuggled in by a name ran.
    void ExpectReceived(const std::string& name, std::vector<std::string> arguments) {
        std::vector<std::string> expected = {Real(drives.Host('C', "WORK"))};
        for (std::string& a : arguments) expected.push_back(a);
        EXPECT_EQ(Recorded(), expected) << name;
        for (const std::string& dir : {drives.Host('C', "WORK"), drives.Host('C'), drives.Root()})
            EXPECT_FALSE(std::filesystem::exists(dir + "/PWNED")) << name;
        std::filesystem::remove(record);
    }
    std::string Path(const std::string& name) { return drives.Host('C', "WORK/" + name); }
};

TEST_F(HostileNamesTest, EditorAndViewerGetTheExactPath) {
    gProcess.editor = QuoteForShell(recorder);
    gProcess.viewer = QuoteForShell(recorder) + " --view";
    for (const std::string& name : kHostileNames) {
        const FileEntry& e = *CurrentFileList().entries[IndexOf(name)];
        EditEntry(e, false);
        ExpectReceived(name, {Path(name)});
        EditEntry(e, true);  // "START /WIN /C " runs it here all the same
        ExpectReceived(name, {Path(name)});
        EXPECT_TRUE(ViewWithExternalViewer(e));
        ExpectReceived(name, {"--view", Path(name)});
    }
}

TEST_F(HostileNamesTest, BatchLineExpandsToSingleWords) {
    for (const std::string& name : kHostileNames) {
        vt->PushKeyCode(kKeyCtrlBackspace);  // the field starts with the previous line
        vt->PushText(QuoteForShell(recorder) + " %1 %8 %4 %5 %7");
        vt->PushKeyCode(kKeyEnter);
        EXPECT_EQ(BatchLine(IndexOf(name)), 1);
        ExpectReceived(name, {Path(name), name, name, Path(name)});
    }
}

TEST_F(HostileNamesTest, ExecuteScreenExpandsToSingleWords) {
    for (const std::string& name : kHostileNames) {
        vt->PushText(QuoteForShell(recorder) + " %1 %8");
        vt->PushKeyCode(kKeyEnter);  // then Esc for the pause and for the prompt
        EXPECT_EQ(ExecuteCommand(IndexOf(name), false), 1);
        ExpectReceived(name, {Path(name), name});
    }
}

TEST_F(HostileNamesTest, OpenHandlerGetsTheExactPath) {
    WriteScript(config + "/txt.cmd", "exec '" + recorder + "' \"$@\"\n");
    const std::string name = "it's $(touch PWNED);x.txt";
    drives.MakeFile('C', "WORK/" + name);
    LogWork();
    EXPECT_EQ(OpenFile(IndexOf(name), false), 1);
    ExpectReceived(name, {Path(name)});
}

}  // namespace
