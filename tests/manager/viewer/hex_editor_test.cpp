// The hex editor in the viewer's Hex page: its bar and cursor, typing in both panes, the cursor
// kept within the page and the file, and the bytes on the disk after each way out (yes, no, Esc,
// F8, a file changed meanwhile, a failed write), for a read file and a mapped one.

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "manager/viewer/viewer_fixture.h"
#include "platform/fault_injection.h"

namespace {

// Drives the viewer with scripted steps and looks at two results: the virtual terminal while the
// editor runs, and the bytes on the disk once View has returned. A step first checks the screen
// that the keys before it produced, then presses its own keys, so a key and its expected effect
// stand in neighbouring steps. The row and column helpers turn a byte's offset into a screen
// position, which the checks of text, colour and cursor share.
constexpr int kTopRow = 2;

// The offset takes eight digits and two blanks, then each byte takes two digits and a blank, with
// one more blank after each group of four. Byte 3 gives 10 + 9 + 0 = 19, byte 4 gives 10 + 12 + 1
// = 23.
int DigitColumn(int c) {
    return 10 + 3 * c + c / 4;
}
// Byte 15's digits end in column 59 and two blanks follow, so the characters fill columns 62 to
// 77.
int CharColumn(int c) {
    return 62 + c;
}

class HexEditorTest : public ViewerTest {
  protected:
    // Disarms first, so a fault that was never reached cannot strike the calls of the fixture's
    // own teardown or of the next test.
    void TearDown() override {
        FaultInjector::Reset();
        ViewerTest::TearDown();
    }
    // The cursor on the byte at `offset` of a page starting at 0, in the hex digits (with the
    // nibble) or in the characters.
    static void ExpectCursor(VirtualTerminal& t, int offset, int nibble, bool characters = false) {
        // Offset 18 is row 2 + 18 / 16 = 3 and byte 2 of that row: column 16 in the digits, 64 in
        // the characters.
        const int c = offset % 16;
        EXPECT_EQ(t.CursorRow(), kTopRow + offset / 16) << "offset " << offset;
        // A byte has a single column among the characters, so the nibble counts only in the
        // digits: 0 for the high one, 1 for the low one.
        EXPECT_EQ(t.CursorCol(), characters ? CharColumn(c) : DigitColumn(c) + nibble)
            << "offset " << offset;
        EXPECT_EQ(t.CursorShape(), kCursorBlock);
    }
};

// Typing 4 and 1 turns byte 0 into 0x41 and moves on to byte 1; G is refused there, and after Tab
// the z replaces that byte as a character. Down goes from byte 2 to 18, where # replaces the i.
// These three changes, and no others, must reach the disk.
TEST_F(HexEditorTest, TypingInBothPanesAndSavingWritesThoseBytes) {
    drives.MakeFile('C', "A.BIN", "0123456789abcdefghijklmnopqrstuvwxyz");
    const uint8_t normal = gColours.normalColour, bar = gColours.barColour;
    int beeps = 0;
    View("A.BIN",
         {{{}, {'h', 'e'}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(Row(t, 22),
                         "HEX EDIT  \u25C4\u2500\u2518 save and exit  F8 undo  TAB hex/ascii")
                   << t.Dump();
               EXPECT_EQ(t.AttrAt(22, 0), gColours.framesColour);
               for (int column : {10, 12, 29, 30, 38, 40}) EXPECT_EQ(t.AttrAt(22, column), normal);
               EXPECT_EQ(Row(t, 23), "COMMANDS");
               EXPECT_EQ(t.Text(24, 0, 20), "\u2190\u2191\u2193\u2192 position cursor");
               EXPECT_EQ(t.Text(24, 60, 19), "F1 help  Esc cancel");
               EXPECT_EQ(t.Text(0, 63, 14), "Byte: 00000000");
               ExpectCursor(t, 0, 0);
               beeps = t.BeepCount();
           },
           {'4', '1', 'g'}},  // G is no hex digit
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(t.Text(kTopRow, DigitColumn(0), 2), "41");
               EXPECT_EQ(t.Text(kTopRow, CharColumn(0), 1), "A");
               EXPECT_EQ(t.AttrAt(kTopRow, DigitColumn(0)), bar);
               EXPECT_EQ(t.AttrAt(kTopRow, CharColumn(0)), bar);
               EXPECT_EQ(t.AttrAt(kTopRow, DigitColumn(1)), normal);
               EXPECT_EQ(t.BeepCount(), beeps + 1);
               EXPECT_EQ(t.Text(kTopRow, DigitColumn(1), 2), "31");
               EXPECT_EQ(t.Text(0, 69, 8), "00000001");
               ExpectCursor(t, 1, 0);
           },
           {kKeyTab, 'z', kKeyDown}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(t.Text(kTopRow, DigitColumn(1), 2), "7A");
               EXPECT_EQ(t.AttrAt(kTopRow, CharColumn(1)), bar);
               ExpectCursor(t, 18, 0, true);
           },
           {'#', kKeyEnter}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(Row(t, 22), "Save modifications to disk?");
               EXPECT_EQ(t.Text(24, 60, 19), "Yes  No  Esc cancel");
               beeps = t.BeepCount();
           },
           {'x', 'y'}},
          {[&](VirtualTerminal& t) {
               EXPECT_EQ(t.BeepCount(), beeps + 1);  // only Y, N and Esc answer
               EXPECT_EQ(Row(t, 22),
                         "VIEW      ASCII  Dump  Edit  Gather  Hex  Junk  Mask  Ruler  Wordwrap");
               EXPECT_EQ(t.Text(0, 63, 6), "HEX   ");
               EXPECT_EQ(t.CursorShape(), kCursorHidden);
               EXPECT_EQ(Row(t, kTopRow).substr(10, 11), "41 7A 32 33");
               EXPECT_EQ(t.AttrAt(kTopRow, DigitColumn(0)), normal);
           },
           {}}});
    EXPECT_EQ(drives.ReadFile('C', "A.BIN"), "Az23456789abcdefgh#jklmnopqrstuvwxyz");
    // The flag tells of a completed write; the tests that save nothing expect it to stay false.
    EXPECT_TRUE(gViewer.fileChanged);
}

// F8, Esc and N at the question, and Esc in the editor are tried in a single run. What is typed
// into byte 0 is never 0x30, so a 30 on the screen proves that the change was dropped.
TEST_F(HexEditorTest, NoEscAndF8LeaveTheFileAsItWas) {
    const std::string bytes = "0123456789ABCDEF";
    drives.MakeFile('C', "A.BIN", bytes);
    View("A.BIN", {{{}, {'h', 'e', '0', '0', kKeyF8}},
                   {[](VirtualTerminal& t) {
                        // Started again on the file's bytes.
                        EXPECT_EQ(Row(t, 22).substr(0, 8), "HEX EDIT") << t.Dump();
                        EXPECT_EQ(t.Text(kTopRow, DigitColumn(0), 2), "30");
                        EXPECT_EQ(t.AttrAt(kTopRow, DigitColumn(0)), gColours.normalColour);
                        ExpectCursor(t, 0, 0);
                    },
                    {'0', '0', kKeyEnter, kKeyEsc}},
                   {[](VirtualTerminal& t) {
                        // Esc at the question goes on editing, the change still there.
                        EXPECT_EQ(Row(t, 22).substr(0, 8), "HEX EDIT");
                        EXPECT_EQ(t.Text(kTopRow, DigitColumn(0), 2), "00");
                        ExpectCursor(t, 1, 0);
                    },
                    {kKeyEnter, 'n'}},
                   {[](VirtualTerminal& t) {
                        EXPECT_EQ(Row(t, 22).substr(0, 4), "VIEW");
                        EXPECT_EQ(t.Text(kTopRow, DigitColumn(0), 2), "30");
                    },
                    {'e', '1', '1', kKeyEsc}},
                   {[](VirtualTerminal& t) {
                        EXPECT_EQ(Row(t, 22).substr(0, 4), "VIEW");
                        // Esc in the editor drops the change without the question, which would
                        // stand in row 22.
                        EXPECT_EQ(t.Text(kTopRow, DigitColumn(0), 2), "30");
                    },
                    {}}});
    EXPECT_EQ(drives.ReadFile('C', "A.BIN"), bytes);
    EXPECT_FALSE(gViewer.fileChanged);
}

// The 100 bytes fill six rows and four bytes of a seventh, so byte 99 sits in row 6, column 3,
// counted from 0, and the rest of that row and page is out of bounds.
TEST_F(HexEditorTest, TheCursorStaysWithinThePageAndTheFile) {
    std::string bytes(100, '.');
    drives.MakeFile('C', "A.BIN", bytes);
    struct Move {
        int key;
        int offset;
        int nibble;
        bool characters;
    };
    // The order matters, as each move starts where the one before left the cursor. Left and Right
    // go by half bytes in the digits and by whole bytes in the characters. Up from 99 gives 83 and
    // keeps the low nibble, while Down from 99 would need byte 115 and stays.
    const Move moves[] = {
        {kKeyLeft, 0, 0, false},  // nothing before the first byte
        {kKeyRight, 0, 1, false},  {kKeyRight, 1, 0, false},     {kKeyBackspace, 0, 1, false},
        {kKeyLeft, 0, 0, false},   {kKeyUp, 0, 0, false},        {kKeyDown, 16, 0, false},
        {kKeyLeft, 15, 1, false},  // from column 0 to column 15 of the row before
        {kKeyRight, 16, 0, false}, {kKeyEnd, 99, 0, false},      {kKeyRight, 99, 1, false},
        {kKeyRight, 99, 1, false},  // nothing past the last
        {kKeyDown, 99, 1, false},  {kKeyUp, 83, 1, false},       {kKeyHome, 0, 0, false},
        {kKeyTab, 0, 0, true},     {kKeyLeft, 0, 0, true},       {kKeyEnd, 99, 0, true},
        {kKeyRight, 99, 0, true},  {kKeyShiftTab, 99, 0, false},
    };
    // Each step checks the move before and makes the next one.
    std::vector<ViewStep> steps = {{{}, {'h', 'e', moves[0].key}}};
    for (size_t i = 0; i < std::size(moves); ++i) {
        const Move m = moves[i];
        // The last move has no follower; its Ins is a filler that the assignment below replaces.
        const int next = i + 1 < std::size(moves) ? moves[i + 1].key : kKeyIns;
        steps.push_back(
            {[m](VirtualTerminal& t) { ExpectCursor(t, m.offset, m.nibble, m.characters); },
             {next}});
    }
    // Typing past the last byte does nothing; Ins and Del only beep.
    int beeps = 0;
    // The old check is copied into the lambda before the assignment overwrites it, so the last
    // move is still checked, and the beeps are then counted before Ins and Del.
    steps.back().check = [&, last = steps.back().check](VirtualTerminal& t) {
        last(t);
        beeps = t.BeepCount();
    };
    steps.back().keys = {kKeyIns, kKeyDel};
    steps.push_back({[&](VirtualTerminal& t) { EXPECT_EQ(t.BeepCount(), beeps + 2); },
                     {'4', '1', '4', '2', 'F'}});
    steps.push_back({[](VirtualTerminal& t) {
                         EXPECT_EQ(t.Text(kTopRow + 6, DigitColumn(3), 2), "41");
                         EXPECT_EQ(t.Text(kTopRow + 6, CharColumn(3), 1), "A");
                         EXPECT_EQ(t.Text(kTopRow + 6, DigitColumn(4), 2), "  ");
                     },
                     {kKeyEnter, 'y'}});
    steps.push_back({});
    View("A.BIN", std::move(steps));
    bytes[99] = 'A';
    EXPECT_EQ(drives.ReadFile('C', "A.BIN"), bytes);  // the same size, one byte changed
}

TEST_F(HexEditorTest, AFileChangedOnTheDiskIsNotWritten) {
    drives.MakeFile('C', "A.BIN", "0123456789ABCDEF");
    View("A.BIN", {{{}, {'h', 'e', '0', '0'}},
                   {[&](VirtualTerminal&) {
                        // Another program rewrites it meanwhile, size unchanged.
                        drives.MakeFile('C', "A.BIN", "changed elsewher");
                        // Leaves the access time alone and sets the modification time to a fixed
                        // moment long past, so it differs from the one seen at opening even if the
                        // rewrite came within the same clock tick.
                        const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
                        utimensat(AT_FDCWD, drives.Host('C', "A.BIN").c_str(), times, 0);
                    },
                    {kKeyEnter, 'y'}},
                   {[](VirtualTerminal& t) {
                        EXPECT_EQ(Row(t, 24).substr(0, 57),
                                  "Error: The file was changed since it was read - not saved")
                            << t.Dump();
                    },
                    {kKeyEnter}},
                   {}});
    EXPECT_EQ(drives.ReadFile('C', "A.BIN"), "changed elsewher");
    EXPECT_FALSE(gViewer.fileChanged);
}

TEST_F(HexEditorTest, AFailedWriteIsReportedAndNothingChanges) {
    struct Case {
        const char* what;
        // Counted from the moment the fault is armed, so 1 fails the opening for the save and 3
        // its first write.
        int call;  // open, status, then the first write
        int err;
        ErrorCode code;
    };
    const Case cases[] = {
        {"read-only file", 1, EACCES, kErrAccessDenied},
        {"disk full at the write", 3, ENOSPC, kErrDiskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drives.MakeFile('C', "A.BIN", "0123456789ABCDEF");
        // The fault is armed after the question has come up and before Y, so that the count starts
        // with the calls of the save.
        View(
            "A.BIN",
            {{{}, {'h', 'e', '0', '0', kKeyEnter}},
             {[&](VirtualTerminal&) { FaultInjector::FailNth(c.call, c.err); }, {'y'}},
             {[&](VirtualTerminal& t) {
                  EXPECT_EQ(Row(t, 24).substr(0, ErrorMessage(c.code).size()), ErrorMessage(c.code))
                      << t.Dump();
              },
              {kKeyEnter}},
             {[](VirtualTerminal& t) {
                  // The viewer's copy is the file's: nothing was saved.
                  EXPECT_EQ(Row(t, kTopRow).substr(10, 8), "30 31 32");
              },
              {}}});
        // Disarmed before the file is read back and before the next case builds its file.
        FaultInjector::Reset();
        EXPECT_EQ(drives.ReadFile('C', "A.BIN"), "0123456789ABCDEF");
        EXPECT_FALSE(gViewer.fileChanged);
    }
}

TEST_F(HexEditorTest, AMappedFileShowsTheWrittenBytesAndPagesOnPgUp) {
    std::string bytes(40000, 'm');  // mapped, not read whole
    drives.MakeFile('C', "BIG.BIN", bytes);
    // 40000 / 16 gives 2500 rows, less the 19 on the screen is 2481, times 16 is 39696, shown as
    // 00009B10.
    const uint64_t lastPage = (40000 / 16 - 19) * 16;  // the last page's first byte
    View("BIG.BIN", {{{}, {'h', kKeyEnd, 'e', 'F', 'F', kKeyEnter, 'y'}},
                     {[&](VirtualTerminal& t) {
                          char offset[16];
                          std::snprintf(offset, sizeof offset, "%08llX",
                                        static_cast<unsigned long long>(lastPage));
                          EXPECT_EQ(t.Text(kTopRow, 0, 8), offset) << t.Dump();
                          EXPECT_EQ(t.Text(kTopRow, DigitColumn(0), 5),
                                    "FF 6D");  // read from the disk
                      },
                      {'e', kKeyPgUp}},  // PgUp ends the edit and the viewer pages
                     {[&](VirtualTerminal& t) {
                          char offset[16];
                          // One page is 19 * 16 = 304 bytes, so the page above starts at 39392,
                          // shown as 000099E0.
                          std::snprintf(offset, sizeof offset, "%08llX",
                                        static_cast<unsigned long long>(lastPage - 19 * 16));
                          EXPECT_EQ(t.Text(kTopRow, 0, 8), offset);
                          EXPECT_EQ(Row(t, 22).substr(0, 4), "VIEW");
                      },
                      {}}});
    bytes[lastPage] = '\xFF';
    EXPECT_EQ(drives.ReadFile('C', "BIG.BIN"), bytes);
}

}  // namespace
