#include "support/vpk_session.h"
#include "manager/archive/archive_fixtures.h"

using namespace archive_fixtures;

namespace {

class ArchiveWindowTest : public VpkSessionTest {};

TEST_F(ArchiveWindowTest, Smoke) {
    drives.MakeFile('C', "SRC/DOCS/README.TXT", "readme\n");
    drives.MakeFile('C', "SRC/TOP.TXT", "top\n");
    drives.MakeDir('C', "ARC");
    ASSERT_EQ(RunIn(drives.Host('C', "SRC"), "zip -qr ../ARC/T.ZIP DOCS TOP.TXT"), 0);
    Run({"C:\\ARC"}, {{[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {kKeyEnter}},
                      {[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {kKeyAltF5}},
                      {[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {kKeyDown, kKeyEnter}},
                      {[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {'e'}},
                      {[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {kKeyCtrlBackspace, 'D', ':', '\\', kKeyEnter}},
                      {[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {'v'}},
                      {[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {kKeyEsc}},
                      {[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {kKeyEsc}},
                      {[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {kKeyEsc}},
                      {[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {'q'}},
                      {[](VirtualTerminal& t) { std::cerr << t.Dump(); }, {'y'}}});
}

}  // namespace
