/*
 * Copies the settings record into the globals that the process, the tree, the screen, the logging
 * and the panes read directly, so a changed setting reaches them only through a call to
 * ApplySettings. The colours and gProcess.kavroKeys are copied from other globals and must be set
 * before the call.
 */
#include "manager/process/apply_settings.h"

#include "core/logging.h"
#include "core/model.h"
#include "manager/process/process_globals.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

void ApplySettings() {
    gProcess.screenLines = gSettings.screenLines;
    // An editor or viewer already set in gProcess wins; the setting only fills an empty one.
    if (gProcess.editor.empty()) gProcess.editor = gSettings.editor;
    if (gProcess.viewer.empty()) gProcess.viewer = gSettings.viewer;
    gTree.highlightBarRow = static_cast<uint32_t>(gSettings.highlightBarRow);
    gScreen.dateFormat = gSettings.dateFormat;
    gScreen.twelveHourClock = gSettings.twelveHourClock;
    gScreen.scrollTrack = gSettings.scrollBarChars[0];
    gScreen.scrollTop = gSettings.scrollBarChars[1];
    gScreen.scrollMiddle = gSettings.scrollBarChars[2];
    gScreen.scrollBottom = gSettings.scrollBarChars[3];
    gLogSettings.logMethod = gSettings.logMethod;
    gLogSettings.hideSystemHidden = gSettings.hideSystemHiddenDirs;
    gLogSettings.logFilesInRoot = gSettings.logFilesInRoot;
    gLogSettings.kavroKeys = gProcess.kavroKeys;
    // A row of 0 leaves the highlight bar unfixed; from 1 on it is fixed.
    gLogSettings.fixedHighlightBar = gSettings.highlightBarRow > 0;
    for (PaneState& pane : gPanes.pane) {
        pane.colour = gColours.hotColour;
        pane.smallWindow = gSettings.smallFileWindowSelectable;
    }
}
