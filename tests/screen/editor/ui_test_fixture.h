#pragma once
// A clean screen layer on a 25-line virtual terminal, for the tests of the editor, the
// history window, the bars and the error prompts.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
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
        vt->SetOnEmpty([this](VirtualTerminal& t) { Feed(t); });
    }
    void TearDown() override {
        RemoveTerminal();
        ResetHistory();
        ResetKeyboardState();
    }

    // Keys reach the terminal one at a time, each when the one before has been read: the key
    // readers drop every waiting key when a scrolling key (Up, Down, PgUp, PgDn) is waiting.
    void Keys(std::initializer_list<int> codes) {
        for (int c : codes) feed_.push_back(Item{c, {}});
    }
    void Type(std::string_view utf8) {
        size_t pos = 0;
        while (pos < utf8.size()) {
            const size_t start = pos;
            DecodeUtf8(utf8, pos);
            feed_.push_back(Item{0, std::string(utf8.substr(start, pos - start))});
        }
    }
    // Runs `look` once, when every key given so far has been read and another is wanted; it
    // may look at the screen and give more keys (or call WhenIdle again).
    void WhenIdle(std::function<void()> look) { idle_ = std::move(look); }

    // The characters of the cells of `row` whose attribute is `attr`, in order.
    std::string CharsWithAttr(int row, uint8_t attr, int from = 0, int to = 79) const {
        std::string out;
        for (int c = from; c <= to; ++c) {
            if (vt->AttrAt(row, c) == attr) out += vt->Text(row, c, 1);
        }
        return out;
    }

    VirtualTerminal* vt = nullptr;

  private:
    struct Item {
        int code;
        std::string text;
    };
    void Feed(VirtualTerminal& t) {
        if (feed_.empty() && idle_) {
            std::function<void()> look = std::move(idle_);
            idle_ = nullptr;
            look();
        }
        if (feed_.empty()) return;  // the read gives Esc
        const Item item = feed_.front();
        feed_.pop_front();
        if (item.code != 0) {
            t.PushKeyCode(item.code);
        } else {
            t.PushText(item.text);
        }
    }

    std::deque<Item> feed_;
    std::function<void()> idle_;
};
