#pragma once
// The viewer on a 25-line virtual terminal over files on a temporary drive C:. A run is a list
// of steps: whenever the viewer waits for a key and none is scripted, the next step looks at
// the screen and gives the next keys; Esc follows the last one. Links vpk_startup (the state
// reset).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "manager/startup/file_manager_state.h"
#include "manager/startup/wiring.h"
#include "manager/viewer/viewer.h"
#include "platform/linux/mapped_file.h"
#include "platform/virtual_terminal.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"
#include "support/temp_drive.h"

struct ViewStep {
    std::function<void(VirtualTerminal&)> check = {};
    std::vector<int> keys = {};
    std::string text = {};  // typed before the keys
};

class ViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFileManagerState();
        WireFileManager();
        vt = &InstallVirtualTerminal(25);
        InitScreen(25);
        OpenKeyboard();
    }
    void TearDown() override {
        vt->SetOnEmpty(nullptr);
        ResetFileManagerState();
    }

    // Runs the viewer on the request; every step must have run.
    int Run(ViewRequest request, std::vector<ViewStep> steps) {
        size_t next = 0;
        vt->SetOnEmpty([&](VirtualTerminal& t) {
            if (next >= steps.size()) return;
            ViewStep& step = steps[next++];
            if (step.check) step.check(t);
            t.PushText(step.text);
            for (int key : step.keys) t.PushKeyCode(key);
        });
        const int result = ViewFile(request);
        EXPECT_EQ(next, steps.size()) << "the viewer left early\n" << vt->Dump();
        vt->SetOnEmpty(nullptr);
        return result;
    }
    int View(const std::string& name, std::vector<ViewStep> steps) {
        ViewRequest request;
        request.path = "C:\\" + name;
        return Run(request, std::move(steps));
    }

    // Screen text with trailing blanks cut.
    static std::string Row(VirtualTerminal& t, int row) {
        std::string text = t.RowText(row);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    static std::string Glyph(uint8_t cp437) {
        std::string out;
        AppendUtf8(out, Cp437ToUnicode(cp437));
        return out;
    }
    static std::string Repeat(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }
    // Numbered lines "line 1" ... "line n", each ending in LF.
    static std::string Lines(int n, const std::string& prefix = "line ") {
        std::string text;
        for (int i = 1; i <= n; ++i) text += prefix + std::to_string(i) + "\n";
        return text;
    }

    TempDrives drives{"C"};
    VirtualTerminal* vt = nullptr;
};

constexpr int kFirstTextRow = 2;
constexpr int kLastTextRow = 20;
constexpr int kPositionRow = 21;
