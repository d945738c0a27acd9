// The one wiring of the file manager: every hook is set, by WireFileManager and by the
// program's start-up, except the hooks of parts still to be built, which stay empty.

#include "manager/startup/wiring.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/file_list.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/dirwin/tree_window.h"
#include "manager/fileloop/file_loop.h"
#include "manager/filewin/file_window.h"
#include "manager/process/clock_thread.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "support/vpk_session.h"

namespace {

// Every hook emptied, as each state's reset leaves it.
void EmptyEveryHook() {
    ResetLogging();
    ResetFileLists();
    ResetKeyboardState();
    ResetLineEditor();
    ResetStatsPanel();
    ResetTreeWindow();
    ResetFileWindow();
    ResetFileLoop();
    SetClockHooks({});
    SetDeviceErrorHook(nullptr);
    gTree.matcher = nullptr;
}

void ExpectWired() {
    for (const HookSlot& hook : FileManagerHooks()) {
        EXPECT_EQ(hook.set, !hook.notBuiltYet)
            << hook.name
            << (hook.notBuiltYet ? " is set: its part is built, so its row is no longer "
                                   "marked not built yet"
                                 : " is left empty");
    }
}

TEST(Wiring, WiringSetsEveryHookButThoseOfPartsNotBuiltYet) {
    EmptyEveryHook();
    std::set<std::string> names;
    for (const HookSlot& hook : FileManagerHooks()) {
        EXPECT_FALSE(hook.set) << hook.name << " is not the hook its reset empties";
        EXPECT_TRUE(names.insert(hook.name).second) << hook.name << " is listed twice";
    }
    WireFileManager();
    ExpectWired();
    EmptyEveryHook();
}

class StartUpWiringTest : public VpkSessionTest {};

TEST_F(StartUpWiringTest, TheProgramRunsWired) {
    EmptyEveryHook();
    bool checked = false;
    Run({}, {{[&](VirtualTerminal&) {
                  ExpectWired();
                  checked = true;
              },
              {'q'}}});
    EXPECT_TRUE(checked);
    EmptyEveryHook();
}

}  // namespace
