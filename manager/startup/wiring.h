#pragma once
// The one place where the parts of the file manager are connected. A lower layer that must
// call a higher one (the logging engine in core drawing on the screen, the tree window drawing
// the small file window, the file loop asking the directory window's log prompt) does it
// through a hook, and every such hook is set by WireFileManager: at start-up, and in every
// test fixture that runs file-manager code.

#include <vector>

// Points every hook at its part. The states' resets empty the hooks: wire after resetting.
void WireFileManager();

// One hook: its name as the code spells it, whether it is set, and whether the part it calls
// is still to be built (such a hook stays empty until that part wires it).
struct HookSlot {
    const char* name;
    bool set;
    bool notBuiltYet;
};
// Every hook of the file manager, as it stands now.
std::vector<HookSlot> FileManagerHooks();
