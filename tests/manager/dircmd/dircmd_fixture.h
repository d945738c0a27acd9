#pragma once
// The directory window on temporary drives: C: logged and its tree drawn with the bar on a
// chosen directory, the keys of the directory loop run as the loop runs them, and checks that
// the tree keeps its rules and agrees with the disk.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "manager/dircmd/dircmd_state.h"
#include "manager/dirloop/directory_loop.h"
#include "manager/fileops/fileops_fixture.h"
#include "platform/fault_injection.h"

class DirCmdTest : public FileOpsTest {
  protected:
    void SetUp() override {
        FileOpsTest::SetUp();
        ResetDirectoryLoop();
        ResetDirCommands();
        // No test relabels the machine's own file system.
        gDirCommands.setVolumeLabel = [](char, std::string_view label) -> ErrorCode {
            labelsWritten.emplace_back(label);
            return kNoError;
        };
        labelsWritten.clear();
        gColours.hiddenColour = 0x13;
    }
    void TearDown() override {
        FaultInjector::Reset();
        ResetDirCommands();
        FileOpsTest::TearDown();
    }

    // The drive logged (full disk) and its tree drawn with the bar on `path`.
    DiskInfo* ShowTree(char letter = 'C', std::string_view path = "") {
        DiskInfo* disk = FindDisk(letter) ? FindDisk(letter) : Log(letter);
        gTree.pdiCurrent = disk;
        gPanes.pane[gPanes.current].disk = disk;
        DrawMainFrame(false, true);
        TakeTreeWindowRows();
        MoveTo(path.empty() ? disk->root->FullPath() : std::string(path));
        return disk;
    }
    // The bar on a directory of the current drive.
    void MoveTo(const std::string& path) {
        SubdirInfo* dir = Node(path);
        ASSERT_NE(dir, nullptr) << path;
        gTree.psiCurrent = dir;
        gDirLoop.pos = TreePosition{0, static_cast<int>(gTree.highlightBarRow)};
        RedrawTreeAroundCurrent();
        TakeDirectoryUnderBar(gDirLoop.pos);
    }
    // A key of the directory loop, and every key its command hands on, as the loop runs them.
    void Press(KeyCode key) {
        DirectoryLoopRun run;
        while (key != 0 && !run.quit) key = DispatchDirectoryKey(run, key);
    }

    // The text of the current pane's tree lines that show a directory.
    static std::vector<std::string> TreeText(int pane = -1) {
        const int p = pane < 0 ? gPanes.current : pane;
        const PaneState& ps = gPanes.pane[p];
        std::vector<std::string> out;
        for (size_t i = 0; i < ps.treeLines.size(); ++i) {
            if (!ps.treeLines[i].dir) continue;
            std::string text = TreeLineText(p, static_cast<int64_t>(i));
            while (!text.empty() && text.back() == ' ') text.pop_back();
            out.push_back(text);
        }
        return out;
    }

    // The tree rules: levels, paths from the names, children in name order (unless a rename
    // left one out of it), next threaded past each subtree, the lines counted.
    static void ExpectTreeRules(DiskInfo* disk, bool sorted = true) {
        std::vector<SubdirInfo*> order;
        std::vector<SubdirInfo*> stack{disk->root};
        while (!stack.empty()) {
            SubdirInfo* n = stack.back();
            stack.pop_back();
            order.push_back(n);
            std::vector<SubdirInfo*> children;
            for (SubdirInfo* c = n->firstChild; c; c = c->nextSibling) children.push_back(c);
            for (size_t i = 0; i < children.size(); ++i) {
                EXPECT_EQ(children[i]->parent, n);
                EXPECT_EQ(children[i]->level, n->level + 1) << children[i]->FullPath();
                EXPECT_EQ(children[i]->disk, disk);
                const std::string prefix = n->IsRoot() ? n->FullPath() : n->FullPath() + "\\";
                EXPECT_EQ(children[i]->FullPath(), prefix + std::string(children[i]->name()));
                if (sorted && i > 0) {
                    EXPECT_LE(CompareNamesNoCase(children[i - 1]->name(), children[i]->name()), 0)
                        << children[i]->FullPath();
                }
            }
            for (size_t i = children.size(); i-- > 0;) stack.push_back(children[i]);
        }
        std::vector<SubdirInfo*> threaded;
        for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) threaded.push_back(n);
        ASSERT_EQ(threaded, order);
        uint32_t listed = 0;
        for (SubdirInfo* n : order) {
            if (!n->IsRoot() && (n->level == 1 || n->shown)) ++listed;
            // next: the node after the whole subtree.
            size_t i = std::find(order.begin(), order.end(), n) - order.begin();
            size_t j = i + 1;
            while (j < order.size() && order[j]->level > n->level) ++j;
            if (!n->IsRoot()) {
                EXPECT_EQ(n->next, j < order.size() ? order[j] : nullptr) << n->FullPath();
            }
        }
        EXPECT_EQ(disk->treeLineCount, listed);
    }

    std::string HostOf(const SubdirInfo* dir) const {
        std::string rel = dir->FullPath().substr(3);
        for (char& ch : rel)
            if (ch == '\\') ch = '/';
        return drives.Host(dir->disk->driveLetter, rel);
    }

    // Every directory of the tree is on the disk; an expanded one lists exactly the
    // subdirectories there, one whose files are read exactly the files there; the counters
    // agree.
    void ExpectTreeMatchesDisk(DiskInfo* disk, const std::string& label = "") {
        namespace fs = std::filesystem;
        for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) {
            const std::string host = HostOf(n);
            ASSERT_TRUE(fs::is_directory(fs::symlink_status(host))) << label << " " << host;
            std::set<std::string> dirsOnDisk, dirsInTree;
            std::map<std::string, uint64_t> filesOnDisk, filesInTree;
            for (const auto& e : fs::directory_iterator(host)) {
                const std::string name = e.path().filename().string();
                if (e.is_directory() && !e.is_symlink()) {
                    dirsOnDisk.insert(name);
                } else {
                    filesOnDisk[name] =
                        e.is_symlink() ? fs::read_symlink(e.path()).string().size() : e.file_size();
                }
            }
            for (SubdirInfo* c = n->firstChild; c; c = c->nextSibling)
                dirsInTree.insert(std::string(c->name()));
            if (n->expanded) {
                EXPECT_EQ(dirsInTree, dirsOnDisk) << label << " " << n->FullPath();
            }
            if (n->filesRead && !n->stale) {
                for (const FileEntry& e : n->files)
                    if (!e.IsDeleted()) filesInTree[EntryName(e)] = e.size;
                EXPECT_EQ(filesInTree, filesOnDisk) << label << " " << n->FullPath();
            }
        }
        ExpectCountersAgree(disk);
    }

    static inline std::vector<std::string> labelsWritten;
};
