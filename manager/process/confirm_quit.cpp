/*
 * Puts the question over the three bottom rows and takes a single key as the answer: any key other
 * than the two accepted, Enter and Esc included, means stay.
 */
#include "manager/process/confirm_quit.h"

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

bool ConfirmQuit() {
    if (!gSettings.confirmQuit) return true;
    const int first = gScreen.barRow1;
    SavedScreen saved = SaveRows(first, 3);
    ClearBox(first, 0, gScreen.barRow3, kScreenColumns - 1, gColours.normalColour);
    WriteText(first, 0, "QUIT", gColours.normalColour);
    WriteText(gScreen.barRow2, 0, "Are you sure you wish to exit?", gColours.normalColour);
    KeyCode key = ReadKey(false, true);
    RestoreRows(std::move(saved), first, 3);
    return key == 'Y' || key == 'Q';
}
