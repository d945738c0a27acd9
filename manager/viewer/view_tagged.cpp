// ViewTaggedFiles: the tagged files of the current list in the viewer, one after another.

#include <algorithm>
#include <string>
#include <vector>

#include "core/model.h"
#include "manager/viewer/viewer.h"

namespace {

bool TakesPart(const FileEntry* e, int pane) {
    return e->IsTagged(pane) && e->Matches(pane);
}

}  // namespace

// The returned index is the entry shown last, even if it lost its tag while it was on screen.
int ViewTaggedFiles(int startIndex) {
    const int pane = gPanes.current;
    const std::vector<FileEntry*>& entries = CurrentFileList().entries;
    const int n = static_cast<int>(entries.size());
    // Counted anew at each call, since the tags may differ after the viewer has run; n is taken
    // once, so the loop relies on the list keeping its length.
    auto taggedCount = [&] {
        int count = 0;
        for (const FileEntry* e : entries) count += TakesPart(e, pane);
        return count;
    };
    // Without a tagged entry the skipping below would never end, and with n 0 the clamp and the
    // modulo would have no valid range.
    if (n == 0 || taggedCount() == 0) return 0;
    int index = std::clamp(startIndex, 0, n - 1);
    bool forward = true;
    bool continueSearch = false;
    for (;;) {
        if (!TakesPart(entries[index], pane)) {
            index = forward ? (index + 1) % n : (index + n - 1) % n;
            continue;
        }
        // With entries 1, 3 and 4 tagged and index 3, place is 2 and lastTagged 4: the counter
        // reads "2/3" and lastFile is false.
        int place = 0, lastTagged = index;
        for (int i = 0; i < n; ++i) {
            if (!TakesPart(entries[i], pane)) continue;
            if (i <= index) ++place;
            lastTagged = i;
        }
        ViewRequest request;
        request.sequence = true;
        request.fromList = true;
        request.index = index;
        request.lastFile = lastTagged == index;
        request.continueSearch = continueSearch;
        request.counterText = std::to_string(place) + "/" + std::to_string(taggedCount());
        const int result = ViewFile(request);
        continueSearch = result == kViewSearchNextFile;
        // Tested before the step, so that index still names the file just shown.
        if (taggedCount() == 0 || result == kViewLeft) break;
        switch (result) {
            case kViewFirstFile:
                // Entry 0 may be untagged; going forward from it finds the first tagged one.
                index = 0;
                forward = true;
                break;
            case kViewLastFile:
                for (int i = 0; i < n; ++i)
                    if (TakesPart(entries[i], pane)) index = i;
                break;
            case kViewPreviousFile:
                forward = false;
                // Adding n - 1 avoids a negative remainder: with n 5, index 0 goes to 4.
                index = (index + n - 1) % n;
                break;
            default:  // the next file, or the search going on there
                forward = true;
                index = (index + 1) % n;
                break;
        }
    }
    return index;
}
