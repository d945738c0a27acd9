// F1: the help file found by the program-file search, shown in the viewer at a section.

#include "manager/viewer/help_viewer.h"

#include <algorithm>
#include <string>

#include "manager/viewer/viewer.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "screen/screen.h"

HelpState gHelp;

void ResetHelp() {
    gHelp = HelpState();
}

namespace {

constexpr size_t kHelpLineChars = 79;
constexpr std::string_view kMarks[kHelpSectionCount] = {"1. ", "2.5", "3.1", "1.4"};

}  // namespace

HelpSections FindHelpSections(std::string_view text) {
    HelpSections sections = {};
    for (size_t start = 0; start < text.size();) {
        // A line, or a piece of kHelpLineChars characters of a longer one.
        const size_t end = text.find('\n', start);
        const size_t length = std::min(
            end == std::string_view::npos ? text.size() - start : end - start + 1, kHelpLineChars);
        const std::string_view line = text.substr(start, length);
        for (int k = 0; k < kHelpSectionCount; ++k) {
            if (line.size() >= 4 && line.substr(1, 3) == kMarks[k]) sections[k] = start;
        }
        start += length;
    }
    return sections;
}

uint64_t HelpOffset(const HelpSections& sections, int request) {
    switch (request) {
        case kHelpDirectoryWindow:
            return sections[0];
        case kHelpFileWindow:
            return sections[1];
        case kHelpBatchLine:
            return sections[2];
        case kHelpFilespec:
            return sections[3];
        default:
            return 0;
    }
}

void ShowHelp(int request) {
    // Until the first two marks are told apart, the file is read for them again.
    if (gHelp.sections[0] == gHelp.sections[1]) {
        const std::string found = FindProgramFile(kHelpFileName);
        std::string text;
        if (found.empty() || ReadWholeFile(found, text) != kNoError) {
            Beep();
            return;
        }
        gHelp.sections = FindHelpSections(text);
    }
    const std::string host = FindProgramFile(kHelpFileName);
    if (host.empty()) {
        Beep();
        return;
    }
    ViewRequest view;
    if (!DrivePathFromHostPath(host, view.path)) view.path = host;
    view.startOffset = HelpOffset(gHelp.sections, request);
    SavedScreen saved = SaveScreen();
    ViewFile(view);
    RestoreScreen(std::move(saved));
}
