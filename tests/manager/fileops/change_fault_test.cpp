// Nothing is lost when the file system fails in a tagged delete, rename, attribute change or
// new date: every host call of the command is made to fail in turn with EACCES, EIO and
// ENOENT, and after every fault the records agree with the disk (names, attributes, dates),
// every file that was tagged and is still there is still tagged, and only the files the
// command changed lost their pending bit.

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "manager/fileops/attrib_commands.h"
#include "manager/fileops/copy_engine.h"
#include "manager/fileops/delete_commands.h"
#include "manager/fileops/fileops_fixture.h"
#include "manager/fileops/rename_commands.h"
#include "manager/fileops/stamp_commands.h"
#include "platform/fault_injection.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRow3 = 24;
const int kErrnos[] = {EACCES, EIO, ENOENT};
const char* const kTagged[] = {"A.TXT", "B.TXT", "C.TXT"};

class ChangeFaultTest : public FileOpsTest {
  protected:
    void TearDown() override {
        FaultInjector::Reset();
        FileOpsTest::TearDown();
    }

    // C:\ holds A, B and C (tagged) and D; the list of the root is open.
    void Make() {
        ResetModel();
        ResetErrorReport();
        for (const auto& e : fs::directory_iterator(drives.Host('C'))) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
            fs::remove_all(e.path());
        }
        for (const char* n : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) drives.MakeFile('C', n, n);
        disk = Log('C');
        OpenList(disk->root);
        Tag({"A.TXT", "B.TXT", "C.TXT"});
    }

    // Whatever the command asks once its keys are used up: the device box is answered with
    // Next file or Cancel, a message with Enter.
    void AnswerEverything() {
        WhenNothingLeft([this] {
            if (vt->Text(13, 23, 6) == "Press:") {
                ++errorsShown;
                Keys({gErrors.fileMode ? 'n' : 'c'});
            } else if (Row(kRow3).rfind("Error: ", 0) == 0) {
                ++errorsShown;
                Keys({kKeyEnter});
            }
        });
    }

    // The live records of the root against the files there, with what `same` compares.
    void ExpectRecordsMatchDisk(const std::string& label,
                                const std::function<void(const FileEntry&)>& same) {
        std::set<std::string> onDisk, inTree;
        for (const auto& e : fs::directory_iterator(drives.Host('C')))
            onDisk.insert(e.path().filename().string());
        for (const FileEntry& e : disk->root->files) {
            if (e.IsDeleted()) continue;
            inTree.insert(EntryName(e));
            if (onDisk.count(EntryName(e))) same(e);
        }
        EXPECT_EQ(inTree, onDisk) << label;
        // A file still there that was tagged is still tagged.
        for (const FileEntry& e : disk->root->files) {
            if (e.IsDeleted()) continue;
            const std::string n = EntryName(e);
            EXPECT_EQ(e.IsTagged(0), n.rfind("D.", 0) != 0) << label << " " << n;
        }
        ExpectCountersAgree(disk);
    }

    static FileStatus StatusOf(const FileEntry& e) {
        FileStatus status;
        EXPECT_EQ(QueryPathInfo(DirectoryWithSlash(e.Owner()) + EntryName(e), status), kNoError);
        return status;
    }

    // The command once to count its host calls, then once per call and errno with that call
    // failing; `check` looks after each run.
    void EveryFault(const std::function<void()>& keys, const std::function<void()>& run,
                    const std::function<void(const std::string&, bool)>& check) {
        Make();
        keys();
        AnswerEverything();
        FaultInjector::CountCalls();
        run();
        const int calls = FaultInjector::Calls();
        FaultInjector::Reset();
        ASSERT_GT(calls, 2) << vt->Dump();
        check("no fault", false);
        int fired = 0;
        for (int n = 1; n <= calls; ++n) {
            for (int err : kErrnos) {
                Make();
                keys();
                AnswerEverything();
                FaultInjector::FailNth(n, err);
                run();
                fired += FaultInjector::Fired();
                FaultInjector::Reset();
                check("call " + std::to_string(n) + " errno " + std::to_string(err), true);
                if (HasFailure()) return;
            }
        }
        EXPECT_GT(fired, 0);
        EXPECT_GT(errorsShown, 0);
    }

    bool Pending(const FileEntry& e) const { return e.flags[0] & kSecondTagBit; }

    DiskInfo* disk = nullptr;
    int errorsShown = 0;
};

TEST_F(ChangeFaultTest, DeleteTagged) {
    EveryFault([&] { Keys({'n'}); }, [&] { DeleteTagged(r, c); },
               [&](const std::string& label, bool faulted) {
                   ExpectRecordsMatchDisk(label, [](const FileEntry&) {});
                   // A file the command could not delete keeps its record and pending bit.
                   for (const FileEntry* e : Pane().fileList.entries)
                       EXPECT_TRUE(EntryName(*e) == "D.TXT" || Pending(*e)) << label;
                   if (!faulted) {
                       EXPECT_EQ(CurrentFileCount(), 1u);
                   }
               });
}

TEST_F(ChangeFaultTest, RenameTagged) {
    EveryFault(
        [&] {
            Type("*.BAK");
            Keys({kKeyEnter});
        },
        [&] { RenameTagged(r, c); },
        [&](const std::string& label, bool faulted) {
            ExpectRecordsMatchDisk(label, [&](const FileEntry& e) {
                const std::string n = EntryName(e);
                // Renamed exactly when it lost its pending bit.
                if (n.rfind("D.", 0) != 0) {
                    EXPECT_EQ(Pending(e), n.find(".TXT") != std::string::npos) << label << " " << n;
                }
            });
            for (const char* n : kTagged) {
                const std::string base = std::string(n).substr(0, 1);
                EXPECT_NE(drives.Exists('C', n), drives.Exists('C', base + ".BAK")) << label;
                EXPECT_EQ(drives.ReadFile('C', drives.Exists('C', n) ? n : base + ".BAK"), n);
            }
            if (!faulted) {
                EXPECT_TRUE(drives.Exists('C', "C.BAK"));
            }
        });
}

TEST_F(ChangeFaultTest, AttributesTagged) {
    const uint16_t changed = kAttrReadOnly | kAttrHidden | kAttrArchive;
    EveryFault(
        [&] {
            Type("+R+H");
            Keys({kKeyEnter});
        },
        [&] { AttributesTagged(r, c); },
        [&](const std::string& label, bool faulted) {
            ExpectRecordsMatchDisk(label, [&](const FileEntry& e) {
                EXPECT_EQ(StatusOf(e).attributes, e.attributes) << label << " " << EntryName(e);
                if (EntryName(e) != "D.TXT") {
                    EXPECT_EQ(e.attributes == changed, !Pending(e)) << label << " " << EntryName(e);
                }
            });
            if (!faulted) {
                for (const FileEntry* e : Pane().fileList.entries)
                    EXPECT_EQ(e->attributes == changed, e->IsTagged(0));
            }
        });
}

TEST_F(ChangeFaultTest, StampTagged) {
    const uint16_t date = 2 | 1 << 5 | 20 << 9;
    EveryFault(
        [&] {
            Keys({kKeyCtrlBackspace});
            Type("010200000000");
            Keys({kKeyEnter});
        },
        [&] { StampTagged(r, c); },
        [&](const std::string& label, bool faulted) {
            ExpectRecordsMatchDisk(label, [&](const FileEntry& e) {
                const FileStatus s = StatusOf(e);
                EXPECT_EQ(FileDateFromRecordDate(e.date), s.lastWrite.date) << label;
                EXPECT_EQ(e.time, s.lastWrite.time) << label;
                if (EntryName(e) != "D.TXT") {
                    EXPECT_EQ(s.lastWrite.date == date, !Pending(e))
                        << label << " " << EntryName(e);
                }
            });
            if (!faulted) {
                for (const FileEntry* e : Pane().fileList.entries)
                    EXPECT_EQ(FileDateFromRecordDate(e->date) == date, e->IsTagged(0));
            }
        });
}

}  // namespace
