/*
 * Resets the shared globals from the platform layer up to the line editor; ResetSettings leaves
 * gColours alone, so the colours need their own call.
 */
#include "screen/shared_state.h"

#include "platform/fault_injection.h"
#include "platform/fs.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

void ResetSharedProgramState() {
    FaultInjector::Reset();
    ResetConfigDir();
    ResetSettings();
    ResetColourScheme();
    ResetScreenState();
    ResetKeyboardState();
    ResetCommandBar();
    ResetErrorReport();
    ResetHistory();
    ResetLineEditor();
}
