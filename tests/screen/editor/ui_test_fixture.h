#pragma once
// A clean screen layer on a 25-line virtual terminal, for the tests of the editor, the
// history window, the bars and the error prompts.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/virtual_terminal.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScreenState();
        ResetKeyboardState();
        ResetColourScheme();
        ResetSettings();
        ResetHistory();
        ResetLineEditor();
        ResetCommandBar();
        ResetErrorReport();
        vt = &InstallVirtualTerminal(25);
        InitScreen(25);
        OpenKeyboard();
    }
    void TearDown() override {
        RemoveTerminal();
        ResetHistory();
        ResetKeyboardState();
    }

    void Keys(std::initializer_list<int> codes) { vt->PushKeyCodes(codes); }
    void Type(std::string_view utf8) { vt->PushText(utf8); }
    // The characters of the cells of `row` whose attribute is `attr`, in order.
    std::string CharsWithAttr(int row, uint8_t attr, int from = 0, int to = 79) const {
        std::string out;
        for (int c = from; c <= to; ++c) {
            if (vt->AttrAt(row, c) == attr) out += vt->Text(row, c, 1);
        }
        return out;
    }

    VirtualTerminal* vt = nullptr;
};
