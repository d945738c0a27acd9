#pragma once
// Temporary drives C: and D: logged into the model (the file operations' fixture), a
// configuration directory of its own, and a stand-in compare program there that records its
// working directory and arguments (NUL-separated) and ends with the code written into
// qdx.exit (0 without it).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "manager/fileops/fileops_fixture.h"
#include "manager/tools/compare_commands.h"
#include "platform/fs.h"

class CompareTest : public FileOpsTest {
  protected:
    void SetUp() override {
        FileOpsTest::SetUp();
        config = drives.Root() + "/config";
        std::filesystem::create_directories(config);
        setenv("VPK_HOME", config.c_str(), 1);
        ResetConfigDir();
        record = drives.Root() + "/qdx.record";
        exitFile = drives.Root() + "/qdx.exit";
        std::ofstream(config + "/qdx")
            << "#!/bin/sh\nprintf '%s\\0' \"$(pwd -P)\" \"$@\" > '" << record << "'\nexit $(cat '"
            << exitFile << "' 2>/dev/null || echo 0)\n";
        std::filesystem::permissions(config + "/qdx", std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        unsetenv("VPK_HOME");
        FileOpsTest::TearDown();
    }

    // What the stand-in was given: its directory, then its arguments; empty when it did not run.
    std::vector<std::string> Recorded() const {
        std::ifstream in(record, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        std::vector<std::string> words;
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\0') continue;
            words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
        return words;
    }
    void ForgetRecord() const { std::filesystem::remove(record); }
    void ExitWith(int code) const { std::ofstream(exitFile) << code; }
    std::string Real(char drive, std::string_view relative = "") const {
        return std::filesystem::canonical(drives.Host(drive, relative)).string();
    }

    std::string config;
    std::string record;
    std::string exitFile;
};
