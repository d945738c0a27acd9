#pragma once
// One detached tmux session on a private server (its own socket), for the end-to-end tests:
// start a program in a pane of a given size, send keys, wait for text, capture the pane, read
// the program's exit code. The server is killed and its files removed in the destructor.
//
//   TmuxSession tmux(80, 25);
//   ASSERT_TRUE(tmux.Start({BinPath("vpk_termtest")}, {{"VPK_HOME", dir}}));
//   ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.CaptureText();
//   tmux.SendKeys({"M-f", "F2"});
//   tmux.SendText("abc");
//   ASSERT_TRUE(tmux.WaitForExit());
//   EXPECT_EQ(tmux.ExitCode(), 0);

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TmuxSession {
  public:
    TmuxSession(int columns, int rows);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Starts argv[0] with its arguments (each quoted for the shell) and the given environment
    // variables added. When the program ends its exit status (128 + signal for a signal) is
    // kept, then `afterExit` (a shell command line, e.g. "stty -a") runs in the same pane,
    // and the pane stays on screen for Capture. False when tmux could not start.
    bool Start(const std::vector<std::string>& argv,
               const std::vector<std::pair<std::string, std::string>>& env = {},
               const std::string& afterExit = "");

    // tmux key names ("Enter", "Escape", "F1", "S-F1", "M-f", "C-a", "BTab", "Up", ...).
    void SendKeys(const std::vector<std::string>& keyNames);
    // Literal text, character by character.
    void SendText(std::string_view text);
    // Raw bytes written to the program's terminal as they are (send-keys -H).
    void SendBytes(std::string_view bytes);

    // The pane's visible lines (trailing blanks removed); with `escapes` the colour and
    // attribute escape sequences are kept (capture-pane -e).
    std::vector<std::string> Capture(bool escapes = false) const;
    std::string CaptureText(bool escapes = false) const;  // lines joined with "\n"
    // Polls the pane until it shows `text` (true) or the timeout passes (false).
    bool WaitForText(std::string_view text, int timeoutMs = 5000) const;
    // Polls until the program has ended (its exit status was written).
    bool WaitForExit(int timeoutMs = 5000) const;
    // The program's exit status once it has ended.
    std::optional<int> ExitCode() const;

    void Resize(int columns, int rows);
    // Runs a tmux command against this session's server and returns its output.
    std::string Tmux(const std::vector<std::string>& args, int* status = nullptr) const;
    const std::string& Dir() const { return dir_; }  // a private temporary directory

  private:
    std::string socket_;
    std::string dir_;
    std::string target_;
    int columns_;
    int rows_;
    bool started_ = false;
};

// Quotes one word for a POSIX shell (single quotes).
std::string ShellQuote(std::string_view word);
// The path of a program of the build ($VPK_BIN_DIR/name).
std::string BinPath(std::string_view name);
