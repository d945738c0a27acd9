/*
 * Turns a menu item's script into a shell script on disk and hands it to the command processor.
 * MenuBatchText builds the text, and RunMenuItem must store it before it starts the command that
 * reads it. Both ask EntryAt about the file, so an index out of range, an entry without an owner
 * and a deleted entry all count as no file.
 */
#include "manager/menu/menu_run.h"

#include "core/model.h"
#include "manager/tools/line_mask.h"
#include "manager/tools/run_command.h"
#include "platform/file.h"
#include "platform/fs.h"

namespace {

// The shell's forms of the batch file's "@ECHO OFF" (a shell echoes nothing unless told to)
// and "@EXIT".
constexpr std::string_view kScriptFirstLine = "#!/bin/sh\n";
constexpr std::string_view kScriptLastLine = "exit\n";

const FileEntry* EntryAt(int index) {
    const FileList& list = CurrentFileList();
    if (index < 0 || static_cast<size_t>(index) >= list.entries.size()) return nullptr;
    const FileEntry* e = list.entries[static_cast<size_t>(index)];
    return e && e->Owner() && !e->IsDeleted() ? e : nullptr;
}

}  // namespace

std::string MenuBatchText(const MenuItem& item, int fileIndex) {
    // An index that EntryAt rejects is passed on to the placeholder expansion as -1.
    const int index = EntryAt(fileIndex) ? fileIndex : -1;
    std::string text(kScriptFirstLine);
    for (const std::string& line : item.script) {
        text += ExpandLineMask(index, line);
        text += '\n';
    }
    text += kScriptLastLine;
    return text;
}

bool RunMenuItem(const MenuItem& item, int fileIndex) {
    const std::string path = ConfigFilePath(kMenuBatchName);
    if (path.empty() || WriteFileReplacing(path, MenuBatchText(item, fileIndex)) != kNoError)
        return false;
    const FileEntry* e = EntryAt(fileIndex);
    // Without a usable entry the command gets the path of psiCurrent, or an empty path when that
    // is null too.
    const SubdirInfo* dir = e ? e->Owner() : gTree.psiCurrent;
    RunOptions run;
    run.save = run.clear = run.cursor = run.release = true;
    RunCommand(run, QuoteForShell(CommandProcessor()) + ' ' + QuoteForShell(path),
               QueryCurrentDisk(), dir ? dir->FullPath() : std::string());
    // True means the script was written and handed over; the outcome of the command itself is not
    // reported.
    return true;
}
