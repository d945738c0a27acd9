// The one wiring of the file manager: every hook is set, by WireFileManager and by the
// program's start-up, except the hooks of parts still to be built, which stay empty.

#include "manager/startup/wiring.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/model.h"
#include "manager/startup/file_manager_state.h"
#include "support/vpk_session.h"

namespace {

// Every hook emptied: the state reset, and the matcher the filespec's reset installs taken
// away too.
void EmptyEveryHook() {
    ResetFileManagerState();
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
