// Printing: the bytes that reach a device (CR LF line ends, headers, form feeds, page breaks
// at N lines), the stand-in spooler on PATH, the options dialog and its histories, a device
// that is the very file printed, the tagged print and the three tree reports.

#include <unistd.h>

#include "manager/filewin/tagging.h"
#include "manager/tools/print_commands.h"
#include "platform/text_cells.h"
#include "print_fixture.h"
#include "screen/history.h"
#include "screen/key_codes.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

// The page header shows this size, 13, not the printed one: with CR LF ends the same text takes 5
// + 2 + 6 + 2 = 15 bytes before the form feed.
constexpr char kFirstText[] = "first\nsecond\n";  // 13 bytes

// Most tests print to a file on D: and compare its bytes through Out(). Those that go through a
// dialog first queue their keys with Script, then call the command, and ExpectScriptDone proves
// that every step was reached. gPrint holds the starting options of each command and the histories
// can override them, so tests that print more than once have to mind both.
class PrintTest : public PrintFixture {
  protected:
    void SetUp() override {
        PrintFixture::SetUp();
        drives.MakeFile('C', "WORK/A.TXT", kFirstText);
        drives.MakeFile('C', "WORK/B.TXT", "bee\n");
        drives.MakeFile('C', "WORK/C.TXT", "sea\n");
        drives.MakeFile('C', "WORK/DATA.TXT");
        drives.MakeFile('C', "WORK/OUT.TXT", "keep\n");
        drives.MakeFile('C', "WORK/Long name.text", "long\n");
        drives.MakeFile('C', "WORK/a rather long name for the catalog.txt", "longer\n");
        drives.MakeFile('C', "WORK/SUB/S.TXT", "s\n");
        drives.MakeDir('C', "ZED");
        // Fixed times let the headers and catalog rows be compared as plain text. They are set
        // before LogWork so that the logged entries carry them. DATA.TXT is left out because its
        // test rewrites it for each case and prints no header.
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "OUT.TXT", "Long name.text",
                                 "a rather long name for the catalog.txt", "SUB/S.TXT"})
            SetTime('C', std::string("WORK/") + name, 2024, 3, 7, 14, 5, 8);
        LogWork();
    }
    size_t At(const std::string& name) const { return static_cast<size_t>(IndexOf(name)); }
    std::string Out() const { return drives.ReadFile('D', "OUT.TXT"); }
    void Tag(const std::string& name) { TagEntry(nullptr, At(name)); }
};

TEST_F(PrintTest, FileBytesWithoutHeaders) {
    // Long lines are cut into pieces of 79 characters, and each piece counts as a line of the
    // page: 200 gives 79 + 79 + 42, three lines. An é takes two bytes in UTF-8, so 100 of them are
    // 200 bytes but only two pieces, 79 + 21. A cut adds no line end of its own.
    const std::string x200(200, 'x');
    std::string e100, e79, e21;
    for (int i = 0; i < 100; ++i) e100 += "é";
    for (int i = 0; i < 79; ++i) e79 += "é";
    for (int i = 0; i < 21; ++i) e21 += "é";
    struct Case {
        const char* what;
        std::string text;
        uint16_t lines;
        std::string printed;
    };
    // A page that is full exactly where the text ends gets one form feed, not a second for the
    // end. A form feed in the text restarts the line count: after "a" and the form feed, "b" and
    // "c" still fit on a page of 2.
    const Case cases[] = {
        {"one form feed at the end", "a\nb\n", 0, "a\r\nb\r\n\f"},
        {"an empty file writes nothing", "", 0, ""},
        {"CR LF stays CR LF", "a\r\nb\r\n", 0, "a\r\nb\r\n\f"},
        {"a lone CR is kept", "a\rb\n", 0, "a\rb\r\n\f"},
        {"no line end at the end", "a\nb", 0, "a\r\nb\f"},
        {"a form feed every 2 lines", "1\n2\n3\n", 2, "1\r\n2\r\n\f3\r\n\f"},
        {"a form feed in the text starts a page", "a\n\fb\nc\n", 2, "a\r\n\fb\r\nc\r\n\f"},
        {"200 characters are three lines", x200 + "\nz\n", 3, x200 + "\r\n\fz\r\n\f"},
        {"pieces count characters, not bytes", e100 + "\n", 1, e79 + "\f" + e21 + "\r\n\f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the file on disk changes. The entry logged in SetUp stays, so At still finds it
        // without logging again.
        drives.MakeFile('C', "WORK/DATA.TXT", c.text);
        EXPECT_EQ(PrintFile(At("DATA.TXT"), "D:\\OUT.TXT", false, c.lines), 0);
        // For the empty file this also shows that the output of the case before it is gone from
        // the device.
        EXPECT_EQ(Out(), c.printed);
    }
}

TEST_F(PrintTest, HeadersOnEveryPage) {
    // The header takes three lines: the path, the file and a blank one. A page of 4 therefore has
    // room for one line of text, which puts "first" on page 1 and "second" on page 2.
    const std::string header =
        "      Path: C:\\WORK\r\n      File: A.TXT        13 .a..  3-07-24 14:05:08   Page ";
    // The blanks after the device name are ignored: the output still arrives in OUT.TXT.
    EXPECT_EQ(PrintFile(At("A.TXT"), "D:\\OUT.TXT  ", true, 4), 0);
    EXPECT_EQ(Out(), header + "1\r\n\r\nfirst\r\n\f" + header + "2\r\n\r\nsecond\r\n\f");
    // Four-digit years and the 12-hour clock as the settings say.
    gSettings.dateFormat = 5;
    gScreen.twelveHourClock = true;
    // With 0 lines per page there are no breaks, so the header is printed once and both lines
    // follow it.
    EXPECT_EQ(PrintFile(At("A.TXT"), "D:\\OUT.TXT", true, 0), 0);
    EXPECT_EQ(Out(),
              "      Path: C:\\WORK\r\n      File: A.TXT        13 .a.. 2024-03-07  2:05:08 "
              "pm   Page 1\r\n\r\nfirst\r\nsecond\r\n\f");
}

TEST_F(PrintTest, TheSpoolerOnPathReceivesTheText) {
    const std::string job = drives.Root() + "/job";
    // This has to come before MakeSpooler: PATH names an empty folder until then, so no lp is
    // found.
    EXPECT_EQ(PrintFile(At("A.TXT"), "PRN", false, 0), kPrintDeviceCannotOpen);
    MakeSpooler(job);
    // The printer names are accepted in lower case and with a trailing colon.
    for (const char* device : {"PRN", "lpt1:"}) {
        SCOPED_TRACE(device);
        EXPECT_EQ(PrintFile(At("A.TXT"), device, false, 0), 0);
        EXPECT_EQ(drives.ReadFile('C', "../job"), "first\r\nsecond\r\n\f");
        // Without this the second device could pass on the job left by the first, and the last
        // check of the test needs the file to be absent.
        std::filesystem::remove(job);
    }
    // The spooler's own words never reach the screen.
    EXPECT_EQ(vt->Dump().find("request id"), std::string::npos);
    // A file that cannot be read: nothing is sent.
    std::filesystem::remove(drives.Host('C', "WORK/B.TXT"));
    EXPECT_EQ(PrintFile(At("B.TXT"), "PRN", false, 0), kPrintFileCannotOpen);
    EXPECT_FALSE(std::filesystem::exists(job));
}

TEST_F(PrintTest, DialogLayoutAndItsKeys) {
    bool headers = false;
    uint16_t lines = 0;
    std::string device = "PRN";
    Script({[](VirtualTerminal& t) {
                EXPECT_EQ(t.RowText(22), "PRINT: A.TXT" + std::string(68, ' '));
                EXPECT_EQ(t.Text(23, 0, 57),
                          "       Headers: OFF  Lines per page: 0      Print to: PRN");
                EXPECT_EQ(t.Text(24, 7, 37), "Select option or press enter to print");
                EXPECT_EQ(t.Text(24, 52, 27), "◄─┘ ok  F1 help  Esc cancel");
                // These are the columns of the H, L and P that start the three options; their keys
                // work in either case.
                for (int column : {7, 21, 44}) EXPECT_EQ(t.AttrAt(23, column), gColours.hotColour);
                EXPECT_EQ(t.AttrAt(23, 8), gColours.framesColour);
                t.PushKeyCode('h');
            },
            [](VirtualTerminal& t) {
                // Headers on with no page length: 55 lines.
                EXPECT_EQ(t.Text(23, 16, 3), "ON ");
                EXPECT_EQ(t.Text(23, 37, 5), "55   ");
                t.PushKeyCode('L');
            },
            [](VirtualTerminal& t) {
                EXPECT_EQ(t.Text(23, 0, 31), "Number of lines per page: 55   ");
                EXPECT_EQ(t.Text(24, 0, 35), "Enter new value (0 = no form feeds)");
                EXPECT_EQ(t.Text(24, 41, 38), "F3 Last  ↑ History  ◄─┘ ok  Esc cancel");
                // The field opens with the current value, so it has to be cleared first, or the 0
                // would not stand alone.
                t.PushKeyCodes({kKeyCtrlBackspace, '0', kKeyEnter});
            },
            [](VirtualTerminal& t) {
                // A page length of 0 switches the headers off.
                EXPECT_EQ(t.Text(23, 16, 3), "OFF");
                t.PushKeyCode('p');
            },
            [](VirtualTerminal& t) {
                EXPECT_EQ(t.Text(23, 0, 24), "Printer device name: PRN");
                EXPECT_EQ(t.Text(24, 0, 34), "Enter device name (PRN, LPT1, etc)");
                t.PushKeyCode(kKeyCtrlBackspace);
                t.PushText("/tmp/Out.txt");
                t.PushKeyCode(kKeyEnter);
            },
            [](VirtualTerminal& t) {
                EXPECT_EQ(t.Text(23, 54, 26), "/tmp/Out.txt" + std::string(14, ' '));
                t.PushKeyCodes({'L'});
            },
            [](VirtualTerminal& t) {
                // Headers switched on keep a page length that is already set: 66 stays, and only a
                // 0 would become 55.
                t.PushKeyCodes({kKeyCtrlBackspace, '6', '6', kKeyEnter, 'H', kKeyEnter});
            }});
    // The result is the key that closed the dialog. The three values are references, updated here
    // because that key was Enter.
    EXPECT_EQ(AskPrintOptions(kPrintOneFile, "A.TXT", headers, lines, device), kKeyEnter);
    ExpectScriptDone();
    EXPECT_TRUE(headers);
    EXPECT_EQ(lines, 66);
    EXPECT_EQ(device, "/tmp/Out.txt");  // as typed: a host path keeps its case
    // The typed values are the next dialog's start, through the history.
    EXPECT_EQ(NewestHistory(kHistPageLines), std::optional<std::string>("66"));
    EXPECT_EQ(NewestHistory(kHistPrinterDevice), std::optional<std::string>("/tmp/Out.txt"));
}

TEST_F(PrintTest, DialogStartsFromTheHistoryAndEscKeepsTheValues) {
    struct Case {
        const char* what;
        std::vector<std::string> history;  // pages, device; "" for none
        bool headers;
        int kind;
        std::string row23;
    };
    // The newest history entry wins over the value the caller passes. In the third case the "0"
    // from the history replaces 12, and since the headers are on it is then shown as 55.
    const Case cases[] = {
        {"the command's values",
         {"", ""},
         false,
         kPrintTaggedFiles,
         "       Headers: OFF  Lines per page: 12     Print to: LPT2"},
        {"the newest history entries",
         {"30", "D:\\X.TXT"},
         false,
         kPrintTaggedFiles,
         "       Headers: OFF  Lines per page: 30     Print to: D:\\X.TXT"},
        {"headers on and no page length",
         {"0", ""},
         true,
         kPrintOneFile,
         "       Headers: ON   Lines per page: 55     Print to: LPT2"},
        {"reports have no headers option",
         {"", ""},
         true,
         kPrintCatalog,
         "       Lines per page: 12     Print to: LPT2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The histories outlive a dialog, so each case starts from empty ones and adds only its
        // own entries.
        ResetHistory();
        if (!c.history[0].empty()) AddHistory(kHistPageLines, c.history[0]);
        if (!c.history[1].empty()) AddHistory(kHistPrinterDevice, c.history[1]);
        bool headers = c.headers;
        uint16_t lines = 12;
        std::string device = "LPT2";
        std::string row23;
        Script({[&](VirtualTerminal& t) {
            row23 = t.RowText(23);
            // H comes before Esc so that the checks below see a switched option dropped again, not
            // merely one that was left alone.
            t.PushKeyCodes({'H', kKeyF1, 'x', kKeyEsc});
        }});
        EXPECT_EQ(AskPrintOptions(c.kind, "A.TXT", headers, lines, device), kKeyEsc);
        ExpectScriptDone();
        EXPECT_EQ(row23.substr(0, c.row23.size()), c.row23);
        EXPECT_EQ(headers, c.headers);
        // The dialog showed 30 or 55 in two of the cases, yet the caller's 12 is untouched after
        // Esc.
        EXPECT_EQ(lines, 12);
        EXPECT_EQ(device, "LPT2");
    }
}

TEST_F(PrintTest, NeverOntoTheFileItself) {
    // Both links must exist before the loop: otherwise HARD.TXT and SOFT would simply be new
    // files, and printing to them would be allowed. A hard link also needs C: and D: on one host
    // file system.
    ASSERT_EQ(link(drives.Host('C', "WORK/OUT.TXT").c_str(), drives.Host('D', "HARD.TXT").c_str()),
              0);
    ASSERT_EQ(symlink(drives.Host('C', "WORK/OUT.TXT").c_str(), drives.Host('D', "SOFT").c_str()),
              0);
    // The name alone (wherever the device is), the same file by its path in another case,
    // through a hard link and through a symbolic link.
    for (const char* device : {"out.txt", "c:\\work\\out.txt", "D:\\HARD.TXT", "D:\\SOFT"}) {
        SCOPED_TRACE(device);
        std::string message;
        Script({[&](VirtualTerminal& t) {
                    t.PushKeyCode('P');
                    t.PushKeyCode(kKeyCtrlBackspace);
                    t.PushText(device);
                    t.PushKeyCodes({kKeyEnter, kKeyEnter});
                    // Clears the beep count after the keys are queued, so that the next step
                    // counts only the beep of the error.
                    t.ResetCounters();
                },
                [&](VirtualTerminal& t) {
                    message = t.RowText(24);
                    EXPECT_EQ(t.BeepCount(), 1);
                    t.PushKeyCode(kKeyEnter);
                }});
        ResetHistory();
        PrintOneFile(At("OUT.TXT"));
        ExpectScriptDone();
        EXPECT_EQ(message, "Error: Cannot print to same file" + std::string(41, ' ') + "◄─┘ ok ");
        // Opening a file device empties it, so the old text shows that the refusal came before the
        // device was opened.
        EXPECT_EQ(drives.ReadFile('C', "WORK/OUT.TXT"), "keep\n");
    }
    // Even when the dialog was left with Esc, a device of the file's own name is refused.
    gPrint.oneFile.device = "OUT.TXT";
    // The loop left its last typed device in the history, which would win over the one just set.
    ResetHistory();
    Script({[](VirtualTerminal& t) { t.PushKeyCode(kKeyEsc); },
            [](VirtualTerminal& t) {
                EXPECT_EQ(t.Text(24, 0, 32), "Error: Cannot print to same file");
                t.PushKeyCode(kKeyEnter);
            }});
    PrintOneFile(At("OUT.TXT"));
    ExpectScriptDone();
    // Another file to it prints as asked.
    Script({[](VirtualTerminal& t) { t.PushKeyCode(kKeyEnter); }});
    gPrint.oneFile.device = "C:\\WORK\\OUT.TXT";
    PrintOneFile(At("B.TXT"));
    ExpectScriptDone();
    // An existing file is no obstacle in itself: its old text is replaced. Only a device that is
    // the file being printed is refused.
    EXPECT_EQ(drives.ReadFile('C', "WORK/OUT.TXT"), "bee\r\n\f");
}

TEST_F(PrintTest, TaggedFilesOneAfterAnother) {
    const std::string job = drives.Root() + "/job";
    // Appends with >>, where the > of MakeSpooler would empty the job at each start of lp, so that
    // the text of several starts adds up.
    WriteScript(bin + "/lp", "PATH=/usr/bin:/bin\ncat >> '" + job + "'\n");
    Tag("A.TXT");
    Tag("C.TXT");
    int r = 0, c = 0;
    gPrint.taggedFiles.device = "LPT1";
    Script({[](VirtualTerminal& t) {
        EXPECT_EQ(t.Text(22, 0, 23), "PRINT: All tagged files");
        t.PushKeyCode(kKeyEnter);
    }});
    PrintTaggedFiles(r, c);
    ExpectScriptDone();
    EXPECT_EQ(drives.ReadFile('C', "../job"), "first\r\nsecond\r\n\fsea\r\n\f");
    // Printed files count as processed; the others keep their bits.
    const int pane = gPanes.current;
    // Tagging sets all the bits of kTagMask for the pane, and a printed file keeps only
    // kFirstTagBit of them.
    EXPECT_EQ(CurrentFileList().entries[At("A.TXT")]->flags[pane] & kTagMask, kFirstTagBit);
    EXPECT_EQ(CurrentFileList().entries[At("C.TXT")]->flags[pane] & kTagMask, kFirstTagBit);
    EXPECT_EQ(CurrentFileList().entries[At("B.TXT")]->flags[pane] & kTagMask, 0);
    EXPECT_EQ(gPanes.pane[pane].cursor, static_cast<int>(At("C.TXT")));

    // A file device is emptied for every file: only the last one stays.
    gPrint.taggedFiles.device = "D:\\OUT.TXT";
    Script({[](VirtualTerminal& t) { t.PushKeyCode(kKeyEnter); }});
    PrintTaggedFiles(r, c);
    EXPECT_EQ(Out(), "sea\r\n\f");

    // Esc waiting before the first file: nothing is printed.
    std::filesystem::remove(drives.Host('D', "OUT.TXT"));
    // Both keys are queued at once, so Esc is already waiting when the dialog closes and the
    // printing begins.
    Script({[](VirtualTerminal& t) { t.PushKeyCodes({kKeyEnter, kKeyEsc}); }});
    PrintTaggedFiles(r, c);
    EXPECT_FALSE(drives.Exists('D', "OUT.TXT"));
}

TEST_F(PrintTest, TaggedFilesNeverOntoOneOfThemAndErrorsAnswered) {
    Tag("A.TXT");
    Tag("C.TXT");
    int r = 0, c = 0;
    // C.TXT would be emptied by the first file before its own turn.
    gPrint.taggedFiles.device = "c:\\work\\c.txt";
    Script({[](VirtualTerminal& t) { t.PushKeyCode(kKeyEnter); },
            [](VirtualTerminal& t) {
                EXPECT_EQ(t.Text(24, 0, 32), "Error: Cannot print to same file");
                t.PushKeyCode(kKeyEnter);
            }});
    // The device is compared with all the tagged files before the first is printed, which is why
    // A.TXT, though harmless itself, is not printed either.
    PrintTaggedFiles(r, c);
    ExpectScriptDone();
    EXPECT_EQ(drives.ReadFile('C', "WORK/C.TXT"), "sea\n");
    EXPECT_EQ(drives.ReadFile('C', "WORK/A.TXT"), kFirstText);

    // No spooler: each file's error is answered; Esc cancels the rest.
    gPrint.taggedFiles.device = "PRN";
    std::vector<std::string> messages;
    Script({[](VirtualTerminal& t) { t.PushKeyCode(kKeyEnter); },
            [&](VirtualTerminal& t) {
                messages.push_back(t.Text(24, 0, 12) + "|" + t.Text(24, 59, 20));
                t.PushKeyCode(kKeyEnter);  // next file
            },
            [&](VirtualTerminal& t) {
                messages.push_back(t.Text(24, 0, 12));
                t.PushKeyCode(kKeyEsc);
            }});
    PrintTaggedFiles(r, c);
    ExpectScriptDone();
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Error: [04] |◄─┘ skip  Esc cancel", "Error: [04] "}));
    const int pane = gPanes.current;
    // A file whose printing failed is not marked as processed and keeps its full tag, so it can be
    // printed again.
    EXPECT_EQ(CurrentFileList().entries[At("A.TXT")]->flags[pane] & kTagMask, kTagMask);
}

// Report prints one kind of report to D:\OUT.TXT and returns the text, which the tests compare
// with pages put together from Header and TreeRow.
class ReportTest : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        // The tree report prints the lines built here, so they have to exist first and be built
        // again after any change to the tree.
        BuildTreeLines();
        disk->volumeLabel = "WORKDISK";
        gPrint.reports.device = "D:\\OUT.TXT";
    }
    // Three lines, counted as part of the page. The 5 files and 1,234,567 bytes are the totals
    // Report passes in, not a count of the fixture's files.
    static std::string Header(int page) {
        return "      Disk Volume: WORKDISK                  7-03-24  14:05:09   Page " +
               std::to_string(page) +
               "\r\n                5 logged files using   1,234,567 bytes\r\n\r\n";
    }
    static std::string TreeRow(const std::string& text) {
        return "      " + FitText(text, kTreeLineChars) + "\r\n";
    }
    std::string Report(int kind, uint16_t lines) {
        gPrint.reports.linesPerPage = lines;
        // An entry left in a history would replace the page length and device set in gPrint.
        ResetHistory();
        Script({[](VirtualTerminal& t) { t.PushKeyCode(kKeyEnter); }});
        PrintTreeReport(kind, 5, 1234567);
        ExpectScriptDone();
        return Out();
    }
};

TEST_F(ReportTest, EveryKindWithItsPages) {
    Tag("A.TXT");
    Tag("Long name.text");
    Tag("a rather long name for the catalog.txt");
    // The total covers the tagged files only: 13 + 5 + 7 = 25 bytes.
    const std::string catalogHead =
        "      Path: C:\\WORK\r\n            3 tagged files using 25 bytes\r\n\r\n";
    const std::string fileA =
        "            A       .TXT                         13 .a..  03-07-24 14:05:08\r\n";
    // The name has 38 characters; the column keeps the first 30 and marks the cut with ►.
    const std::string fileCut =
        "            a rather long name for the cat►       7 .a..  03-07-24 14:05:08\r\n";
    const std::string fileLong =
        "            Long name.text                        5 .a..  03-07-24 14:05:08\r\n";
    struct Case {
        const char* what;
        int kind;
        uint16_t lines;
        std::string printed;
    };
    // Path names in pages of 4 have three header lines and one path each. The last page ends with
    // a form feed but no further header, unlike the catalog. With 0 lines per page a report has no
    // form feed, not even at its end.
    const Case cases[] = {
        // Only directories with tagged files; after the files a blank line.
        {"catalog", kPrintCatalog, 0,
         Header(1) + catalogHead + fileA + fileCut + fileLong + "\r\n"},
        // A page ends among the files: the next page's header at once; the header of a
        // page that holds nothing more is printed all the same.
        {"catalog in pages of 6", kPrintCatalog, 6,
         Header(1) + catalogHead + fileA + "\f" + Header(2) + fileCut + fileLong + "\r\n\f" +
             Header(3)},
        // The root is left out.
        {"path names", kPrintPathNames, 0,
         Header(1) + "      \\WORK\r\n      \\WORK\\SUB\r\n      \\ZED\r\n"},
        {"path names in pages of 4", kPrintPathNames, 4,
         Header(1) + "      \\WORK\r\n\f" + Header(2) + "      \\WORK\\SUB\r\n\f" + Header(3) +
             "      \\ZED\r\n\f"},
        {"tree", kPrintTree, 0,
         Header(1) + TreeRow(" C:\\") + TreeRow(" ├──WORK") + TreeRow(" │  └──SUB") +
             TreeRow(" └──ZED")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Report(c.kind, c.lines), c.printed);
    }
    // A collapsed branch is not in the tree window, nor in the report; its mark is.
    work->firstChild->shown = false;
    work->expanded = false;
    BuildTreeLines();
    EXPECT_EQ(Report(kPrintTree, 0),
              Header(1) + TreeRow(" C:\\") + TreeRow("·├──WORK") + TreeRow(" └──ZED"));
}

TEST_F(ReportTest, TheMenuAndADeviceThatCannotBeOpened) {
    Script({[](VirtualTerminal& t) {
                EXPECT_EQ(t.RowText(22).substr(0, 50),
                          "PRINT     Catalog of tagged files  Pathnames  Tree");
                EXPECT_EQ(t.Text(23, 0, 8), "COMMANDS");
                EXPECT_EQ(t.Text(24, 60, 19), "F1 help  Esc cancel");
                // These are the first letters of the three reports, the keys that choose them.
                for (int column : {10, 35, 46}) EXPECT_EQ(t.AttrAt(22, column), gColours.hotColour);
                t.PushKeyCode('p');
            },
            [](VirtualTerminal& t) {
                EXPECT_EQ(t.Text(22, 0, 17), "PRINT: Path names");
                EXPECT_EQ(t.Text(23, 0, 50), "       Lines per page: 0      Print to: D:\\OUT.TXT");
                t.PushKeyCode(kKeyEnter);
            }});
    PrintMenu();
    ExpectScriptDone();
    // Only the rows are compared. Cutting by the length of Header(1) relies on the page header
    // keeping that length whatever totals it shows.
    EXPECT_EQ(Out().substr(Header(1).size()),
              "      \\WORK\r\n      \\WORK\\SUB\r\n      \\ZED\r\n");

    // Any other key leaves the menu.
    Script({[](VirtualTerminal& t) { t.PushKeyCode('x'); }});
    PrintMenu();
    ExpectScriptDone();

    // The directories in this path do not exist, so the file cannot be created. The error comes
    // only after the dialog is accepted, hence T and Enter in one step and the answer in the next.
    gPrint.reports.device = "D:\\NO\\SUCH\\OUT.TXT";
    std::string message;
    Script({[](VirtualTerminal& t) {
                t.PushKeyCodes({'T', kKeyEnter});
            },
            [&](VirtualTerminal& t) {
                message = t.Text(24, 0, 12);
                t.PushKeyCode(kKeyEnter);
            }});
    PrintMenu();
    ExpectScriptDone();
    EXPECT_EQ(message, "Error: [04] ");
}

}  // namespace
