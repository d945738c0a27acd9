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
#include "platform/virtual_terminal.h"
#include "screen/screen.h"
#include "support/temp_drive.h"

class ConfigScreenTest : public ::testing::Test {
  public:
    void SetUp() override {
        for (const char* variable : {"VPK_HOME", "PATH", "DPATH", "XPATH"}) {
            const char* value = std::getenv(variable);
            saved_.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("VPK_HOME", drives_.Host('C', "home").c_str(), 1);
        setenv("PATH", drives_.Host('C', "path").c_str(), 1);
        unsetenv("DPATH");
        unsetenv("XPATH");
        vt_ = &InstallVirtualTerminal(25);
        ResetScreenState();
        InitScreen(25);
        ResetConfigState();
    }
    void TearDown() override {
        for (const auto& [variable, value] : saved_) {
            if (value)
                setenv(variable.c_str(), value->c_str(), 1);
            else
                unsetenv(variable.c_str());
        }
    }

    // Runs the program from reading the settings file to its end; the keys must be queued.
    int Run() { return RunConfigProgram(); }
    bool SettingsFileExists() const { return drives_.Exists('C', "home/VORPAK.INI"); }
    std::string SettingsFile() const { return drives_.ReadFile('C', "home/VORPAK.INI"); }

    VirtualTerminal& vt() { return *vt_; }
    std::string Text(int row, int col, int count) const { return vt_->Text(row, col, count); }

    TempDrives drives_{"C"};
    VirtualTerminal* vt_ = nullptr;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
