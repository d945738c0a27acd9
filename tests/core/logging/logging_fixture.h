#pragma once
// A temporary drive C:, a clean model and logging engine, and scripted answers for the
// engine's hooks.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/logging.h"
#include "core/model/model_fixture.h"
#include "core/read_dir_files.h"
#include "core/tree.h"
#include "support/temp_drive.h"

// Keys and answers the hooks hand out, and what they saw.
struct Script {
    int escAtPeek = 0;  // the peek with this number (from 1) sees Esc waiting
    int peeks = 0;
    std::deque<int> keys;        // keys read after the interrupt bar
    std::deque<int> boxAnswers;  // device-error box answers
    std::vector<std::string> boxPaths;
    std::vector<ErrorCode> reported;  // codes through reportError
    int interruptBars = 0;
    int quits = 0;
};
inline Script gScript;

inline int ScriptPeek() {
    return ++gScript.peeks == gScript.escAtPeek ? kLogKeyEsc : 0;
}
inline int ScriptTake() {
    return kLogKeyEsc;
}
inline int ScriptRead() {
    if (gScript.keys.empty()) return kLogKeyEsc;
    int k = gScript.keys.front();
    gScript.keys.pop_front();
    return k;
}
inline int ScriptBox(std::string_view path, ErrorCode) {
    gScript.boxPaths.emplace_back(path);
    if (gScript.boxAnswers.empty()) return kLogAnswerCancel;
    int a = gScript.boxAnswers.front();
    gScript.boxAnswers.pop_front();
    return a;
}
inline int ScriptReport(char, ErrorCode code) {
    gScript.reported.push_back(code);
    return kLogAnswerGoOn;
}

// Every case runs with the single-thread walk (0) and with four stat threads (4).
class LoggingTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        ResetModel();
        ResetLogging();
        gLogSettings.statThreads = GetParam();
        gScript = Script();
        gLogUi.peekKey = ScriptPeek;
        gLogUi.takeKey = ScriptTake;
        gLogUi.readKey = ScriptRead;
        gLogUi.showInterruptBar = [] { ++gScript.interruptBars; };
        gLogUi.reportError = ScriptReport;
        SetDeviceErrorHook(ScriptBox);
    }
    void TearDown() override {
        ResetModel();
        ResetLogging();
        SetDeviceErrorHook(nullptr);
    }

    // The standard fixture tree: files in the root, a dot-directory, names with spaces, dots
    // and UTF-8, two levels below Alpha.
    void MakeStandardTree() {
        drives.MakeFile('C', "root1.txt", "12345");
        drives.MakeFile('C', "a long root name.text", "xy");
        drives.MakeFile('C', "Alpha/x.c", "abc");
        drives.MakeFile('C', "Alpha/deep/y", "1234567");
        drives.MakeFile('C', "Alpha/deep/deeper/z.h", "");
        drives.MakeFile('C', ".config/settings", "1");
        drives.MakeDir('C', "beta gamma");
        drives.MakeFile('C', "\xC3\x9Cn\xC3\xAF.d/f\xC3\xBC.txt", "12");
    }

    DiskInfo* Log(int method) {
        gLogSettings.logMethod = method;
        DiskInfo* disk = AddDisk('C', true, nullptr);
        EXPECT_NE(disk, nullptr);
        EXPECT_EQ(LogDisk(false), 1);
        return disk;
    }

    // Paths below the root in tree order.
    static std::vector<std::string> Tree(DiskInfo* disk) {
        std::vector<std::string> out;
        for (SubdirInfo* n = disk->root ? disk->root->firstChild : nullptr; n;
             n = NextInTreeOrder(n))
            out.push_back(n->FullPath().substr(3));
        return out;
    }

    static SubdirInfo* Node(DiskInfo*, std::string_view relative) {
        return FindPathNode("C:\\" + std::string(relative), nullptr, true);
    }

    TempDrives drives{"C"};
};

// The counter rules over a whole drive: each directory counts its records, the drive sums them.
inline void ExpectCountersAdd(DiskInfo* disk) {
    uint64_t files = 0, bytes = 0;
    Counter match[kPaneCount], tag[kPaneCount];
    for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) {
        if (!n->filesRead) {
            EXPECT_EQ(n->FileCount(), 0u) << n->FullPath();
            continue;
        }
        uint64_t dirBytes = 0;
        uint32_t live = 0;
        for (const FileEntry& e : n->files) {
            if (e.IsDeleted()) continue;
            ++live;
            dirBytes += e.size;
            EXPECT_EQ(e.Owner(), n);
        }
        EXPECT_EQ(n->FileCount(), live) << n->FullPath();
        EXPECT_EQ(n->FileBytes(), dirBytes) << n->FullPath();
        files += n->FileCount();
        bytes += n->FileBytes();
        for (int p = 0; p < kPaneCount; ++p) {
            match[p].count += n->Match(p).count;
            match[p].bytes += n->Match(p).bytes;
            tag[p].count += n->Tag(p).count;
            tag[p].bytes += n->Tag(p).bytes;
        }
    }
    EXPECT_EQ(disk->fileCount, files);
    EXPECT_EQ(disk->fileBytes, bytes);
    for (int p = 0; p < kPaneCount; ++p) {
        EXPECT_EQ(disk->match[p].count, match[p].count);
        EXPECT_EQ(disk->match[p].bytes, match[p].bytes);
        EXPECT_EQ(disk->tag[p].count, tag[p].count);
        EXPECT_EQ(disk->tag[p].bytes, tag[p].bytes);
    }
}

// Runs the body with the effective user "nobody" when the tests run as root, so that
// permission bits deny what they say (root reads every directory).
template <typename Body>
void AsUnprivileged(const std::string& treeRoot, Body body) {
    namespace fs = std::filesystem;
    const bool root = geteuid() == 0;
    if (root) {
        chmod(treeRoot.c_str(), 0755);
        for (auto& e : fs::recursive_directory_iterator(treeRoot))
            if (e.is_directory() && !e.is_symlink() &&
                (fs::status(e.path()).permissions() & fs::perms::owner_read) != fs::perms::none)
                chmod(e.path().c_str(), 0755);
        ASSERT_EQ(seteuid(65534), 0);
    }
    body();
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
}
