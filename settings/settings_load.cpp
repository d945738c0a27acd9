/*
 * Loads the settings into gSettings and copies the colours to gColours; LoadColourRules must come
 * after it, because rules build on hotColour.
 */
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

void LoadSettings() {
    std::string bytes;
    const bool found = ReadSettingsFile(bytes);
    gSettings = SettingsFromFile(found ? &bytes : nullptr);
    const SettingsColours& c = gSettings.colours;
    SetColourSlots(c.frames, c.normal, c.global, c.bar, c.inactive, c.tags, c.globalTags);
    gColours.wholeNameTags = gSettings.wholeNameTags;
}
