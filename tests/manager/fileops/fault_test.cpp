// Nothing is lost when the file system fails: every host call of a copy or move is made to
// fail in turn with each of ENOSPC, EACCES, EIO, EXDEV and ENOENT, and after every fault the
// source is intact (or the move completed), a target is either the old file or the whole new
// one with no temporary left beside it, the error was offered with the choices of the
// command's mode, and the logged tree agrees with the disk.

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "manager/fileops/copy_commands.h"
#include "manager/fileops/fileops_fixture.h"
#include "platform/fault_injection.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRow3 = 24;
const int kErrnos[] = {ENOSPC, EACCES, EIO, EXDEV, ENOENT};

const std::string kNew(3000, 'n');
const std::string kOld = "old target";

class FaultTest : public FileOpsTest {
  protected:
    void TearDown() override {
        FaultInjector::Reset();
        FileOpsTest::TearDown();
    }

    // Both drives emptied and the model dropped.
    void ClearDrives() {
        ResetModel();
        ResetErrorReport();
        ResetFileOps();
        for (char letter : {'C', 'D'}) {
            for (const auto& e : fs::directory_iterator(drives.Host(letter))) {
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
                fs::remove_all(e.path());
            }
        }
    }

    // Answers whatever the command asks once its scripted keys are used up, and checks that
    // every error came with the choices of its mode.
    void AnswerEverything() {
        WhenNothingLeft([this] {
            const bool fileMode = gErrors.fileMode;
            const std::string row3 = Row(kRow3);
            if (vt->Text(13, 23, 6) == "Press:") {
                ++errorsShown;
                EXPECT_EQ(
                    vt->Text(13, 23, fileMode ? 32 : 23),
                    fileMode ? "Press:  Cancel, Retry, Next file" : "Press:  Cancel or Retry");
                Keys({fileMode ? 'n' : 'c'});
            } else if (row3.rfind("Error: File is", 0) == 0) {
                Keys({'o'});
            } else if (row3.rfind("Error: ", 0) == 0) {
                ++errorsShown;
                const bool ok = vt->Text(kRow3, 61, 6) == "\u25C4\u2500\u2518 ok";
                const bool skip = vt->Text(kRow3, 59, 8) == "\u25C4\u2500\u2518 skip";
                EXPECT_TRUE(fileMode ? skip || ok : ok) << row3;
                EXPECT_EQ(vt->Text(kRow3, 69, 10), "Esc cancel");
                Keys({kKeyEnter});
            } else if (row3.rfind("OPTIONS:", 0) == 0) {
                Keys({kKeyEnter});
            } else if (row3.rfind("Directory does not exist", 0) == 0 ||
                       row3.rfind("File exists", 0) == 0 || row3.rfind("Automatically", 0) == 0) {
                Keys({'y'});
            }
        });
    }

    // Every regular file below a drive's root: relative path -> content.
    std::map<std::string, std::string> Files(char letter) {
        std::map<std::string, std::string> out;
        const fs::path root = drives.Host(letter);
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            const std::string rel = fs::relative(e.path(), root).string();
            out[rel] = drives.ReadFile(letter, rel);
        }
        return out;
    }

    // The tree read again agrees with the disk: each directory whose files are read holds a
    // live record for every file there and none for a file that is not, sizes equal.
    void ExpectTreeMatchesDisk(DiskInfo* disk, const std::string& label) {
        CloseListsAndRefresh();
        for (SubdirInfo* n = disk->root; n; n = NextInTreeOrder(n)) {
            if (!n->filesRead) continue;
            std::string rel = n->FullPath().substr(3);
            for (char& ch : rel)
                if (ch == '\\') ch = '/';
            std::map<std::string, uint64_t> onDisk, inTree;
            for (const auto& e : fs::directory_iterator(drives.Host(disk->driveLetter, rel)))
                if (e.is_regular_file()) onDisk[e.path().filename().string()] = e.file_size();
            for (const FileEntry& e : n->files)
                if (!e.IsDeleted()) inTree[EntryName(e)] = e.size;
            EXPECT_EQ(inTree, onDisk) << label << " " << n->FullPath();
        }
        ExpectCountersAgree(disk);
    }

    void ExpectNoTemporaries(const std::string& label) {
        for (char letter : {'C', 'D'})
            for (const auto& [rel, content] : Files(letter))
                EXPECT_EQ(fs::path(rel).filename().string().rfind(".vpk-", 0), std::string::npos)
                    << label << " left " << rel;
    }

    // The command run once to count its host calls, then once per call and errno with that
    // call failing; `check` looks at the files after each run.
    template <typename Make, typename Run, typename Check>
    void EveryFault(Make make, Run run, Check check) {
        ClearDrives();
        make();
        AnswerEverything();
        FaultInjector::CountCalls();
        run();
        const int calls = FaultInjector::Calls();
        FaultInjector::Reset();
        ASSERT_GT(calls, 1) << vt->Dump();
        check("no fault", false);
        int fired = 0;
        for (int n = 1; n <= calls; ++n) {
            for (int err : kErrnos) {
                ClearDrives();
                make();
                AnswerEverything();
                FaultInjector::FailNth(n, err);
                run();
                fired += FaultInjector::Fired();
                FaultInjector::Reset();
                const std::string label =
                    "call " + std::to_string(n) + " errno " + std::to_string(err);
                check(label, true);
                ExpectNoTemporaries(label);
                for (char letter : {'C', 'D'})
                    if (DiskInfo* disk = FindDisk(letter)) ExpectTreeMatchesDisk(disk, label);
                if (HasFailure()) return;
            }
        }
        EXPECT_GT(fired, 0);
        EXPECT_GT(errorsShown, 0);
    }

    void Prompts(std::string_view dest, std::initializer_list<int> more = {}) {
        Keys({kKeyEnter, kKeyCtrlBackspace});
        Type(dest);
        Keys({kKeyEnter});
        for (int k : more) Keys({k});
    }
    void OpenRoot(std::initializer_list<std::string_view> tagged = {}) {
        DiskInfo* disk = Log('C');
        Log('D');
        OpenList(disk->root);
        Tag(tagged);
    }

    int errorsShown = 0;
};

TEST_F(FaultTest, CopyOneOverAnExistingTarget) {
    EveryFault(
        [&] {
            drives.MakeFile('C', "A.TXT", kNew);
            drives.MakeFile('D', "A.TXT", kOld);
        },
        [&] {
            OpenRoot();
            Prompts("D:\\", {'y'});
            CopyOne(IndexOf("A.TXT"));
        },
        [&](const std::string& label, bool) {
            EXPECT_EQ(drives.ReadFile('C', "A.TXT"), kNew) << label;
            const std::string target = drives.ReadFile('D', "A.TXT");
            EXPECT_TRUE(target == kOld || target == kNew) << label;
        });
}

TEST_F(FaultTest, CopyTaggedFiles) {
    const std::vector<std::string> names = {"A.TXT", "B.TXT", "C.TXT"};
    EveryFault(
        [&] {
            for (const auto& n : names) drives.MakeFile('C', n, kNew + n);
            drives.MakeFile('D', "DST/B.TXT", kOld);
        },
        [&] {
            OpenRoot({"A.TXT", "B.TXT", "C.TXT"});
            Prompts("D:\\DST", {'y'});
            bool resorted = false;
            CopyTagged(false, resorted, r, c);
        },
        [&](const std::string& label, bool faulted) {
            for (const auto& n : names) {
                EXPECT_EQ(drives.ReadFile('C', n), kNew + n) << label;
                const bool exists = drives.Exists('D', "DST/" + n);
                const std::string target = drives.ReadFile('D', "DST/" + n);
                if (n == "B.TXT") {
                    EXPECT_TRUE(target == kOld || target == kNew + n) << label;
                } else {
                    EXPECT_TRUE(!exists || target == kNew + n) << label << " " << n;
                }
                if (!faulted) {
                    EXPECT_EQ(target, kNew + n);
                }
            }
            // A file that was not copied keeps its pending bit for the partial untag.
            for (const FileEntry* e : Pane().fileList.entries) {
                const std::string n = EntryName(*e);
                if (!(e->flags[0] & kSecondTagBit)) {
                    EXPECT_EQ(drives.ReadFile('D', "DST/" + n), kNew + n) << label << " " << n;
                }
            }
        });
}

// The states a move may leave one file in: not moved (the source whole, the target as it
// was), moved (only the target, whole), or copied with the source kept.
void ExpectMoved(const TempDrives& drives, char from, const std::string& source, char to,
                 const std::string& target, const std::string& content, const std::string& old,
                 bool recordGone, const std::string& label) {
    const bool sourceThere = drives.Exists(from, source);
    const std::string now = drives.ReadFile(to, target);
    if (sourceThere) {
        EXPECT_EQ(drives.ReadFile(from, source), content) << label;
        EXPECT_TRUE(now == old || now == content) << label;
        EXPECT_FALSE(recordGone) << label << ": the record left, the file did not";
    } else {
        EXPECT_EQ(now, content) << label << ": the source is gone and the target is not it";
        EXPECT_TRUE(recordGone) << label << ": the file left, the record did not";
    }
}

TEST_F(FaultTest, MoveOneOnTheSameDrive) {
    for (bool existing : {false, true}) {
        EveryFault(
            [&] {
                drives.MakeFile('C', "A.TXT", kNew);
                drives.MakeDir('C', "SUB");
                if (existing) drives.MakeFile('C', "SUB/A.TXT", kOld);
            },
            [&] {
                OpenRoot();
                Prompts("C:\\SUB", {'y'});
                MoveOne(IndexOf("A.TXT"));
            },
            [&](const std::string& label, bool) {
                ExpectMoved(drives, 'C', "A.TXT", 'C', "SUB/A.TXT", kNew, existing ? kOld : "",
                            IndexOf("A.TXT") < 0, label + (existing ? " over a file" : ""));
            });
    }
}

TEST_F(FaultTest, MoveTaggedFilesToAnotherDrive) {
    const std::vector<std::string> names = {"A.TXT", "B.TXT"};
    EveryFault(
        [&] {
            for (const auto& n : names) drives.MakeFile('C', n, kNew + n);
            drives.MakeFile('D', "B.TXT", kOld);
        },
        [&] {
            OpenRoot({"A.TXT", "B.TXT"});
            Prompts("D:\\", {'y'});
            bool resorted = false;
            MoveTagged(false, resorted, r, c);
        },
        [&](const std::string& label, bool) {
            for (const auto& n : names)
                ExpectMoved(drives, 'C', n, 'D', n, kNew + n, n == "B.TXT" ? kOld : "",
                            IndexOf(n) < 0, label + " " + n);
        });
}

TEST_F(FaultTest, RetryAfterADeviceErrorCopiesTheFile) {
    // The first call that shows the device box (EIO is a CRC error here) is answered Retry,
    // and the file is then copied whole.
    std::string box;
    for (int n = 1; n < 40 && box.empty(); ++n) {
        ClearDrives();
        drives.MakeFile('C', "A.TXT", kNew);
        OpenRoot({"A.TXT"});
        Prompts("D:\\", {'y'});
        WhenNothingLeft([&] {
            if (vt->Text(13, 23, 6) != "Press:") return;
            box = vt->Text(11, 31, 14);
            Keys({'r'});
        });
        FaultInjector::FailNth(n, EIO);
        bool resorted = false;
        CopyTagged(false, resorted, r, c);
        FaultInjector::Reset();
    }
    ASSERT_EQ(box, "CRC error [23]");
    EXPECT_EQ(drives.ReadFile('D', "A.TXT"), kNew);
    EXPECT_FALSE(Pane().fileList.entries[0]->flags[0] & kSecondTagBit);
}

}  // namespace
