// The file window's ways into the viewer: v and Alt+V, and the autoview pane.

#include <string>

#include "manager/process/process_globals.h"
#include "manager/viewer/view_session.h"

// Returns whether this viewing changed the file. The flag is cleared first so that a value left by
// an earlier viewing cannot show through. With a viewer program configured the result is false,
// whatever that program does to the file.
bool ViewListEntry(int index) {
    gViewer.fileChanged = false;
    if (!gProcess.viewer.empty()) {
        const auto& entries = CurrentFileList().entries;
        const bool listed = index >= 0 && index < static_cast<int>(entries.size());
        if (listed && gViewer.runViewerProgram)
            gViewer.runViewerProgram(ViewEntryPath(*entries[index]));
        return false;
    }
    ViewRequest request;
    request.fromList = true;
    request.index = index;
    ViewFile(request);
    return gViewer.fileChanged;
}

KeyCode ViewInAutoview(int index) {
    ViewRequest request;
    request.fromList = true;
    request.index = index;
    request.autoview = true;
    return ViewFile(request);
}
