/*
 * Rebuilds the whole display after the line count or the configuration changed. Both commands
 * first settle the line count and hide the cursor, then leave the drawing to one shared routine.
 * That routine works from the new frame inward, since the tree window's size is known only once
 * the frame is drawn.
 */
#include "manager/dirloop/video_mode.h"

#include <algorithm>

#include "core/tree.h"
#include "manager/dirloop/directory_loop.h"
#include "manager/dirwin/stats_panel.h"
#include "manager/filewin/file_list_settings.h"
#include "manager/filewin/filespec_prompt.h"
#include "manager/process/apply_settings.h"
#include "manager/process/config_program.h"
#include "manager/process/process_globals.h"
#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

void RedrawEverything(TreePosition& pos) {
    DrawMainFrame(false, true);
    TakeTreeWindowRows();
    // A smaller window: the rows that no longer fit move into the scroll offset.
    const int lastRow = gTreeWindow.layout.lastHighlightRow;
    // With top 10, row 30 and a last row of 20, both become 20: the sum stays 40, so the bar keeps
    // its directory.
    if (pos.row > lastRow) {
        pos.top += pos.row - lastRow;
        pos.row = lastRow;
    }
    BuildTreeLines();
    ResyncTreePosition(pos);
    DrawTreeLines(pos.top);
    if (gPanes.split) {
        // Panes are numbered 0 and 1. The other one is drawn from its own scroll offset, and only
        // if it has a drive.
        const int other = 1 - gPanes.current;
        if (gPanes.pane[other].disk) {
            BuildPaneTreeLines(other, gPanes.pane[other].disk);
            DrawPaneTreeLines(other, gPanes.pane[other].treeTop);
        }
    }
    DrawStatsPanel();
    TakeDirectoryUnderBar(pos);
    DrawCommandBar(gKeyboard.ModifierLatch, true);
}

void CycleVideoMode(TreePosition& pos) {
    static const int kCounts[] = {25, 34, 43, 50, 60};
    int index = 0;
    while (index < 5 && kCounts[index] != gScreen.lineCount) ++index;
    // The next count the terminal can show; past the largest that fits, back to 25.
    for (int step = 1; step <= 5; ++step) {
        // From 50 lines it tries 60, then 25. A count not in the table leaves index at 5, so the
        // first try is 34.
        int wanted = kCounts[(index + step) % 5];
        SetScreenLines(wanted);
        if (gScreen.lineCount == wanted) break;
    }
    // Takes the count really reached, which need not be the last one wanted.
    gProcess.screenLines = static_cast<uint16_t>(gScreen.lineCount);
    SetCursorShape(kCursorHidden);
    RedrawEverything(pos);
}

void RunConfigurationFromTree(TreePosition& pos) {
    if (RunConfigProgram() == kConfigSaved) {
        // The saved settings win over the command line's /E and /V.
        gProcess.editor.clear();
        gProcess.viewer.clear();
        LoadSettings();
        ApplySettings();
        TakeFileListSettings();
        TakeFilespecSettings();
    }
    // From here on the steps run even if nothing was saved. The panes hold copies of the colour
    // and window setting, so these are renewed too.
    LoadColourRules();
    for (PaneState& pane : gPanes.pane) {
        pane.colour = gColours.hotColour;
        pane.smallWindow = gSettings.smallFileWindowSelectable;
    }
    SetScreenLines(gProcess.screenLines);
    SetCursorShape(kCursorHidden);
    RedrawEverything(pos);
}
