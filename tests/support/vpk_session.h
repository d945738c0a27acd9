#pragma once
// The whole file manager in-process on the virtual terminal, on temporary drives C: and D:
// (VPK_DRIVES, VPK_HOME and TMP point into them). A session is a list of steps: whenever the
// program waits for a key and none is scripted, the next step looks at the screen and gives
// the next keys. Header only: tests that use it link vpk_startup.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/logging.h"
#include "core/tree.h"
#include "manager/startup/file_manager_state.h"
#include "manager/startup/startup.h"
#include "platform/virtual_terminal.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"
#include "support/temp_drive.h"

struct SessionStep {
    std::function<void(VirtualTerminal&)> check;
    std::vector<int> keys;
};

class VpkSessionTest : public ::testing::Test {
  protected:
    TempDrives drives{"CD"};
    std::string home = drives.Root() + "/home";
    VirtualTerminal* vt = nullptr;

    void SetUp() override {
        std::string table = "C=" + drives.Host('C') + ";D=" + drives.Host('D');
        setenv("VPK_DRIVES", table.c_str(), 1);
        setenv("VPK_HOME", home.c_str(), 1);
        setenv("TMP", drives.Host('C').c_str(), 1);
        ResetFileManagerState();
        vt = &InstallVirtualTerminal(25);
        // The shipped archiver definitions, found in the configuration directory (the test
        // program's own directory has none beside it).
        std::ifstream defs(std::string(VPK_SOURCE_TREE) + "/share/ARCHIVER.BB2", std::ios::binary);
        std::ostringstream text;
        text << defs.rdbuf();
        drives.MakeFile('C', "../home/ARCHIVER.BB2", text.str());
    }

    void TearDown() override {
        ResetFileManagerState();
        unsetenv("VPK_DRIVES");
        unsetenv("VPK_HOME");
        unsetenv("TMP");
    }

    // Runs vpk with the words; returns its exit code. Every step must have run. The About box
    // of the start-up is checked and closed before the first step.
    int Run(const std::vector<std::string>& words, std::vector<SessionStep> steps) {
        steps.insert(steps.begin(),
                     SessionStep{[](VirtualTerminal& t) {
                                     const int row = t.Lines() / 2 - 5;
                                     EXPECT_EQ(t.Text(row, 28, 19), "VorlaPeak - Version")
                                         << t.Dump();
                                 },
                                 {' '}});
        size_t next = 0;
        vt->SetOnEmpty([&](VirtualTerminal& t) {
            if (next >= steps.size()) return;
            SessionStep& step = steps[next++];
            if (step.check) step.check(t);
            for (int key : step.keys) t.PushKeyCode(key);
        });
        int code = RunFileManager("vpk", words);
        EXPECT_EQ(next, steps.size()) << "the session ended early\n" << vt->Dump();
        return code;
    }
};
