#pragma once
// Temporary drives C: and D: logged into the model, the current pane's list of a directory
// opened in the file window, and keys given to the prompts one at a time, each when the one
// before has been read (keys waiting in the buffer would be taken by the Esc check between
// files).

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/fileops/fileops_state.h"
#include "manager/filewin/display/file_window_fixture.h"
#include "manager/startup/wiring.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/line_editor.h"
#include "support/temp_drive.h"

class FileOpsTest : public FileWindowTest {
  protected:
    void SetUp() override {
        FileWindowTest::SetUp();
        OpenKeyboard();
        WireFileManager();
        gLogSettings.logMethod = kLogFullDisk;
        vt->SetOnEmpty([this](VirtualTerminal& t) { Feed(t); });
    }
    void TearDown() override {
        vt->SetOnEmpty(nullptr);
        ResetModel();  // the drives logged here belong to the model, not to the base fixture
        FileWindowTest::TearDown();
    }

    // Logs a drive with the full-disk method (the first one logged stays current).
    DiskInfo* Log(char letter) {
        DiskInfo* current = gTree.pdiCurrent;
        DiskInfo* disk = AddDisk(letter, true, nullptr);
        EXPECT_NE(disk, nullptr);
        EXPECT_EQ(LogDisk(false), 1);
        if (current) {
            gTree.pdiCurrent = current;
            gTree.psiCurrent = current->root;
        } else {
            gTree.psiCurrent = disk->root;
        }
        return disk;
    }
    static SubdirInfo* Node(std::string_view path) { return FindPathNode(path, nullptr, true); }
    // The directory's list in the current pane, opened in the large window.
    void OpenList(SubdirInfo* dir, ViewMode view = ViewMode::kDirectory) {
        gTree.pdiCurrent = dir->disk;
        gTree.psiCurrent = dir;
        Pane().viewMode = view;
        Pane().taggedOnly = false;
        Pane().smallWindow = false;
        if (view == ViewMode::kDirectory) {
            BuildDirFileList(false);
        } else {
            BuildGlobalFileList(dir->disk);
        }
        OpenFileWindow(r, c);
    }
    // As when the file window closes: the lists go, then the stale directories are read again.
    static void CloseListsAndRefresh() {
        for (PaneState& ps : gPanes.pane) ps.fileList = FileList();
        RefreshDirtyDisks();
    }
    int IndexOf(std::string_view name) {
        const auto& entries = Pane().fileList.entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (EntryName(*entries[i]) == name) return static_cast<int>(i);
        return -1;
    }
    // Files made in C:\ (each holding its own name), the drive logged afresh and its root's
    // list opened with `tagged` tagged.
    DiskInfo* Open(std::initializer_list<const char*> names,
                   std::initializer_list<std::string_view> tagged = {}) {
        for (const char* n : names) drives.MakeFile('C', n, n);
        return Reopen(tagged);
    }
    // The drive logged afresh and its root's list opened, `tagged` tagged.
    DiskInfo* Reopen(std::initializer_list<std::string_view> tagged = {}) {
        ResetModel();
        DiskInfo* disk = Log('C');
        OpenList(disk->root);
        Tag(tagged);
        return disk;
    }
    // The entry of the current list by name, and whether its pending bit is set.
    FileEntry& Entry(std::string_view name) {
        const int i = IndexOf(name);
        EXPECT_GE(i, 0) << name;
        return *Pane().fileList.entries[i < 0 ? 0 : i];
    }
    bool Pending(std::string_view name) { return Entry(name).flags[0] & kSecondTagBit; }
    void Tag(std::initializer_list<std::string_view> names) {
        for (std::string_view n : names) {
            const int i = IndexOf(n);
            ASSERT_GE(i, 0) << n;
            SetRecordTag(*Pane().fileList.entries[i], gPanes.current, true, &Pane().fileList);
        }
    }
    // A record of a directory by name, or none.
    static FileEntry* Record(SubdirInfo* dir, std::string_view name) {
        for (FileEntry& e : dir->files)
            if (!e.IsDeleted() && EntryName(e) == name) return &e;
        return nullptr;
    }
    // A file's modification time set (seconds since the epoch).
    void SetMtime(char drive, std::string_view relative, int64_t seconds) const {
        std::filesystem::last_write_time(drives.Host(drive, relative),
                                         std::filesystem::file_time_type::clock::now() +
                                             std::chrono::seconds(seconds - std::time(nullptr)));
    }
    void MakeReadOnly(char drive, std::string_view relative) const {
        chmod(drives.Host(drive, relative).c_str(), 0444);
    }

    // The counter rules over a drive: each directory counts its live records (matching and
    // tagged ones per pane), the drive sums them, and the current list counts its tags.
    static void ExpectCountersAgree(DiskInfo* disk) {
        uint64_t files = 0, bytes = 0;
        Counter match[kPaneCount], tag[kPaneCount];
        for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) {
            uint32_t live = 0;
            uint64_t dirBytes = 0;
            Counter dirMatch[kPaneCount], dirTag[kPaneCount];
            for (const FileEntry& e : n->files) {
                if (e.IsDeleted()) continue;
                ++live;
                dirBytes += e.size;
                for (int p = 0; p < kPaneCount; ++p) {
                    if (e.Matches(p)) ++dirMatch[p].count, dirMatch[p].bytes += e.size;
                    if (e.IsTagged(p)) ++dirTag[p].count, dirTag[p].bytes += e.size;
                }
            }
            EXPECT_EQ(n->FileCount(), live) << n->FullPath();
            EXPECT_EQ(n->FileBytes(), dirBytes) << n->FullPath();
            for (int p = 0; p < kPaneCount; ++p) {
                EXPECT_EQ(n->Match(p).count, dirMatch[p].count) << n->FullPath();
                EXPECT_EQ(n->Tag(p).count, dirTag[p].count) << n->FullPath();
                EXPECT_EQ(n->Tag(p).bytes, dirTag[p].bytes) << n->FullPath();
                match[p].count += n->Match(p).count;
                tag[p].count += n->Tag(p).count;
                tag[p].bytes += n->Tag(p).bytes;
            }
            files += n->FileCount();
            bytes += n->FileBytes();
        }
        EXPECT_EQ(disk->fileCount, files);
        EXPECT_EQ(disk->fileBytes, bytes);
        for (int p = 0; p < kPaneCount; ++p) {
            EXPECT_EQ(disk->match[p].count, match[p].count);
            EXPECT_EQ(disk->tag[p].count, tag[p].count);
            EXPECT_EQ(disk->tag[p].bytes, tag[p].bytes);
        }
        for (int pane = 0; pane < kPaneCount; ++pane) {
            const FileList& list = gPanes.pane[pane].fileList;
            for (int p = 0; p < kPaneCount; ++p) {
                Counter listed;
                for (const FileEntry* e : list.entries) {
                    EXPECT_FALSE(e->IsDeleted());
                    if (e->IsTagged(p)) ++listed.count, listed.bytes += e->size;
                }
                EXPECT_EQ(list.tag[p].count, listed.count);
                EXPECT_EQ(list.tag[p].bytes, listed.bytes);
            }
        }
    }

    void Keys(std::initializer_list<int> codes) {
        for (int code : codes) feed_.push_back(Item{code, {}});
    }
    void Type(std::string_view text) {
        for (char ch : text) feed_.push_back(Item{0, std::string(1, ch)});
    }
    // Runs `look` when every key given so far has been read and another is wanted.
    void WhenIdle(std::function<void()> look) { idle_.push_back(std::move(look)); }
    // Asked whenever no key and no look is left (it may give keys); unset, reads get Esc.
    void WhenNothingLeft(std::function<void()> respond) { respond_ = std::move(respond); }
    std::string Row(int row) const { return vt->RowText(row); }

    TempDrives drives{"CD"};

  private:
    struct Item {
        int code;
        std::string text;
    };
    void Feed(VirtualTerminal& t) {
        if (feed_.empty() && !idle_.empty()) {
            std::function<void()> look = std::move(idle_.front());
            idle_.pop_front();
            look();
        }
        if (feed_.empty() && idle_.empty() && respond_) respond_();
        if (feed_.empty()) return;  // the read gives Esc
        const Item item = feed_.front();
        feed_.pop_front();
        if (item.code != 0) {
            t.PushKeyCode(item.code);
        } else {
            t.PushText(item.text);
        }
    }
    std::deque<Item> feed_;
    std::deque<std::function<void()>> idle_;
    std::function<void()> respond_;
};
