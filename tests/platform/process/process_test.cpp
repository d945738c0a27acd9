// The process services: child programs, the environment, the fatal stop.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/process.h"

namespace {

TEST(ChildPrograms, ExitCodesSignalsAndDefaultSignalHandling) {
    struct Case {
        const char* script;
        int result;
    };
    // A broken pipe ends the child as usual even though this process ignores it.
    IgnoreBrokenPipe();
    const Case cases[] = {
        {"exit 7", 7},
        {"kill -TERM $$; exit 1", 128 + SIGTERM},
        {"kill -PIPE $$; exit 3", 128 + SIGPIPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(RunProgramAndWait({"/bin/sh", "-c", c.script}), c.result);
    }
    EXPECT_EQ(RunProgramAndWait({"/nonexistent/program"}), -1);
    // The keyboard's signals are the child's while it runs, and this process's again after.
    EXPECT_EQ(RunProgramAndWait({"/bin/sh", "-c", "kill -INT $PPID; exit 4"}), 4);
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(Environment, ValuesAndUnsetVariables) {
    setenv("VPK_TEST_VALUE", "a b", 1);
    EXPECT_EQ(EnvironmentValue("VPK_TEST_VALUE"), std::optional<std::string>("a b"));
    setenv("VPK_TEST_VALUE", "", 1);
    EXPECT_EQ(EnvironmentValue("VPK_TEST_VALUE"), std::optional<std::string>(""));
    unsetenv("VPK_TEST_VALUE");
    EXPECT_EQ(EnvironmentValue("VPK_TEST_VALUE"), std::nullopt);
}

// Runs `body` in a child process with standard output on a pipe; gives what it wrote and
// its exit status.
std::string InChild(void (*body)(), int& status) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        body();
        _exit(99);
    }
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
    close(fds[0]);
    waitpid(pid, &status, 0);
    return out;
}

TEST(FatalStop, WritesItsTextAndEndsWithTheCodeAtOnce) {
    int status = 0;
    const std::string out = InChild(
        [] {
            std::atexit([] { WriteConsoleText("exit handlers ran\n"); });
            std::fputs("buffered, never flushed", stdout);  // stdio is not used on the way out
            FatalStop("\nFatal Memory error in module: .\\vpk\n", -1);
        },
        status);
    EXPECT_EQ(out, "\nFatal Memory error in module: .\\vpk\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);

    EXPECT_EQ(InChild([] { FatalStop("", 155); }, status), "");
    EXPECT_EQ(WEXITSTATUS(status), 155);
}

}  // namespace
