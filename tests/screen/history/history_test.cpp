/*
 * Exercises the history lists and the remembered settings through their free functions. Both live
 * in global state, so the fixture resets it before and after each test, and each test builds the
 * list it needs. Index 0 is the newest entry. A helper turns a list into strings, so one
 * comparison can check order, count and locks together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/history.h"

namespace {

class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetHistory(); }
    void TearDown() override { ResetHistory(); }

    // The texts of a list, newest first, locked ones marked with a leading '#'.
    static std::vector<std::string> Texts(int historyClass) {
        std::vector<std::string> out;
        const HistoryList& list = HistoryOf(historyClass);
        // Entries from count onwards are not part of the list, so the loop stops there.
        for (int i = 0; i < list.count; ++i) {
            out.push_back((list.entries[i].locked ? "#" : "") + list.entries[i].text);
        }
        return out;
    }

    // Fills a list with "e31" (oldest) ... "e0" (newest).
    static void FillFull(int historyClass) {
        // Counting down adds e0 last, so each label equals its index: entry 5 reads "e5" until a
        // later call shifts the list.
        for (int i = kHistoryMaxEntries - 1; i >= 0; --i) {
            AddHistory(historyClass, "e" + std::to_string(i));
        }
    }
};

TEST_F(HistoryTest, AddPutsNewestFirstAndIgnoresEmptyAndClassZero) {
    AddHistory(kHistFilespec, "*.c");
    AddHistory(kHistFilespec, "*.h");
    AddHistory(kHistFilespec, "");
    AddHistory(kHistNone, "x");
    AddHistory(22, "x");
    EXPECT_EQ(Texts(kHistFilespec), (std::vector<std::string>{"*.h", "*.c"}));
    EXPECT_EQ(NewestHistory(kHistFilespec), "*.h");
    // A list without entries gives nullopt, not an empty string.
    EXPECT_EQ(NewestHistory(kHistDestPath), std::nullopt);
}

TEST_F(HistoryTest, EqualTextMovesToFrontWithNewCaseAndKeepsItsLock) {
    AddHistory(kHistDestPath, "c:\\temp");
    AddHistory(kHistDestPath, "D:\\X");
    AddHistory(kHistDestPath, "E:\\Y");
    ASSERT_TRUE(ToggleHistoryLock(kHistDestPath, 2));  // c:\temp
    // The match ignores case, so no fourth entry appears. The entry at index 2 moves to 0, takes
    // the new spelling and stays locked.
    AddHistory(kHistDestPath, "C:\\TEMP");
    EXPECT_EQ(Texts(kHistDestPath), (std::vector<std::string>{"#C:\\TEMP", "E:\\Y", "D:\\X"}));
}

TEST_F(HistoryTest, SearchTextsCompareWithCase) {
    AddHistory(kHistSearchText, "Word");
    AddHistory(kHistSearchText, "word");
    // The exact match moves from index 1 to the front, so two entries remain; "word" differs in
    // case and is left alone.
    AddHistory(kHistSearchText, "Word");
    EXPECT_EQ(Texts(kHistSearchText), (std::vector<std::string>{"Word", "word"}));
}

TEST_F(HistoryTest, FullListDropsOldestUnlocked) {
    FillFull(kHistFilespec);
    // The list already holds 32 entries. The new one takes index 0, the rest shift down by one and
    // e31 falls out, which leaves e30 at index 31.
    AddHistory(kHistFilespec, "new");
    const auto texts = Texts(kHistFilespec);
    ASSERT_EQ(texts.size(), 32u);
    EXPECT_EQ(texts[0], "new");
    EXPECT_EQ(texts[1], "e0");
    EXPECT_EQ(texts[31], "e30");
}

TEST_F(HistoryTest, LockedEntriesAtTheBottomOfAFullListStay) {
    FillFull(kHistFilespec);
    for (int i = 29; i <= 31; ++i) ASSERT_TRUE(ToggleHistoryLock(kHistFilespec, i));
    // The search for an entry to drop passes the locked indexes 31, 30 and 29 and stops at 28.
    // Only entries 0 to 27 shift, so e27 lands on 28.
    AddHistory(kHistFilespec, "new");
    const auto texts = Texts(kHistFilespec);
    ASSERT_EQ(texts.size(), 32u);
    EXPECT_EQ(texts[0], "new");
    EXPECT_EQ(texts[28], "e27");  // e28, just above the locked ones, was dropped
    EXPECT_EQ(texts[29], "#e29");
    EXPECT_EQ(texts[30], "#e30");
    EXPECT_EQ(texts[31], "#e31");
}

TEST_F(HistoryTest, LockedEntryHigherUpSinksUntilItReachesTheBottom) {
    FillFull(kHistFilespec);
    ASSERT_TRUE(ToggleHistoryLock(kHistFilespec, 30));  // e30
    AddHistory(kHistFilespec, "a");                     // e31 dropped, e30 now last
    // With e30 locked at index 31, the nearest unlocked entry above it is e29 at 30. It goes, and
    // e28 moves into its place.
    AddHistory(kHistFilespec, "b");                     // e30 stays, e29 dropped
    const auto texts = Texts(kHistFilespec);
    EXPECT_EQ(texts[31], "#e30");
    EXPECT_EQ(texts[30], "e28");
    EXPECT_EQ(texts[0], "b");
}

TEST_F(HistoryTest, LockingIsRefusedAt31LockedEntries) {
    FillFull(kHistFilespec);
    // These locks leave index 31 as the only unlocked entry, so a full list still has one that can
    // give way.
    for (int i = 0; i < 31; ++i) ASSERT_TRUE(ToggleHistoryLock(kHistFilespec, i));
    EXPECT_FALSE(ToggleHistoryLock(kHistFilespec, 31));
    EXPECT_FALSE(HistoryOf(kHistFilespec).entries[31].locked);
    EXPECT_TRUE(ToggleHistoryLock(kHistFilespec, 0));  // unlocking still works
    EXPECT_FALSE(HistoryOf(kHistFilespec).entries[0].locked);
    // With 31 locked a new text still gets in, pushing out the one unlocked entry.
    ASSERT_TRUE(ToggleHistoryLock(kHistFilespec, 0));
    AddHistory(kHistFilespec, "new");
    EXPECT_EQ(HistoryOf(kHistFilespec).count, 32);
    EXPECT_EQ(Texts(kHistFilespec)[0], "new");
}

TEST_F(HistoryTest, DeleteRemovesUnlockedOnly) {
    AddHistory(kHistEditFile, "a");
    AddHistory(kHistEditFile, "b");
    AddHistory(kHistEditFile, "c");
    ASSERT_TRUE(ToggleHistoryLock(kHistEditFile, 0));
    EXPECT_FALSE(DeleteHistory(kHistEditFile, 0));
    // Removing "b" moves "a" from index 2 to 1 and lowers the count to 2, which is why the next
    // call is out of range.
    EXPECT_TRUE(DeleteHistory(kHistEditFile, 1));
    EXPECT_FALSE(DeleteHistory(kHistEditFile, 2));  // past the count
    EXPECT_EQ(Texts(kHistEditFile), (std::vector<std::string>{"#c", "a"}));
}

TEST_F(HistoryTest, RememberedSettings) {
    EXPECT_EQ(std::string(gHistory.remembered.data(), 12), "101101000000");
    EXPECT_TRUE(RememberedFlag(1));
    EXPECT_FALSE(RememberedFlag(2));
    SetRememberedNumber(12, 4);
    // Each setting is stored as one digit character, so 10 does not fit.
    SetRememberedNumber(7, 10);  // out of range: unchanged
    SetRememberedFlag(8, true);
    EXPECT_EQ(RememberedNumber(12), 4);
    EXPECT_EQ(RememberedNumber(7), 0);
    EXPECT_TRUE(RememberedFlag(8));
    // Settings count from 1: flag 1 is the first of the twelve characters. Numbers 0 and 13 lie
    // outside and read as '0'.
    EXPECT_EQ(RememberedChar(0), '0');
    EXPECT_EQ(RememberedChar(13), '0');
}

}  // namespace
