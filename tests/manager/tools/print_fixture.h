#pragma once
// The fixture of the print, wash and shadow tests: the tools fixture's logged C:\WORK, a PATH
// that holds only the stand-in programs the test makes (never the machine's printer), known
// file times, and key scripts that check the screen between their steps.

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "manager/dirwin/tree_window.h"
#include "support/scoped_env.h"
#include "tools_fixture.h"

class PrintFixture : public ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        bin = drives.Root() + "/spool";
        std::filesystem::create_directories(bin);
        path.emplace("PATH", bin);
    }
    void TearDown() override {
        path.reset();
        ToolsTest::TearDown();
    }

    // A stand-in `lp` that keeps what it is fed in `job` (and chats on standard output, as a
    // real one does).
    void MakeSpooler(const std::string& job) {
        WriteScript(bin + "/lp",
                    "PATH=/usr/bin:/bin\necho 'request id is P-1'\ncat > '" + job + "'\n");
    }

    // The file's modification time set to a local date and time.
    void SetTime(char letter, const std::string& relative, int year, int month, int day, int hour,
                 int minute, int second) {
        struct tm local {};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        const struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
        utimensat(AT_FDCWD, drives.Host(letter, relative).c_str(), times, 0);
    }

    // Keys given one step at a time: whenever the program waits for a key and none is
    // scripted, the next step checks the screen and pushes keys. Steps left over fail.
    void Script(std::vector<std::function<void(VirtualTerminal&)>> steps) {
        script = std::move(steps);
        next = 0;
        vt->SetOnEmpty([this](VirtualTerminal& t) {
            if (next < script.size()) script[next++](t);
        });
    }
    void ExpectScriptDone() { EXPECT_EQ(next, script.size()) << vt->Dump(); }

    std::string bin;
    std::optional<ScopedEnv> path;
    std::vector<std::function<void(VirtualTerminal&)>> script;
    size_t next = 0;
};
