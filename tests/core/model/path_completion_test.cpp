// Completing typed directory paths from the logged tree.

#include <string>

#include "core/model/model_fixture.h"
#include "core/path_completion.h"

namespace {

class PathCompletionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gTree.firstDisk = gTree.lastDisk = &hand.disk;
        hand.disk.next = hand.disk.prev = &hand.disk;
        gTree.diskCount = 1;
        for (const char* path : {"C:\\WORK", "C:\\WINDOWS", "C:\\WORK\\SRC", "C:\\WORK\\SAVE",
                                 "C:\\WORK\\Save Old", "C:\\\xC3\xA9t\xC3\xA9", "C:\\\xC3\xA9t\xC3\xA8"})
            AddChildDirectory(Parent(path), path);
    }
    void TearDown() override { gTree = TreeState(); }
    SubdirInfo* Parent(std::string_view path) {
        const size_t cut = path.find_last_of('\\');
        return cut <= 2 ? hand.root() : Find(path.substr(0, cut));
    }
    SubdirInfo* Find(std::string_view path) {
        for (SubdirInfo* n = hand.root(); n; n = NextInTreeOrder(n))
            if (n->fullPath == path) return n;
        return nullptr;
    }
    HandDisk hand{'C'};
};

TEST_F(PathCompletionTest, CompletesFromTheKnownDirectories) {
    SubdirInfo* src = Find("C:\\WORK\\SRC");
    ASSERT_NE(src, nullptr);
    struct Case {
        const char* typed;
        const char* completed;  // null: nothing fits, the text stays
    } cases[] = {
        {"C:\\WOR", "C:\\WORK\\"},
        {"c:\\wor", "c:\\WORK\\"},  // the name as the tree holds it
        {"C:\\W", nullptr},  // WINDOWS and WORK share no more than W: nothing to add
        {"C:\\WORK\\SA", "C:\\WORK\\SAVE"},
        {"C:\\WORK\\SAVE ", "C:\\WORK\\Save Old\\"},
        {"C:\\WORK\\SR", "C:\\WORK\\SRC\\"},
        {"\\WORK\\SR", "\\WORK\\SRC\\"},
        {"..\\SA", "..\\SAVE"},
        {"..\\..\\WI", "..\\..\\WINDOWS\\"},
        {"C:", "C:\\"},
        // Two names whose last characters share their first byte: cut before that character.
        {"C:\\\xC3\xA9", "C:\\\xC3\xA9t"},
        {"C:\\\xC3\xA9t\xC3\xA8", "C:\\\xC3\xA9t\xC3\xA8\\"},
        {"C:\\NONE\\X", nullptr},
        {"C:\\WORK\\Q", nullptr},
        {"D:\\X", nullptr},
    };
    for (const Case& c : cases) {
        std::string text = c.typed;
        EXPECT_EQ(CompletePathFromTree(text, src), c.completed != nullptr) << c.typed;
        EXPECT_EQ(text, c.completed ? c.completed : c.typed) << c.typed;
    }
}

}  // namespace
