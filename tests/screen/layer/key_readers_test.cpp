// The two key readers on the scripted keyboard: key codes, the modifier latch and the shift
// reports that switch the command bars, CapsLock, type-ahead of scrolling keys, PollKey.

#include <gtest/gtest.h>

#include <vector>

#include "platform/virtual_terminal.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace {

// The arguments of one call to the bar hook, kept so that tests can check the order and number of
// redraws.
struct BarCall {
    KeyModifier modifier;
    bool force;
};

struct HookLog {
    std::vector<BarCall> bars;
    int aboutBoxes = 0;
};
// The hooks are free functions without access to the fixture, so their log sits at namespace scope
// and SetUp empties it for each test.
HookLog gLog;

void RecordBar(KeyModifier modifier, bool force) {
    gLog.bars.push_back({modifier, force});
}
void RecordAbout() {
    ++gLog.aboutBoxes;
}

class KeyReadersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fixture only borrows the terminal. The pointer is valid until TearDown removes it.
        vt_ = &InstallVirtualTerminal(25);
        ResetScreenState();
        ResetKeyboardState();
        gLog = HookLog{};
        SetDrawBarHook(RecordBar);
        SetAboutBoxHook(RecordAbout);
        OpenKeyboard();
    }
    void TearDown() override { RemoveTerminal(); }

    // Queues one record and reads it back in command mode, so the queue is empty again for the
    // next case.
    KeyCode Command(const KeyRecord& key) {
        vt_->PushRecord(key);
        return ReadCommandKey();
    }
    // The prompt-mode counterpart of Command. The false argument leaves the cursor as it is, and
    // upper asks for capitals.
    KeyCode Prompt(const KeyRecord& key, bool upper = false) {
        vt_->PushRecord(key);
        return ReadKey(false, upper);
    }

    VirtualTerminal* vt_ = nullptr;
};

// The readers differ on shifted function and cursor keys: the command reader gives Shift+Up as
// plain 0x148, the prompt reader as 0x248. Other codes agree. Alt adds 0x100 to the scan code (F
// is 0x21, giving 0x121), while Ctrl with a letter adds 0x200 to its control code (A is 1, giving
// 0x201).
TEST_F(KeyReadersTest, KeyCodesOfBothReaders) {
    struct Case {
        const char* name;
        KeyRecord key;
        KeyCode command;
        KeyCode prompt;
    } cases[] = {
        {"Alt+F", KeyRecordFromKeyCode(kKeyAltF), 0x121, 0x121},
        {"Ctrl+A", KeyRecordFromKeyCode(kKeyCtrlA), 0x201, 0x201},
        {"Shift+F1", KeyRecordFromKeyCode(kKeyShiftF1), 0x154, 0x254},
        {"Shift+Tab", KeyRecordFromKeyCode(kKeyShiftTab), 0x10F, 0x10F},
        {"F1", KeyRecordFromKeyCode(kKeyF1), 0x13B, 0x13B},
        {"F10", KeyRecordFromKeyCode(kKeyF10), 0x144, 0x144},
        {"Ctrl+F1", KeyRecordFromKeyCode(kKeyCtrlF1), 0x25E, 0x25E},
        {"Alt+F10", KeyRecordFromKeyCode(kKeyAltF10), 0x171, 0x171},
        {"Up", KeyRecordFromKeyCode(kKeyUp), 0x148, 0x148},
        {"Del", KeyRecordFromKeyCode(kKeyDel), 0x153, 0x153},
        {"Ctrl+Left", KeyRecordFromKeyCode(kKeyCtrlLeft), 0x273, 0x273},
        {"Ctrl+Home", KeyRecordFromKeyCode(kKeyCtrlHome), 0x277, 0x277},
        {"Ctrl+Backspace", KeyRecordFromKeyCode(kKeyCtrlBackspace), 0x27F, 0x27F},
        {"Ctrl+backslash", KeyRecordFromKeyCode(kKeyCtrlBackslash), 0x21C, 0x21C},
        {"Shift+Up", KeyRecord{kCharExtended, kScanUp, kShiftLeft}, 0x148, 0x248},
        {"Alt+digit", KeyRecordFromKeyCode(0x178), 0x178, 0x178},
        {"a", KeyRecordFromKeyCode('a'), 'a', 'a'},
        {"Enter", KeyRecordFromKeyCode(kKeyEnter), 13, 13},
        {"Esc", KeyRecordFromKeyCode(kKeyEsc), 27, 27},
        {"Backspace", KeyRecordFromKeyCode(kKeyBackspace), 8, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Command(c.key), c.command) << c.name;
        EXPECT_EQ(Prompt(c.key), c.prompt) << c.name;
    }
}

// The same codes must come out when keys arrive as terminal bytes. In kitty's form the number
// after the semicolon is 1 plus the modifier bits, so 3 is Alt and 5 is Ctrl. Byte 0x08 is Ctrl+H
// and 0x7F is Backspace. The first sequence is split into two literals because "\x1bf" would be
// read as one hex escape.
TEST_F(KeyReadersTest, TerminalBytesThroughTheDecoder) {
    struct Case {
        const char* name;
        const char* bytes;
        bool kitty;
        KeyCode command;
        KeyCode prompt;
    } cases[] = {
        {"Alt+F esc-prefixed",
         "\x1b"
         "f",
         false, 0x121, 0x121},
        {"Alt+F kitty", "\x1b[102;3u", true, 0x121, 0x121},
        {"Ctrl+A", "\x01", false, 0x201, 0x201},
        {"Ctrl+A kitty", "\x1b[97;5u", true, 0x201, 0x201},
        {"Shift+F1 xterm", "\x1b[1;2P", false, 0x154, 0x254},
        {"Shift+F1 console", "\x1b[25~", false, 0x154, 0x254},
        {"Shift+Tab", "\x1b[Z", false, 0x10F, 0x10F},
        {"Ctrl+H", "\x08", false, 0x208, 0x208},
        {"Backspace", "\x7f", false, 8, 8},
        {"Ctrl+C", "\x03", false, 0x203, 0x203},
        {"Ctrl+PgDn", "\x1b[6;5~", false, 0x276, 0x276},
        {"F4", "\x1bOS", false, 0x13E, 0x13E},
        {"capital", "Q", false, 'Q', 'Q'},
    };
    for (const Case& c : cases) {
        vt_->PushBytes(c.bytes, c.kitty);
        EXPECT_EQ(ReadCommandKey(), c.command) << c.name;
        // The first reader consumed the bytes, so they are queued again for the second.
        vt_->PushBytes(c.bytes, c.kitty);
        EXPECT_EQ(ReadKey(), c.prompt) << c.name;
    }
}

TEST_F(KeyReadersTest, CapsLock) {
    // Both records carry the character as CapsLock has already changed it: a capital without
    // Shift, a small letter with it.
    KeyRecord capsA{'A', 0x1E, kShiftCapsLock};                    // CapsLock on, unshifted
    KeyRecord capsShiftA{'a', 0x1E, kShiftCapsLock | kShiftLeft};  // CapsLock on, shifted
    // Command mode: letter case by Shift alone.
    EXPECT_EQ(Command(capsA), 'a');
    // The record holds 'a', but the Shift flag decides in command mode, so the result is 'A'.
    EXPECT_EQ(Command(capsShiftA), 'A');
    // Prompts follow the keyboard; upper-casing gives capitals either way.
    EXPECT_EQ(Prompt(capsA), 'A');
    EXPECT_EQ(Prompt(capsShiftA), 'a');
    EXPECT_EQ(Prompt(capsA, true), 'A');
    EXPECT_EQ(Prompt(capsShiftA, true), 'A');
}

TEST_F(KeyReadersTest, LoneAltPressAndReleaseSwitchTheBar) {
    // Each shift report ends one ReadCommandKey call with 0, so a caller must take 0 as "no key,
    // but the bar may have changed". The press sets the latch and the release, with no key typed
    // between, clears it.
    vt_->PushShiftReport(kShiftAlt);
    vt_->PushShiftReport(0);
    EXPECT_EQ(ReadCommandKey(), 0);
    EXPECT_EQ(gKeyboard.ModifierLatch, KeyModifier::kAlt);
    EXPECT_EQ(ReadCommandKey(), 0);
    EXPECT_EQ(gKeyboard.ModifierLatch, KeyModifier::kNone);
    ASSERT_EQ(gLog.bars.size(), 2u);
    EXPECT_EQ(gLog.bars[0].modifier, KeyModifier::kAlt);
    EXPECT_EQ(gLog.bars[1].modifier, KeyModifier::kNone);
    // Switching by a shift report is an ordinary redraw, not a forced one.
    EXPECT_FALSE(gLog.bars[0].force);
    // The same through kitty's press and release of the left Alt key.
    vt_->PushBytes("\x1b[57443;3u\x1b[57443;1:3u", true);
    // In the bytes above, ":3" marks the release; the first sequence has no event type and counts
    // as a press.
    EXPECT_EQ(ReadCommandKey(), 0);
    EXPECT_EQ(gKeyboard.ModifierLatch, KeyModifier::kAlt);
    EXPECT_EQ(ReadCommandKey(), 0);
    EXPECT_EQ(gKeyboard.ModifierLatch, KeyModifier::kNone);
}

TEST_F(KeyReadersTest, CtrlAndAltTogetherShowTheAboutBox) {
    // Both bits arrive in one report, so neither modifier's bar is drawn: the about box opens once
    // and the plain bar follows.
    vt_->PushShiftReport(kShiftCtrl | kShiftAlt);
    EXPECT_EQ(ReadCommandKey(), 0);
    EXPECT_EQ(gLog.aboutBoxes, 1);
    ASSERT_EQ(gLog.bars.size(), 1u);
    EXPECT_EQ(gLog.bars[0].modifier, KeyModifier::kNone);
}

// A latched modifier turns the next plain key into its modified code. With Alt, letters go by scan
// code, so f and F both give 0x121. Digits add their character code instead: 5 is 0x35, giving
// 0x135 with Alt and 0x235 with Ctrl. Alt leaves Up unchanged, but Ctrl moves it to 0x248.
TEST_F(KeyReadersTest, LatchIsAppliedToTheNextKey) {
    struct Case {
        const char* name;
        KeyModifier latch;
        int key;
        KeyCode want;
    } cases[] = {
        {"Alt latch, f", KeyModifier::kAlt, 'f', 0x121},
        {"Alt latch, F", KeyModifier::kAlt, 'F', 0x121},
        {"Alt latch, 5", KeyModifier::kAlt, '5', 0x135},
        {"Alt latch, F1", KeyModifier::kAlt, kKeyF1, 0x168},
        {"Alt latch, Up keeps its scan code", KeyModifier::kAlt, kKeyUp, 0x148},
        {"Ctrl latch, a", KeyModifier::kCtrl, 'a', 0x201},
        {"Ctrl latch, T", KeyModifier::kCtrl, 'T', 0x214},
        {"Ctrl latch, 5", KeyModifier::kCtrl, '5', 0x235},
        {"Ctrl latch, F1", KeyModifier::kCtrl, kKeyF1, 0x25E},
        {"Ctrl latch, Up", KeyModifier::kCtrl, kKeyUp, 0x248},
    };
    for (const Case& c : cases) {
        // Each case expects exactly two bars, so those of the previous case must go first.
        gLog.bars.clear();
        // The latch is set directly, without a shift report, so the first bar recorded comes from
        // the reader showing the latch it finds.
        gKeyboard.ModifierLatch = c.latch;
        vt_->PushKeyCode(c.key);
        EXPECT_EQ(ReadCommandKey(), c.want) << c.name;
        EXPECT_EQ(gKeyboard.ModifierLatch, KeyModifier::kNone) << c.name;
        // The bar of the latch, then the plain bar again.
        ASSERT_EQ(gLog.bars.size(), 2u) << c.name;
        EXPECT_EQ(gLog.bars[0].modifier, c.latch) << c.name;
        EXPECT_EQ(gLog.bars[1].modifier, KeyModifier::kNone) << c.name;
    }
    // F4 keeps the latch (the command loop cycles it).
    gKeyboard.ModifierLatch = KeyModifier::kCtrl;
    vt_->PushKeyCode(kKeyF4);
    EXPECT_EQ(ReadCommandKey(), kKeyF4);
    // The next step relies on Ctrl still being latched here.
    EXPECT_EQ(gKeyboard.ModifierLatch, KeyModifier::kCtrl);
    // A key typed with a modifier held clears the latch without applying it.
    vt_->PushKeyCode(kKeyAltF);
    // Had the Ctrl latch been applied, the result would differ from the plain Alt+F code.
    EXPECT_EQ(ReadCommandKey(), kKeyAltF);
    EXPECT_EQ(gKeyboard.ModifierLatch, KeyModifier::kNone);
    // ReadKey ignores the latch.
    gKeyboard.ModifierLatch = KeyModifier::kAlt;
    vt_->PushKeyCode('f');
    EXPECT_EQ(ReadKey(), 'f');
}

TEST_F(KeyReadersTest, ShiftFlagsOnlyForKeysWithoutCtrlOrAlt) {
    // 0xFFFF marks the variable as untouched. The reader stores flags for 'A' but writes nothing
    // for Ctrl+A, so a caller has to initialise the variable before each read.
    uint16_t flags = 0xFFFF;
    vt_->PushRecord(KeyRecord{'A', 0x1E, kShiftLeft});
    EXPECT_EQ(ReadCommandKey(&flags), 'A');
    EXPECT_EQ(flags, kShiftLeft);
    flags = 0xFFFF;
    vt_->PushKeyCode(kKeyCtrlA);
    ReadCommandKey(&flags);
    EXPECT_EQ(flags, 0xFFFF);
}

TEST_F(KeyReadersTest, ScrollingTypeAheadIsDropped) {
    // The first waiting key decides. As it is a scrolling key, the whole queue is thrown away,
    // including the 'x' behind it.
    vt_->PushTypeAhead({kKeyDown, kKeyDown, kKeyPgDn, 'x'});
    // The callback runs once the queue is empty and plays a user who types while the reader waits.
    vt_->SetOnEmpty([](VirtualTerminal& vt) { vt.PushKeyCode('z'); });
    EXPECT_EQ(ReadCommandKey(), 'z');
    // Other keys ahead are kept, also a scrolling key behind them.
    vt_->SetOnEmpty(nullptr);
    vt_->PushTypeAhead({'x', kKeyDown});
    EXPECT_EQ(ReadKey(), 'x');
    // The Down left here is at the head of the queue for the next read, so it is dropped together
    // with the Up added below and Enter is what arrives.
    EXPECT_EQ(vt_->PendingKeys(), 1u);
    vt_->PushTypeAhead({kKeyUp});
    vt_->SetOnEmpty([](VirtualTerminal& vt) { vt.PushKeyCode(kKeyEnter); });
    EXPECT_EQ(ReadKey(), kKeyEnter);
    // A scrolling key that arrives while the reader waits is a key like any other.
    vt_->SetOnEmpty(nullptr);
    vt_->PushKeyCodes({kKeyDown, kKeyUp});
    EXPECT_EQ(ReadCommandKey(), kKeyDown);
    EXPECT_EQ(ReadKey(), kKeyUp);
}

TEST_F(KeyReadersTest, PromptModeDropsShiftReports) {
    // In command mode this report would end the read with 0. Here the reader passes over it and
    // returns the 'k' behind it, without drawing a bar.
    vt_->PushShiftReport(kShiftCtrl);
    vt_->PushKeyCode('k');
    EXPECT_EQ(ReadKey(), 'k');
    EXPECT_TRUE(gLog.bars.empty());
}

TEST_F(KeyReadersTest, PollAndPeek) {
    EXPECT_EQ(PollKey(), 0);
    EXPECT_EQ(PeekKey(), 0);
    vt_->PushKeyCodes({kKeyEsc, kKeyF1, 'x'});
    // Peeking twice gives the same key because it stays queued until PollKey takes it.
    EXPECT_EQ(PeekKey(), 27);
    EXPECT_EQ(PeekKey(), 27);
    EXPECT_EQ(PollKey(), 27);
    // A result of 0 therefore does not prove that the queue was empty.
    EXPECT_EQ(PollKey(), 0);  // F1 is taken but gives 0
    EXPECT_EQ(PollKey(), 'x');
    EXPECT_EQ(vt_->PendingKeys(), 0u);
    vt_->PushKeyCodes({'a', 'b'});
    FlushKeyboard();
    EXPECT_EQ(vt_->PendingKeys(), 0u);
}

TEST_F(KeyReadersTest, ShowCursorWhileReading) {
    // The cursor shape is checked inside the callback because it holds only during the wait. The
    // check is sure to run, as the key that ends the read comes from here.
    vt_->SetOnEmpty([](VirtualTerminal& vt) {
        EXPECT_EQ(vt.CursorShape(), kCursorUnderline);
        vt.PushKeyCode('y');
    });
    SetCursorShape(kCursorHidden);
    EXPECT_EQ(ReadKey(true, true), 'Y');
    // The reader puts back the shape it found.
    EXPECT_EQ(vt_->CursorShape(), kCursorHidden);
}

TEST_F(KeyReadersTest, UnicodeCharactersKeepTheirCodePoint) {
    vt_->PushText("é€");
    // The key code is a code page 437 byte: é is 0x82 there, while € has no place and becomes '?'.
    // The real character comes from LastKeyCodePoint, which must be asked before the next read
    // replaces it.
    EXPECT_EQ(ReadKey(), 0x82);
    EXPECT_EQ(LastKeyCodePoint(), U'é');
    EXPECT_EQ(ReadKey(), '?');
    EXPECT_EQ(LastKeyCodePoint(), U'€');
}

}  // namespace
