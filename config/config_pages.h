#pragma once
// The two configuration pages of vpk_cfg and their key loop.

#include "settings/settings_record.h"

// Exit codes of the program.
constexpr int kConfigExitSaved = 13;
constexpr int kConfigExitQuit = 27;

// Colours of the pages: frame and text, and titles, item keys and key names.
constexpr uint8_t kConfigTextColour = 0x17;
constexpr uint8_t kConfigBrightColour = 0x1F;

struct ConfigState {
    SettingsRecord record = DefaultSettingsRecord();  // the settings being edited
    int page = 1;                                     // 1 or 2
};

extern ConfigState gConfig;
void ResetConfigState();

// Draws a page with the values of gConfig.record.
void DrawConfigPage(int page);
void DrawConfigValues(int page);

// Shows the pages from page 1 until Enter or Esc. Enter writes gConfig.record to the settings
// file and gives kConfigExitSaved; when the file cannot be written the error and the file's
// name are shown until a key is pressed, and the result is kConfigExitQuit (nothing saved).
// Esc writes nothing and gives kConfigExitQuit.
int RunConfigPages();

// The whole program once the screen is set up: reads the settings file into gConfig and runs
// the pages.
int RunConfigProgram();
