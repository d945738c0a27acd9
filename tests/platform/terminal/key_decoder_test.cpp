// The key decoder on the byte sequences of xterm, the Linux console and kitty.

#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr uint16_t kNone = 0;
constexpr uint16_t kS = kShiftLeft;
constexpr uint16_t kC = kShiftCtrl;
constexpr uint16_t kA = kShiftAlt;
// Goes into the ch field of the cursor and editing keys, whose scan code then tells the key.
// Function keys and Alt combinations carry 0 there instead, so Up is {kE0, 0x48} but Alt+Up is {0,
// 0x98}.
constexpr uint8_t kE0 = kCharExtended;

// Feeds all the bytes in one read and then flushes, as if the timeout had passed, so a lone ESC at
// the end comes out as a key. A test that must see the decoder waiting drives a KeyDecoder itself.
std::vector<KeyRecord> Decode(std::string_view bytes, bool kitty = false) {
    KeyDecoder decoder;
    decoder.SetKitty(kitty);
    std::vector<KeyRecord> out;
    decoder.Feed(bytes, out);
    decoder.Flush(out);
    return out;
}

// Text for failure messages. With two-digit ch and scan, a four-digit shift and at most eight
// digits of code point, a record takes 39 characters, so the 64 bytes hold it.
std::string Show(const std::vector<KeyRecord>& keys) {
    std::string out;
    char text[64];
    for (const KeyRecord& k : keys) {
        std::snprintf(text, sizeof text, "{ch %02X scan %02X shift %04X cp %X} ", k.ch, k.scan,
                      k.shift, unsigned(k.codePoint));
        out += text;
    }
    return out;
}

// The bytes come from a string literal, so a NUL byte in a case would cut its sequence short.
struct Case {
    const char* name;
    std::string bytes;
    KeyRecord want;  // codePoint compared only when not 0
};

// Each case must give exactly one key. A wrong count leaves this helper and skips the rest of its
// table, while a wrong key is reported and the loop goes on.
void CheckCases(const std::vector<Case>& cases, bool kitty) {
    for (const Case& c : cases) {
        std::vector<KeyRecord> keys = Decode(c.bytes, kitty);
        ASSERT_EQ(keys.size(), 1u) << c.name << ": " << Show(keys);
        KeyRecord got = keys[0];
        // Clearing the code point lets the whole record be compared at once. A row with 0 there
        // therefore says nothing about the code point the decoder gave.
        if (c.want.codePoint == 0) got.codePoint = 0;
        EXPECT_EQ(got, c.want) << c.name << ": " << Show(keys);
    }
}

// The parameter after the semicolon is 1 plus the modifier bits (Shift 1, Alt 2, Ctrl 4), so 2, 3
// and 5 are the single modifiers. Function keys change their scan code with it: in "21;3~" the 21
// is F10 and 3 is Alt, and F10 lies nine above Alt+F1, 0x68 + 9 = 0x71. An extra ESC before a
// sequence means Alt as well.
TEST(KeyDecoderTest, XtermSequences) {
    CheckCases(
        {
            {"Up", "\x1b[A", {kE0, 0x48, kNone}},
            {"Down SS3", "\x1bOB", {kE0, 0x50, kNone}},
            {"Home", "\x1b[H", {kE0, 0x47, kNone}},
            {"End SS3", "\x1bOF", {kE0, 0x4F, kNone}},
            {"PgUp", "\x1b[5~", {kE0, 0x49, kNone}},
            {"PgDn", "\x1b[6~", {kE0, 0x51, kNone}},
            {"Ins", "\x1b[2~", {kE0, 0x52, kNone}},
            {"Del", "\x1b[3~", {kE0, 0x53, kNone}},
            {"F1", "\x1bOP", {0, 0x3B, kNone}},
            {"F4", "\x1bOS", {0, 0x3E, kNone}},
            {"F5", "\x1b[15~", {0, 0x3F, kNone}},
            {"F10", "\x1b[21~", {0, 0x44, kNone}},
            {"F11", "\x1b[23~", {0, 0x85, kNone}},
            {"F12", "\x1b[24~", {0, 0x86, kNone}},
            {"Shift+F1", "\x1b[1;2P", {0, 0x54, kS}},
            {"Shift+F10", "\x1b[21;2~", {0, 0x5D, kS}},
            {"Ctrl+F1", "\x1b[1;5P", {0, 0x5E, kC}},
            {"Alt+F1", "\x1b[1;3P", {0, 0x68, kA}},
            {"Alt+F10", "\x1b[21;3~", {0, 0x71, kA}},
            {"Ctrl+Left", "\x1b[1;5D", {kE0, 0x73, kC}},
            {"Ctrl+Right", "\x1b[1;5C", {kE0, 0x74, kC}},
            {"Ctrl+Home", "\x1b[1;5H", {kE0, 0x77, kC}},
            {"Ctrl+End", "\x1b[1;5F", {kE0, 0x75, kC}},
            {"Ctrl+PgDn", "\x1b[6;5~", {kE0, 0x76, kC}},
            {"Shift+Up", "\x1b[1;2A", {kE0, 0x48, kS}},
            {"Alt+Up", "\x1b[1;3A", {0, 0x98, kA}},
            {"Shift+Tab", "\x1b[Z", {0, 0x0F, kS}},
            {"Alt+Up old style", "\x1b\x1b[A", {0, 0x98, kA}},
        },
        false);
}

// The console's F1 to F5 have a second bracket, which lies in the range of final bytes (0x40 to
// 0x7E). A decoder that stopped there would give the letter after it as a key. Shifted function
// keys have numbers of their own and no modifier parameter, so kS must come from the number alone.
TEST(KeyDecoderTest, LinuxConsoleSequences) {
    CheckCases(
        {
            {"F1", "\x1b[[A", {0, 0x3B, kNone}},
            {"F5", "\x1b[[E", {0, 0x3F, kNone}},
            {"F6", "\x1b[17~", {0, 0x40, kNone}},
            {"Home", "\x1b[1~", {kE0, 0x47, kNone}},
            {"End", "\x1b[4~", {kE0, 0x4F, kNone}},
            {"Shift+F1", "\x1b[25~", {0, 0x54, kS}},
            {"Shift+F3", "\x1b[28~", {0, 0x56, kS}},
            {"Shift+F8", "\x1b[34~", {0, 0x5B, kS}},
        },
        false);
}

TEST(KeyDecoderTest, CharactersControlsAndEscAlt) {
    // The Alt+f literals are split because a hex escape takes in every hex digit that follows it.
    // In the last rows ch is the CP437 code, or '?' when there is none, and codePoint keeps the
    // real character.
    CheckCases(
        {
            {"a", "a", {'a', 0x1E, kNone, 'a'}},
            {"A means Shift", "A", {'A', 0x1E, kS, 'A'}},
            {"!", "!", {'!', 0x02, kS, '!'}},
            {"space", " ", {' ', 0x39, kNone, ' '}},
            {"Enter", "\r", {13, 0x1C, kNone}},
            {"Tab", "\t", {9, 0x0F, kNone}},
            {"Backspace 0x7F", "\x7f", {8, 0x0E, kNone}},
            {"Ctrl+H 0x08", "\x08", {8, 0x23, kC}},
            {"Ctrl+A", "\x01", {1, 0x1E, kC}},
            {"Ctrl+C", "\x03", {3, 0x2E, kC}},
            {"Ctrl+S", "\x13", {0x13, 0x1F, kC}},
            {"Ctrl+Z", "\x1a", {0x1A, 0x2C, kC}},
            {"Ctrl+backslash", "\x1c", {0x1C, 0x2B, kC}},
            {"lone Esc", "\x1b", {27, 0x01, kNone}},
            {"Alt+f",
             "\x1b"
             "f",
             {0, 0x21, kA}},
            {"Alt+F",
             "\x1b"
             "F",
             {0, 0x21, kA}},
            {"Alt+1",
             "\x1b"
             "1",
             {0, 0x78, kA}},
            {"Alt+Backspace", "\x1b\x7f", {0, 0x0E, kA}},
            {"Alt+Enter", "\x1b\r", {0, 0x1C, kA}},
            {"e acute", "\xc3\xa9", {0x82, 0, kNone, 0xE9}},
            {"box line", "\xe2\x94\x82", {0xB3, 0, kNone, 0x2502}},
            {"outside CP437", "\xe2\x82\xac", {'?', 0, kNone, 0x20AC}},
        },
        false);
}

TEST(KeyDecoderTest, EscTimeoutAndSplitSequences) {
    KeyDecoder decoder;
    std::vector<KeyRecord> out;
    // An unfinished sequence waits for its rest ...
    decoder.Feed("\x1b[1;", out);
    EXPECT_TRUE(out.empty());
    decoder.Feed("5D", out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (KeyRecord{kE0, 0x73, kC}));
    // ... and a lone ESC becomes Esc only when the timeout passes.
    out.clear();
    decoder.Feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.HasPending());
    decoder.Flush(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].ch, 27);
    // Two Esc presses in a row are two Esc keys; a UTF-8 character split over two reads is one.
    EXPECT_EQ(Decode("\x1b\x1b").size(), 2u);
    out.clear();
    decoder.Feed("\xc3", out);
    EXPECT_TRUE(out.empty());
    decoder.Feed("\xa9", out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].codePoint, 0xE9u);
    // A sequence broken by a control character: the character is still a key, at once.
    out.clear();
    KeyDecoder fresh;
    fresh.Feed("\x1b[\x01z", out);
    // The records are Ctrl+A and one for z. Were the sequence still open after the control
    // character, z would end it and only one key would come.
    ASSERT_EQ(out.size(), 2u) << Show(out);
    EXPECT_EQ(out[0], (KeyRecord{1, 0x1E, kC}));
    // Unknown sequences and replies never become keys; text around them still does.
    std::vector<KeyRecord> keys = Decode("x\x1b[I\x1b[<0;3;4M\x1b[?62;22c\x1b[99zy");
    // Between x and y stand a focus report, a mouse report, a device attributes reply and a
    // sequence ended by z.
    ASSERT_EQ(keys.size(), 2u) << Show(keys);
    EXPECT_EQ(keys[0].ch, 'x');
    EXPECT_EQ(keys[1].ch, 'y');
}

// Replies set flags on the decoder instead of adding to the keys, so the code that asked can see
// the answer without a key appearing.
TEST(KeyDecoderTest, TerminalReplies) {
    KeyDecoder decoder;
    std::vector<KeyRecord> out;
    decoder.Feed("\x1b[?0u\x1b[?62;c", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.kittyReplySeen);
    EXPECT_TRUE(decoder.deviceAttributesSeen);
    // A new decoder is needed because the first has already seen a kitty reply, and here that flag
    // must stay false.
    KeyDecoder plain;
    plain.Feed("\x1b[?1;2c", out);
    EXPECT_FALSE(plain.kittyReplySeen);
    EXPECT_TRUE(plain.deviceAttributesSeen);
}

// The form is key:shifted key;modifiers:event;text, ended by u. In "97:65;2u" the key is a, its
// shifted form is A, and 2 - 1 = 1 is Shift. In "97;65;65u" the modifiers are 65 - 1 = 64,
// CapsLock, and the text 65 gives the capital.
TEST(KeyDecoderTest, KittyKeys) {
    CheckCases(
        {
            {"a", "\x1b[97u", {'a', 0x1E, kNone, 'a'}},
            {"a with text", "\x1b[97;1;97u", {'a', 0x1E, kNone, 'a'}},
            {"Shift+a shifted key", "\x1b[97:65;2u", {'A', 0x1E, kS, 'A'}},
            {"Shift+1 text", "\x1b[49;2;33u", {'!', 0x02, kS, '!'}},
            {"CapsLock a", "\x1b[97;65;65u", {'A', 0x1E, kShiftCapsLock, 'A'}},
            {"Ctrl+a", "\x1b[97;5u", {1, 0x1E, kC}},
            {"Alt+f", "\x1b[102;3u", {0, 0x21, kA}},
            {"Enter", "\x1b[13u", {13, 0x1C, kNone}},
            {"Esc", "\x1b[27u", {27, 0x01, kNone}},
            {"Backspace", "\x1b[127u", {8, 0x0E, kNone}},
            {"Ctrl+Backspace", "\x1b[127;5u", {0x7F, 0x0E, kC}},
            {"Shift+Tab", "\x1b[9;2u", {0, 0x0F, kS}},
            {"Up press", "\x1b[1;1:1A", {kE0, 0x48, kNone}},
            {"Ctrl+Left", "\x1b[1;5D", {kE0, 0x73, kC}},
            {"F1", "\x1b[P", {0, 0x3B, kNone}},
            {"Shift+F1 with event", "\x1b[1;2:1P", {0, 0x54, kS}},
            {"F3", "\x1b[13~", {0, 0x3D, kNone}},
            {"keypad Up", "\x1b[57419u", {kE0, 0x48, kNone}},
            {"e acute", "\x1b[233;1;233u", {0x82, 0, kNone, 0xE9}},
        },
        true);
}

TEST(KeyDecoderTest, KittyModifierPressesAndReleasesAreShiftReports) {
    // Alt down, Alt up; Ctrl down, a key with Ctrl, a release of the key, Ctrl up.
    std::vector<KeyRecord> keys = Decode(
        "\x1b[57443;3u\x1b[57443;1:3u"
        "\x1b[57442;5u\x1b[116;5u\x1b[116;5:3u\x1b[57442;1:3u",
        true);
    // Six sequences give five records, since the release of t (event 3) adds none. A shift report
    // has 0 in both ch and scan and carries the state after the change.
    ASSERT_EQ(keys.size(), 5u) << Show(keys);
    EXPECT_EQ(keys[0], (KeyRecord{0, 0, kA}));
    EXPECT_EQ(keys[1], (KeyRecord{0, 0, kNone}));
    EXPECT_EQ(keys[2], (KeyRecord{0, 0, kC}));
    EXPECT_EQ(keys[3], (KeyRecord{0x14, 0x14, kC}));
    EXPECT_EQ(keys[4], (KeyRecord{0, 0, kNone}));
    // A repeated modifier gives nothing; both Ctrl keys held: one release keeps Ctrl.
    keys = Decode("\x1b[57442;5u\x1b[57442;5:2u\x1b[57448;5u\x1b[57442;5:3u", true);
    // The records come from the first Ctrl going down, the second going down and the first going
    // up. The last still has Ctrl because its modifiers are 5 = 1 + 4.
    ASSERT_EQ(keys.size(), 3u) << Show(keys);
    EXPECT_EQ(keys[2], (KeyRecord{0, 0, kC}));
    // Ctrl and Alt together.
    keys = Decode("\x1b[57442;5u\x1b[57443;7u", true);
    ASSERT_EQ(keys.size(), 2u);
    // The 7 is 1 + 2 + 4, Alt and Ctrl.
    EXPECT_EQ(keys[1], (KeyRecord{0, 0, uint16_t(kC | kA)}));
    // Legacy input never invents shift reports.
    for (const KeyRecord& k : Decode("\x1b[1;5D\x1b"
                                     "f\x01"))
        EXPECT_FALSE(IsShiftReport(k));
}

TEST(KeyDecoderTest, CtrlBreakIsIgnored) {
    // Ctrl+Pause (Break) pressed, repeated and released, between two keys: only the keys.
    std::vector<KeyRecord> keys = Decode("a\x1b[57362;5u\x1b[57362;5:2u\x1b[57362;5:3ub", true);
    ASSERT_EQ(keys.size(), 2u) << Show(keys);
    EXPECT_EQ(keys[0].ch, 'a');
    EXPECT_EQ(keys[1].ch, 'b');
}

}  // namespace
