// Start and end of qdx.

#include "compare/qdx_program.h"

#include "compare/colour_setup.h"
#include "compare/compare_display.h"
#include "compare/compare_session.h"

namespace {

const char kNoTerminalMessage[] =
    "\nThe compare display needs a terminal; use -b for a batch compare.\n";

// Quiet is read at the time of the call, so the options must be in gCompare before the first
// message.
void Say(const ConsoleWriter& console, std::string_view text) {
    if (!gCompare.options.quiet) console(text);
}

}  // namespace

int RunBatchCompare(const ConsoleWriter& console) {
    int failed = 0;
    int result = CompareFilesBinary(gCompare.file1, gCompare.file2, failed);
    // A result of 2 means a file could not be loaded, and failed then tells which: 1 names file1,
    // another value file2. Zero means identical.
    if (result == 2) {
        const std::string& name = failed == 1 ? gCompare.file1 : gCompare.file2;
        Say(console, "\nCan't load file " + std::to_string(failed) + " (" + name + ")\n");
        return kExitBadInput;
    }
    Say(console, "\n" + gCompare.file1 + " and " + gCompare.file2 + " are " +
                     (result == 0 ? "" : "not ") + "identical\n\n");
    return result == 0 ? kExitIdentical : kExitDifferent;
}

int RunQdx(const std::vector<std::string>& args, const ConsoleWriter& console) {
    ResetCompareState();
    CommandLine line = ParseCommandLine(args);
    // Stored before the validity check because Say looks here: a bad command line that also asks
    // for quiet returns kExitBadInput with no text.
    gCompare.options = line.options;
    if (!line.valid) {
        Say(console, line.messages);
        return kExitBadInput;
    }
    gCompare.file1 = line.file1;
    gCompare.file2 = line.file2;
    if (gCompare.options.batch) return RunBatchCompare(console);

    LoadColours(false);
    std::string message;
    int rc = 0;
    // Without quiet the comparison runs before the screen opens, so its progress and errors go to
    // the plain console; with quiet the screen opens first and carries the wait message.
    if (!gCompare.options.quiet) {
        console("\nPlease wait, comparing files...\n");
        rc = RunComparison(message);
        if (rc != 0) {
            console(message);
            return rc;
        }
        if (!OpenCompareScreen()) {
            ReleaseComparison();
            console(kNoTerminalMessage);
            return kExitBadInput;
        }
    } else {
        if (!OpenCompareScreen()) return kExitBadInput;
        ShowWaitMessage();
        rc = RunComparison(message);
    }
    if (rc == 0) rc = RunCompareDisplay(message);
    CloseCompareScreen(rc == kExitOutOfMemory || !gCompare.options.quiet);
    // Written after the screen is closed, so that the text lands on the console and not in the
    // display.
    if (rc != 0) Say(console, message);
    ReleaseComparison();
    return rc;
}
