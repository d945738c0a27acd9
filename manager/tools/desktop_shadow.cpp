/*
 * Asks for one key on the command rows and, on Enter, builds the entry's full path and hands it to
 * the desktop code.
 */
#include "manager/tools/desktop_shadow.h"

#include <string>

#include "core/model.h"
#include "manager/fileops/path_fit.h"
#include "platform/desktop.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// The prompt text fills columns 0 to 29, so 31 leaves one blank, and 31 + 49 ends the name at
// column 80.
constexpr int kNameColumn = 31;

}  // namespace

KeyCode CreateDesktopShadow(size_t index) {
    const FileList& list = CurrentFileList();
    if (index >= list.entries.size()) return kKeyEsc;
    const FileEntry& e = *list.entries[index];
    const std::string name(e.Name());
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "Create desktop shadow to file:");
    WriteTextUtf8(gScreen.barRow1, kNameColumn, CutName(name, kShadowNameWidth),
                  gColours.hotColour);
    WritePromptText(gScreen.barRow3, 0, "Press ◄─┘ to create shadow or press Esc");
    ShowOkCancelHint();
    const KeyCode key = ReadKey(false, true);
    if (key != kKeyEnter) return key;
    std::string path = e.Owner()->FullPath();
    // A root's path is taken to end in a backslash already; other directories need one before the
    // name.
    if (!e.Owner()->IsRoot()) path += '\\';
    path += name;
    std::string linkName;
    CreateDesktopLink(path, linkName);
    return key;
}
