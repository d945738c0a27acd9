#pragma once
// The configuration program on the virtual terminal, with its settings file in a temporary
// configuration directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config_pages.h"
#include "config/config_program_state.h"
#include "platform/virtual_terminal.h"
#include "screen/screen.h"
#include "support/settings_files.h"
#include "support/temp_drive.h"

class ConfigScreenTest : public ::testing::Test {
  public:
    void SetUp() override {
        ResetConfigProgramState();
        searchPath_.emplace(drives_);
        vt_ = &InstallVirtualTerminal(25);
        InitScreen(25);
    }
    void TearDown() override {
        searchPath_.reset();
        ResetConfigProgramState();
    }

    // Runs the program from reading the settings file to its end; the keys must be queued.
    int Run() { return RunConfigProgram(); }
    bool SettingsFileExists() const { return drives_.Exists('C', "home/VORPAK.INI"); }
    std::string SettingsFile() const { return drives_.ReadFile('C', "home/VORPAK.INI"); }

    VirtualTerminal& vt() { return *vt_; }
    std::string Text(int row, int col, int count) const { return vt_->Text(row, col, count); }

    TempDrives drives_{"C"};
    VirtualTerminal* vt_ = nullptr;
    std::optional<SettingsSearchPath> searchPath_;
};
