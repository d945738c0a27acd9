#include "settings/settings_record.h"

void LoadSettings() {
    std::string bytes;
    const bool found = ReadSettingsFile(bytes);
    gSettings = SettingsFromFile(found ? &bytes : nullptr);
}
