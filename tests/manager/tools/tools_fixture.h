#pragma once
// A logged temporary drive C: (C:\WORK holds the test's files), a configuration directory of
// its own, the virtual screen, and a stand-in program that records what it was given: its
// working directory and each argument, NUL-separated, into a file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/process/process_globals.h"
#include "manager/startup/file_manager_state.h"
#include "manager/startup/wiring.h"
#include "platform/fs.h"
#include "platform/virtual_terminal.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/temp_drive.h"

class ToolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFileManagerState();
        WireFileManager();
        vt = &InstallVirtualTerminal(25);
        InitScreen(25);
        OpenKeyboard();
        config = drives.Root() + "/config";
        std::filesystem::create_directories(config);
        setenv("VPK_HOME", config.c_str(), 1);
        ResetConfigDir();
        record = drives.Root() + "/record.out";
        recorder = drives.Root() + "/bin/recorder";
        WriteScript(recorder, "printf '%s\\0' \"$(pwd -P)\" \"$@\" > '" + record + "'\n");
        drives.MakeDir('C', "WORK");
    }
    void TearDown() override {
        ResetFileManagerState();
        unsetenv("VPK_HOME");
        RemoveTerminal();
    }

    static void WriteScript(const std::string& path, const std::string& body) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "#!/bin/sh\n" << body;
        chmod(path.c_str(), 0755);
    }

    // Logs C: and lists C:\WORK in the current pane.
    void LogWork() {
        gLogSettings.logMethod = kLogFullDisk;
        disk = AddDisk('C', true, nullptr);
        ASSERT_NE(disk, nullptr);
        ASSERT_EQ(LogDisk(false), 1);
        work = FindPathNode("C:\\WORK", nullptr, true);
        ASSERT_NE(work, nullptr);
        gTree.psiCurrent = work;
        BuildDirFileList(false);
    }
    int IndexOf(const std::string& name) const {
        const auto& entries = CurrentFileList().entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i]->Name() == name) return static_cast<int>(i);
        return -1;
    }

    // What the stand-in program recorded: its directory, then its arguments; empty when it
    // did not run.
    std::vector<std::string> Recorded() const {
        std::ifstream in(record, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::vector<std::string> words;
        std::string text = all.str();
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\0') continue;
            words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
        return words;
    }
    std::string Real(const std::string& path) const {
        return std::filesystem::canonical(path).string();
    }

    TempDrives drives{"CD"};
    VirtualTerminal* vt = nullptr;
    std::string config;
    std::string record;
    std::string recorder;
    DiskInfo* disk = nullptr;
    SubdirInfo* work = nullptr;
};
