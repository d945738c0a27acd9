#pragma once
// vpk in tmux: the About box it shows at start-up, waited for and closed with a key.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_drive.h"
#include "support/tmux_session.h"

// True once the box was seen and has gone. A key that reached the program before the box
// dropped the keys typed ahead is sent again.
inline bool PassAboutBox(TmuxSession& tmux, int timeoutMs = 8000) {
    const std::string text = "This software comes without warranty";
    if (!tmux.WaitForText(text, timeoutMs)) return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        tmux.SendKeys({"Space"});
        for (int waited = 0; waited < 1000; waited += 50) {
            if (tmux.CaptureText().find(text) == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return false;
}

// vpk started in `tmux` on the temporary drive C (its configuration directory and temporary area
// inside the drives' root, a plain PATH) with `args`, and past its About box.
inline bool StartVpkOnDriveC(TmuxSession& tmux, const TempDrives& drives,
                             const std::vector<std::string>& args) {
    std::vector<std::string> argv{BinPath("vpk")};
    argv.insert(argv.end(), args.begin(), args.end());
    return tmux.Start(argv, {{"VPK_DRIVES", "C=" + drives.Host('C')},
                             {"VPK_HOME", drives.Root() + "/home"},
                             {"TMP", drives.Host('C')},
                             {"PATH", "/usr/bin:/bin"}}) &&
           PassAboutBox(tmux);
}
