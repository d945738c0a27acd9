#pragma once
// The colour setup screen: a miniature of the file manager's main screen painted in the
// record's colours, changed slot by slot with function keys.

#include "settings/settings_record.h"

// Normal preview mode shows the tree and directory lists, global mode a global file list.
enum class PreviewMode { kNormal, kGlobal };

// Draws the whole screen for `record` in `mode`.
void DrawColourSetup(const SettingsRecord& record, PreviewMode mode);

// Applies one key of the colour setup to the record; returns false for keys that change
// nothing there (N, G, Enter and Esc are the caller's).
bool ChangeColourSetting(SettingsRecord& record, PreviewMode mode, int key);

// Runs the screen until Enter (the colours stay in the record) or Esc (the record gets back
// the colours it had). The page under it is restored.
void RunColourSetup(SettingsRecord& record);
