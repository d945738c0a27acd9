#pragma once
// The edit box of the editor and viewer items: a 50-character field over rows 19-22.

#include "settings/settings_record.h"

constexpr int kEditBoxFieldWidth = static_cast<int>(kSettingsProgramMaxTyped);
constexpr uint8_t kEditBoxColour = 0x1F;
constexpr uint8_t kEditFieldColour = 0x3F;

// Edits the editor (itemKey '1') or viewer ('2') field of the record. Enter and F2 take the
// text without trailing blanks; Esc keeps the old value. The rows under the box come back
// afterwards.
void EditProgramBox(SettingsRecord& record, char itemKey);
