// The real backend on a pseudo-terminal: what it sends, the code page, the line-count rule.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/terminal.h"
#include "platform/terminal/real_terminal.h"

namespace {

// Holds both ends of a pseudo-terminal: the test plays the terminal on the master while the
// backend runs on the slave. Declare it before the backend, so that it is destroyed later and the
// descriptors are still open when the backend restores the terminal. Pass it by reference, since a
// copy would close the same descriptors twice.
class Pty {
  public:
    explicit Pty(int rows = 25, int cols = 80) {
        struct winsize ws {};
        ws.ws_row = rows;
        ws.ws_col = cols;
        openpty(&master_, &slave_, nullptr, nullptr, &ws);
        // A read from the master with nothing waiting fails at once instead of hanging the test.
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~Pty() {
        close(master_);
        close(slave_);
    }
    int Slave() const { return slave_; }
    // Changes only the size the kernel reports. The terminal is not the test process's controlling
    // terminal, so a test raises SIGWINCH itself to make the backend look.
    void Resize(int rows, int cols) {
        struct winsize ws {};
        ws.ws_row = rows;
        ws.ws_col = cols;
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // Bytes the user (or the terminal) sends to the program.
    void Type(std::string_view bytes) {
        // The slave should be in raw mode by now. In its default mode the kernel would hold the
        // bytes until a newline and echo them into the output that Drain reads.
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    int Master() const { return master_; }
    // Everything the terminal side wrote so far.
    std::string Drain() {
        // Reads until the master has been silent for 20 ms. An empty result thus means that
        // nothing came within that time, and it costs each call at least that wait.
        std::string out;
        char buffer[65536];
        for (;;) {
            struct pollfd p = {master_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) break;
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, size_t(n));
        }
        return out;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
};

// With detection off a test need not supply the terminal's answers, and with signals off the
// process keeps its own handlers. Tests about either of these fill in the options themselves.
std::unique_ptr<TerminalBackend> OpenOn(Pty& pty) {
    RealTerminalOptions options;
    options.inFd = pty.Slave();
    options.outFd = pty.Slave();
    options.detectKitty = false;
    options.installSignals = false;
    return OpenRealTerminalWith(options);
}

TEST(TerminalOutputTest, SendsOnlyChangedCells) {
    Pty pty;
    auto terminal = OpenOn(pty);
    ASSERT_TRUE(terminal);
    ASSERT_EQ(terminal->SetLines(25), 25);
    // Discards what opening and SetLines sent, so that later drains show only the effect of the
    // writes.
    pty.Drain();

    Cell row[80];
    for (Cell& c : row) c = Cell{U'x', 0x1E};
    terminal->WriteCells(3, 0, row, 80);
    terminal->Flush();
    std::string first = pty.Drain();
    // Finding all 80 characters in one piece also shows that no cursor move or colour is sent
    // within a run.
    EXPECT_NE(first.find(std::string(80, 'x')), std::string::npos);
    // Yellow on blue: PC 14 is bright brown -> 93, PC 1 blue -> 44.
    EXPECT_NE(first.find("\x1b[93;44m"), std::string::npos) << first;

    // The same cells again: nothing is sent.
    terminal->WriteCells(3, 0, row, 80);
    terminal->Flush();
    EXPECT_EQ(pty.Drain(), "");

    // One changed cell: a cursor move, maybe the colour, the character.
    row[41] = Cell{U'y', 0x1E};
    terminal->WriteCells(3, 0, row, 80);
    terminal->Flush();
    std::string one = pty.Drain();
    EXPECT_LT(one.size(), 40u) << one;
    // Cells count from 0 and the terminal from 1, so row 3, column 41 becomes 4;42. No colour is
    // sent because the previous run left the same one set.
    EXPECT_EQ(one, "\x1b[4;42Hy");
}

TEST(TerminalOutputTest, BoxCharactersAndWideCharacters) {
    Pty pty;
    auto terminal = OpenOn(pty);
    ASSERT_TRUE(terminal);
    terminal->SetLines(25);
    pty.Drain();
    Cell accented{U'e', 0x07};
    accented.marks[0] = U'\u0301';
    Cell cells[7] = {{Cp437ToUnicode(0xDA), 0x07},
                     {Cp437ToUnicode(0xC4), 0x07},
                     {U'\u4E2D', 0x07},
                     {kWideTail, 0x07},
                     accented,
                     {U'\u6587', 0x07},
                     {U'x', 0x07}};
    terminal->WriteCells(0, 0, cells, 7);
    terminal->Flush();
    std::string out = pty.Drain();
    // ┌─, the wide character once for its two cells, e with its accent; a wide character
    // without its second half is one replacement. No cursor move in between: the terminal
    // moves two columns for the wide one.
    EXPECT_NE(out.find("\xe2\x94\x8c\xe2\x94\x80\xe4\xb8\xad"
                       "e\xcc\x81\xef\xbf\xbdx"),
              std::string::npos)
        << out;
    Cell back[7];
    terminal->ReadCells(0, 0, back, 7);
    // ReadCells gives the cells as written, with the wide character still in two cells, although
    // it was sent only once.
    EXPECT_EQ(back[2].ch, U'\u4E2D');
    EXPECT_EQ(back[3].ch, kWideTail);

    // Drawing over the first half of the wide character: the terminal blanks the second
    // half, which is drawn again from the cells (a second half without its first is a blank).
    Cell over[2] = {{U'a', 0x07}, {U'y', 0x07}};
    // Only the first cell of over is written, at column 2. The blank after the a is column 3,
    // where the second half has lost its first.
    terminal->WriteCells(0, 2, over, 1);
    terminal->Flush();
    EXPECT_EQ(pty.Drain(), "\x1b[1;3Ha ");
    terminal->WriteCells(0, 3, over + 1, 1);
    terminal->Flush();
    EXPECT_EQ(pty.Drain(), "\x1b[1;4Hy");

    // A wide character written over the second half of another: both old halves go.
    Cell pair[2] = {{U'\u65E5', 0x07}, {kWideTail, 0x07}};
    terminal->WriteCells(0, 10, pair, 2);
    Cell shifted[2] = {{U'\u672C', 0x07}, {kWideTail, 0x07}};
    // The first pair covers columns 10 and 11, this one 11 and 12. Column 10 keeps a first half
    // alone, which the terminal counts as column 11, and the new character starts at its column
    // 12. The two are searched for separately, so their order is left open.
    terminal->WriteCells(0, 11, shifted, 2);
    terminal->Flush();
    Cell now[4];
    terminal->ReadCells(0, 10, now, 4);
    EXPECT_EQ(now[0].ch, U'\u65E5');  // the caller left it without its half: drawn as U+FFFD
    const std::string redrawn = pty.Drain();
    EXPECT_NE(redrawn.find("\x1b[1;12H\xe6\x9c\xac"), std::string::npos) << redrawn;
    EXPECT_NE(redrawn.find("\x1b[1;11H\xef\xbf\xbd"), std::string::npos) << redrawn;
}

TEST(TerminalOutputTest, RawModeAndRestore) {
    Pty pty;
    struct termios before {};
    tcgetattr(pty.Slave(), &before);
    {
        // The inner block ends the backend's life, so the settings read after it are the restored
        // ones.
        auto terminal = OpenOn(pty);
        ASSERT_TRUE(terminal);
        struct termios raw {};
        tcgetattr(pty.Slave(), &raw);
        // Without ISIG Ctrl+C arrives as a byte instead of a signal, without ICANON input does not
        // wait for Enter, and without IXON Ctrl+S and Ctrl+Q reach the program.
        EXPECT_FALSE(raw.c_lflag & ISIG);
        EXPECT_FALSE(raw.c_lflag & ICANON);
        EXPECT_FALSE(raw.c_iflag & IXON);
        std::string enter = pty.Drain();
        // The backend switches to the alternate screen and hides the cursor. Leaving that screen,
        // checked at the end, brings back what the user had before.
        EXPECT_NE(enter.find("\x1b[?1049h"), std::string::npos);
        EXPECT_NE(enter.find("\x1b[?25l"), std::string::npos);
    }
    struct termios after {};
    tcgetattr(pty.Slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_NE(pty.Drain().find("\x1b[?1049l"), std::string::npos);
}

TEST(TerminalOutputTest, KeysFromTheTerminal) {
    Pty pty;
    auto terminal = OpenOn(pty);
    ASSERT_TRUE(terminal);
    // The ESC must come last, because a byte right after it would turn the two into an Alt key.
    pty.Type("\x1b[1;5Dq\x1b");
    KeyRecord key;
    ASSERT_TRUE(terminal->ReadKeyRecord(key, true));
    EXPECT_EQ(key, (KeyRecord{kCharExtended, 0x73, kShiftCtrl}));
    ASSERT_TRUE(terminal->ReadKeyRecord(key, true));
    EXPECT_EQ(key.ch, 'q');
    ASSERT_TRUE(terminal->ReadKeyRecord(key, true));  // the lone ESC after its timeout
    EXPECT_EQ(key.ch, 27);
    // With false the call returns at once when no key is there, which shows that the three keys
    // used up all the input.
    EXPECT_FALSE(terminal->ReadKeyRecord(key, false));
}

TEST(TerminalOutputTest, KittyProtocolWhenTheTerminalAnswers) {
    Pty pty;
    struct termios raw {};
    tcgetattr(pty.Slave(), &raw);
    // Raw mode is set before typing so that the answers are neither held back for a newline nor
    // echoed. They are typed before the backend opens because opening sends the queries and reads
    // the answers in this same thread.
    cfmakeraw(&raw);
    tcsetattr(pty.Slave(), TCSANOW, &raw);
    // The terminal's answers to the flags query and to the device attributes query.
    pty.Type("\x1b[?0u\x1b[?62;22c");
    RealTerminalOptions options;
    options.inFd = pty.Slave();
    options.outFd = pty.Slave();
    options.installSignals = false;
    {
        auto terminal = OpenRealTerminalWith(options);
        ASSERT_TRUE(terminal);
        std::string out = pty.Drain();
        // The flags query goes first. Terminals commonly answer the second one, so its reply
        // without a flags reply before it tells that the protocol is missing.
        EXPECT_NE(out.find("\x1b[?u\x1b[c"), std::string::npos);
        // 31 is 1 + 2 + 4 + 8 + 16, all five of the protocol's enhancement flags. The push here is
        // matched by the pop checked after the backend is gone.
        EXPECT_NE(out.find("\x1b[>31u"), std::string::npos) << out;
        // Ctrl goes down and up: two shift reports in command mode, none in prompt mode.
        pty.Type("\x1b[57442;5u\x1b[57442;1:3u");
        KeyRecord key;
        ASSERT_TRUE(terminal->ReadKeyRecord(key, true));
        EXPECT_EQ(key, (KeyRecord{0, 0, kShiftCtrl}));
        // The release of Ctrl is still unread when the mode changes. The next record must be x
        // (120), so the shift report does not come through in prompt mode.
        terminal->SetKeyboardMode(KeyboardMode::kPrompt);
        pty.Type("\x1b[120u");
        ASSERT_TRUE(terminal->ReadKeyRecord(key, true));
        EXPECT_EQ(key.ch, 'x');
    }
    EXPECT_NE(pty.Drain().find("\x1b[<u"), std::string::npos);
}

TEST(TerminalOutputTest, NoKittyProtocolWithoutAnAnswer) {
    Pty pty;
    struct termios raw {};
    tcgetattr(pty.Slave(), &raw);
    cfmakeraw(&raw);
    tcsetattr(pty.Slave(), TCSANOW, &raw);
    pty.Type("\x1b[?62;22c");
    RealTerminalOptions options;
    options.inFd = pty.Slave();
    options.outFd = pty.Slave();
    options.installSignals = false;
    auto terminal = OpenRealTerminalWith(options);
    ASSERT_TRUE(terminal);
    // The search stops at the ">" so that a push with other flags would be found too.
    EXPECT_EQ(pty.Drain().find("\x1b[>"), std::string::npos);
}

TEST(TerminalOutputTest, SuspendAndResume) {
    Pty pty;
    struct termios before {};
    tcgetattr(pty.Slave(), &before);
    auto terminal = OpenOn(pty);
    ASSERT_TRUE(terminal);
    terminal->SetLines(25);
    Cell cell{U'k', 0x1E};
    terminal->WriteCells(2, 3, &cell, 1);
    terminal->Flush();
    pty.Drain();
    terminal->Suspend();
    struct termios handedOver {};
    tcgetattr(pty.Slave(), &handedOver);
    // A child program must find the terminal in the mode it had before the backend opened it.
    EXPECT_EQ(handedOver.c_lflag, before.c_lflag);
    EXPECT_NE(pty.Drain().find("\x1b[?1049l"), std::string::npos);
    // Writes while the child program runs are kept and shown after.
    Cell later{U'm', 0x1E};
    terminal->WriteCells(2, 4, &later, 1);
    terminal->Flush();
    EXPECT_EQ(pty.Drain(), "");
    terminal->Resume();
    struct termios taken {};
    tcgetattr(pty.Slave(), &taken);
    EXPECT_FALSE(taken.c_lflag & ICANON);
    std::string out = pty.Drain();
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);
    // The k was drawn before the suspension and the m written during it, so both must come from
    // the kept cells. They are neighbours in one colour, so nothing is sent between them.
    EXPECT_NE(out.find("km"), std::string::npos) << out;
}

TEST(TerminalOutputTest, ResizeRepaintsFromTheCellsLastWritten) {
    Pty pty;
    RealTerminalOptions options;
    options.inFd = pty.Slave();
    options.outFd = pty.Slave();
    options.detectKitty = false;
    auto terminal = OpenRealTerminalWith(options);  // with the SIGWINCH handler
    ASSERT_TRUE(terminal);
    terminal->SetLines(25);
    Cell cells[3] = {{U'a', 0x1E}, {U'b', 0x1E}, {U'c', 0x1E}};
    // These are the last three columns of the last line, which a window of 20 rows cannot show.
    terminal->WriteCells(24, 77, cells, 3);
    terminal->Flush();
    pty.Drain();
    KeyRecord key;

    pty.Resize(20, 80);
    // The handler has run by the time raise returns, so the ReadKeyRecord call that follows can
    // already act on the new size.
    raise(SIGWINCH);
    EXPECT_FALSE(terminal->ReadKeyRecord(key, false));  // the wait notices the resize
    EXPECT_NE(pty.Drain().find("too small"), std::string::npos);
    Cell later{U'd', 0x1E};
    terminal->WriteCells(0, 0, &later, 1);  // kept while the window is too small
    terminal->Flush();
    EXPECT_EQ(pty.Drain(), "");

    pty.Resize(30, 100);
    raise(SIGWINCH);
    EXPECT_FALSE(terminal->ReadKeyRecord(key, false));
    std::string out = pty.Drain();
    // The screen is cleared and painted whole: abc from before the shrinking and the d written
    // while the window was too small.
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(out.find("abc"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[1;1H\x1b[93;44md"), std::string::npos) << out;
    // The 25 lines outlast both sizes; a window of 30 rows does not add any.
    EXPECT_EQ(terminal->Lines(), 25);
}

// The low four bits are the foreground, the high four the background. PC colours have blue in bit
// 0 and red in bit 2, ANSI the reverse, and bit 3 selects the bright range. For 0x4E the
// foreground 14 is 8 + 6, 6 swaps to 3, giving 93; the background 4 swaps to 1, giving 41.
TEST(TerminalOutputTest, ColourOrderAndBrightBackgrounds) {
    struct Case {
        uint8_t attr;
        const char* sgr;
    } cases[] = {
        {0x07, "\x1b[37;40m"}, {0x1B, "\x1b[96;44m"},  {0x70, "\x1b[30;47m"},
        {0x4E, "\x1b[93;41m"}, {0xF0, "\x1b[30;107m"}, {0x8C, "\x1b[91;100m"},
        {0x35, "\x1b[35;46m"}, {0x62, "\x1b[32;43m"},
    };
    for (const Case& c : cases) EXPECT_EQ(AttributeSgr(c.attr), c.sgr) << int(c.attr);
}

// A request that fits is kept, even an odd one such as 34. One that does not fit falls to the next
// of 50, 43 and 25 that does: 60 lines in 59 rows give 50, and 43 in 30 give 25. Fewer than 25
// rows or 80 columns give 0.
TEST(TerminalOutputTest, LineCountRule) {
    struct Case {
        int requested, rows, cols, want;
    } cases[] = {
        {25, 25, 80, 25}, {50, 50, 80, 50}, {50, 49, 80, 43}, {60, 59, 120, 50},  {34, 40, 80, 34},
        {43, 30, 80, 25}, {25, 24, 80, 0},  {25, 25, 79, 0},  {60, 100, 200, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseLineCount(c.requested, c.rows, c.cols), c.want)
            << c.requested << " in " << c.cols << "x" << c.rows;
    }
}

TEST(TerminalOutputTest, CodePage437) {
    EXPECT_EQ(Cp437ToUnicode(0xB3), U'\u2502');
    EXPECT_EQ(Cp437ToUnicode(0xC4), U'\u2500');
    EXPECT_EQ(Cp437ToUnicode(0xDA), U'\u250C');
    EXPECT_EQ(Cp437ToUnicode(0xB0), U'\u2591');
    EXPECT_EQ(Cp437ToUnicode(0x18), U'\u2191');
    EXPECT_EQ(Cp437ToUnicode(0x19), U'\u2193');
    EXPECT_EQ(Cp437ToUnicode('A'), U'A');
    // The round trip holds only if no two of these bytes share a character. Byte 0 is left out.
    for (int b = 1; b < 256; ++b) {
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(uint8_t(b))), b) << b;
    }
    EXPECT_EQ(UnicodeToCp437(U'\u20AC'), '?');
    std::string text;
    AppendUtf8(text, U'\u2502');
    AppendUtf8(text, U'\U0001F600');
    text += "\xff";
    size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(text, pos), U'\u2502');
    EXPECT_EQ(DecodeUtf8(text, pos), U'\U0001F600');
    // 0xFF cannot occur in UTF-8. It gives the replacement character and still moves pos on by
    // one, so a loop over bad input ends: 3 + 4 + 1 = 8 bytes here.
    EXPECT_EQ(DecodeUtf8(text, pos), U'\uFFFD');
    EXPECT_EQ(pos, text.size());
}

}  // namespace
