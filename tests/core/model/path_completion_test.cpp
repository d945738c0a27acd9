// Completing typed paths from the logged tree.

#include <gtest/gtest.h>

#include "core/model/model_fixture.h"
#include "core/path_completion.h"

namespace {

class PathCompletionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The drive in the ring, the current directory C:\WORK.
        disk.disk.next = &disk.disk;
        gTree.firstDisk = gTree.pdiCurrent = &disk.disk;
        gTree.diskCount = 1;
        SubdirInfo* work = AppendChildNode(disk.root(), "WORK");
        for (const char* name : {"src", "Scripts", "notes", "日本語"}) AppendChildNode(work, name);
        AppendChildNode(work->firstChild, "deep");
        AppendChildNode(disk.root(), "Windows");
        SortAndThreadTree(disk.root());
        gTree.psiCurrent = work;
    }
    void TearDown() override {
        gTree = TreeState();  // the drive is the fixture's own
    }
    HandDisk disk;
};

TEST_F(PathCompletionTest, CompletesTheLastComponentFromTheTree) {
    struct Case {
        const char* typed;
        int round;
        std::optional<std::string> expected;
    } cases[] = {
        {"C:\\WORK\\s", 0, "C:\\WORK\\Scripts"},  // name order, case ignored
        {"C:\\WORK\\s", 1, "C:\\WORK\\src"},
        {"C:\\WORK\\s", 2, "C:\\WORK\\Scripts"},  // round again
        {"c:\\work\\SR", 0, "C:\\WORK\\src"},     // written as the tree writes it
        {"C:\\WORK\\src\\", 0, "C:\\WORK\\src\\deep"},
        {"C:\\WORK\\日", 0, "C:\\WORK\\日本語"},
        {"C:\\W", 1, "C:\\WORK"},
        {"C:", 0, "C:\\Windows"},
        {"c:\\", 1, "C:\\WORK"},
        {"\\WO", 0, "C:\\WORK"},       // the current drive
        {"no", 0, "C:\\WORK\\notes"},  // from the current directory
        {"", 3, "C:\\WORK\\日本語"},
        {"C:\\WORK\\x", 0, std::nullopt},  // nothing fits
        {"C:\\NONE\\s", 0, std::nullopt},  // the parent is not in the tree
        {"D:\\", 0, std::nullopt},         // a drive that is not logged
        {"C:\\WORK\\..\\W", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompleteTreePath(c.typed, c.round), c.expected) << c.typed << " " << c.round;
    }
}

}  // namespace
