// The ARCHIVE command (Ctrl+F5 in the ordinary file window): the tagged files added to a new or
// an existing archive by the archiver the user picks, through a list file in a private work
// directory. A run that fails leaves every archive file of that name as it was.

#include <string>
#include <thread>
#include <vector>

#include "core/file_list.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/arcwin/archive_state.h"
#include "manager/arcwin/archive_window.h"
#include "manager/arcwin/archiver_args.h"
#include "manager/arcwin/archiver_run.h"
#include "manager/arcwin/arcwin_internal.h"
#include "manager/process/process_globals.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/work_dir.h"
#include "screen/error_report.h"
#include "screen/history.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

namespace {

// Asks for an archive name and options, turns the chosen definition's template into a command
// line, offers it for editing and runs it on the calling thread or on a detached one.
// ArchiveTaggedCommand drives all of it: the prompts fill an AddOptions, then an AddJob owns what
// the run needs, namely the command, the work directory and the backups. Order matters, because
// the guard must hold its copies before the archiver starts and Undo must run while the work
// directory still exists. The picked archiver and the background choice stay in gArcWin as the
// next starting values.
constexpr int kNameFieldColumn = 29;
constexpr size_t kNameFieldWidth = 256;
constexpr size_t kCommandFieldWidth = 255;
// "Command: " takes columns 0 to 8, so the field starts right behind it.
constexpr int kCommandFieldColumn = 9;
constexpr int kDisplayOutputPosition = 10;  // of the remembered settings

// kNone selects the definition's addCommand; the other two select addPathsCommand where there is
// one, and differ from each other only in how NameOfListed writes a name.
enum class StorePaths { kNone, kRelative, kFull };

void Frames(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.framesColour);
}
void Hot(int row, int column, std::string_view text) {
    WriteTextUtf8(row, column, text, gColours.hotColour);
}

PaneState& CurrentPane() {
    return gPanes.pane[gPanes.current];
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    return text.substr(start);
}

// Walks the definitions as a ring, starting beside `from`, so `from` itself is looked at last and
// comes back when no other can add. Forward steps wrap from the last entry to head. Backward steps
// follow prev without a null test, so prev must be set even on head.
const ArchiverDef* NextWithAdd(const ArchiverDef* from, bool backwards) {
    const ArchiverDef* head = gArchivers.defs.head;
    if (!head) return nullptr;
    const ArchiverDef* d = from ? from : head;
    // The ring has no natural end. Counting the steps stops the search when no definition has an
    // add command.
    for (size_t guard = 0; guard < gArchivers.defs.entries.size() + 1; ++guard) {
        d = backwards ? d->prev : (d->next ? d->next : head);
        if (d->addCommand) return d;
    }
    return nullptr;
}

// The archiver picked earlier wins while it can add; otherwise the search goes forward from it, or
// from head on first use. Null means that no definition can add, and the caller must test for it
// before drawing the options.
const ArchiverDef* ChosenArchiver() {
    const ArchiverDef* d = gArcWin.chosenArchiver ? gArcWin.chosenArchiver : gArchivers.defs.head;
    if (d && d->addCommand) return d;
    return NextWithAdd(d, false);
}

// The archive name: Enter on an empty field asks again; Esc gives none.
bool AskArchiveName(std::string& name) {
    for (;;) {
        ClearCommandArea();
        Frames(gScreen.barRow1, 0, "ARCHIVE all tagged files to:");
        Frames(gScreen.barRow3, 0, "Enter archive name (no extension)");
        std::string field(kNameFieldWidth, ' ');
        // The label fills columns 0 to 27, which leaves one blank before the field at 29. Callers
        // index the first character of the name, so an empty or all-blank entry must not leave
        // this loop as a success.
        const int key = EditLine(gScreen.barRow1, kNameFieldColumn, field, 'x', kHistArchiveName,
                                 kResultTrimmed);
        if (key != kKeyEnter) return false;
        name = Trimmed(field);
        if (!name.empty()) return true;
    }
}

struct AddOptions {
    const ArchiverDef* def = nullptr;
    StorePaths paths = StorePaths::kFull;
    bool background = false;
    bool displayOutput = false;
};

// Expects o.def to be set. The hot letters are written over labels already drawn, so each column
// is the label's start plus the letter's offset: "store Paths:" starts at 57 and its P is the
// seventh character, hence 63. Display Output is left out for a background run, which shows
// nothing.
void DrawOptions(const AddOptions& o) {
    const int row2 = gScreen.barRow2, row3 = gScreen.barRow3;
    ClearBox(row2, 0, row3, kScreenColumns - 1, gColours.framesColour);
    Frames(row2, 0, "Archiver:");
    Hot(row2, 0, "A");
    Hot(row2, 10, o.def->name);
    Frames(row2, 57, "store Paths:");
    Hot(row2, 63, "P");
    Hot(row2, 70,
        o.paths == StorePaths::kNone       ? "None    "
        : o.paths == StorePaths::kRelative ? "Relative"
                                           : "Full    ");
    Frames(row3, 0, "Background Execution:");
    Hot(row3, 0, "B");
    Hot(row3, 22, o.background ? "Yes" : "No ");
    if (!o.background) {
        Frames(row3, 28, "Display Output:");
        Hot(row3, 28, "D");
        Hot(row3, 44, o.displayOutput ? "Yes" : "No ");
    }
}

// The options panel: A and a pick the previous and next archiver that can add, B background
// execution, D display output, P store paths. False after Esc.
bool AskOptions(AddOptions& o, bool directoryView) {
    for (;;) {
        DrawOptions(o);
        const KeyCode key = ReadKey(false, false);
        switch (key) {
            case kKeyEnter:
                return true;
            case kKeyEsc:
                return false;
            case 'A':
            case 'a':
                // Capital A steps back and small a steps forward. With a single usable archiver
                // the walk comes round to the same one.
                if (const ArchiverDef* d = NextWithAdd(o.def, key == 'A')) o.def = d;
                break;
            case 'B':
            case 'b':
                o.background = !o.background;
                break;
            case 'D':
            case 'd':
                // The key still toggles while background execution hides the line; the command
                // drops the value afterwards if background stays on.
                o.displayOutput = !o.displayOutput;
                break;
            case 'P':
            case 'p':
                // Relative is skipped in the Directory view, where the cycle is None, Full, None.
                // In other views it runs None, Relative, Full, None.
                if (o.paths == StorePaths::kNone) {
                    o.paths = directoryView ? StorePaths::kFull : StorePaths::kRelative;
                } else if (o.paths == StorePaths::kRelative) {
                    o.paths = StorePaths::kFull;
                } else {
                    o.paths = StorePaths::kNone;
                }
                break;
            default:
                Beep();
                break;
        }
    }
}

// The archive files a run may make or change: the target itself and any "target.ext".
std::vector<std::string> ArchiveFilesOf(const std::string& dir, const std::string& name) {
    std::vector<std::string> out;
    FindHandle handle;
    FindEntry entry;
    // The pattern also finds longer names, so the loop filters. For "data" it keeps "DATA" and
    // "data.zip" but drops "database.zip", whose character after the first four is not a dot. The
    // size test comes first so that this index stays inside the name.
    ErrorCode rc = FindFirst(dir + name + "*", kFindFilesOnly, handle, entry);
    while (rc == kNoError) {
        const std::string found(entry.name);
        if (NamesEqualNoCase(found, name) ||
            (found.size() > name.size() && found[name.size()] == '.' &&
             NamesEqualNoCase(std::string_view(found).substr(0, name.size()), name)))
            out.push_back(dir + found);
        rc = FindNext(handle, entry);
    }
    FindClose(handle);
    return out;
}

// Copies of the archive files before a run, put back when it fails; files the failed run
// made are removed.
struct ArchiveGuard {
    // dir and name must be set before Take, and unchanged until Undo, because both list the same
    // family of files and compare the results.
    std::string dir, name;
    std::vector<std::pair<std::string, std::string>> copies;  // original, copy (host)
    std::vector<std::string> before;

    // Notes which files exist, then copies each into the work directory as backup-0, backup-1 and
    // so on. It stops at the first copy that fails, and the caller must then not start the
    // archiver. With no such files it succeeds with nothing copied, and Undo would only delete.
    bool Take(const WorkDir& work) {
        before = ArchiveFilesOf(dir, name);
        for (size_t i = 0; i < before.size(); ++i) {
            const std::string copy = work.Child("backup-" + std::to_string(i));
            if (CopyFile(before[i], copy, false) != kNoError) return false;
            copies.emplace_back(before[i], copy);
        }
        return true;
    }
    void Undo() const {
        // The directory is listed afresh, since the failed run may have made files Take never saw.
        // Those not in `before` are deleted.
        for (const std::string& now : ArchiveFilesOf(dir, name)) {
            bool existed = false;
            for (const std::string& b : before) existed = existed || NamesEqualNoCase(b, now);
            if (!existed) DeleteFile(now);
        }
        // Moving the copies back consumes them, so Undo works once. It also brings back an
        // original that the archiver deleted.
        for (const auto& [original, copy] : copies) MoveFileReplacing(copy, original);
    }
};

// Held by unique_ptr so that a background thread can take over the whole job, with its work
// directory and backups, after the command has returned.
struct AddJob {
    ArchiverRun run;
    WorkDir work;
    ArchiveGuard guard;
    std::string targetDir;  // drive form, ends in "\"
};

// Any code but 0 counts as a failure here and rolls the archive back, unlike the listing runs,
// which also accept 1. It works on the job and the files alone, since it may run on a background
// thread.
int RunAddJob(AddJob& job) {
    const int rc = RunArchiver(job.run);
    if (rc != 0) job.guard.Undo();
    return rc;
}

void ShowAddFailure(int rc) {
    // The longest int has 11 characters, which makes 38 with the fixed text, so 48 is enough with
    // the terminator.
    char text[48];
    std::snprintf(text, sizeof text, "Error: Archiver returned [%d]", rc);
    ShowArchiveMessage(text);
}

// The target directory read again into the tree (at once when the file window shows it).
void RereadTargetDirectory(const std::string& dir) {
    std::string path = dir;
    // The tree is searched without a trailing backslash, except for a root: "C:\DATA\" becomes
    // "C:\DATA", while the three characters of "C:\" stay.
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    SubdirInfo* node = FindPathNode(path, nullptr, true);
    if (!node) return;
    // A directory never read or expanded has nothing outdated to mark. One that was is marked
    // stale for a later read, unless it is the one on show, which is read at once below and
    // unmarked.
    if (node->filesRead || node->expanded) node->stale = true;
    node->disk->dirty = true;
    const PaneState& ps = CurrentPane();
    if (ps.viewMode == ViewMode::kDirectory && node == gTree.psiCurrent) {
        RelogDir(node, true, true);
        node->stale = false;
    }
}

// The list file's lines, or the words of the names when the template takes them directly.
std::string NameOfListed(const FileEntry& entry, const std::string& currentDir, StorePaths paths,
                         bool quoteBlanks, std::string* word) {
    const SubdirInfo* dir = entry.Owner();
    const std::string name = EntryName(entry);
    std::string line;
    // A file of the current directory goes by its bare name, whatever the path choice, because the
    // archiver is run in that directory.
    if (dir && dir != gTree.psiCurrent) {
        std::string host;
        HostPathFromDrivePath(dir->FullPath(), host);
        std::string base;
        HostPathFromDrivePath(currentDir, base);
        // The character after the prefix must be a slash, or a sibling would pass: with base
        // "/home/a", "/home/a/b" gives "b/name", while "/home/ab" fails the test and keeps its
        // full path. kNone also takes the full path, so leaving directories out is up to the
        // archiver's own switches.
        if (paths == StorePaths::kRelative && host.compare(0, base.size(), base) == 0 &&
            host.size() > base.size() && host[base.size()] == '/') {
            line = host.substr(base.size() + 1) + "/" + name;
        } else {
            line = host + "/" + name;
        }
    } else {
        line = name;
    }
    // The word is taken before quoting, since an argv element needs no quotes; only list file
    // lines get them.
    if (word) *word = line;
    if (quoteBlanks && line.find(' ') != std::string::npos) line = "\"" + line + "\"";
    return line;
}

}  // namespace

KeyCode ArchiveTaggedCommand(FileLoopRun& run, KeyCode) {
    if (!gArchivers.defs.head) return 0;
    return RunTaggedCommand(run, [](FileLoopRun& inner) -> KeyCode {
        AddOptions o;
        o.def = ChosenArchiver();
        if (!o.def) {
            ShowArchiveMessage("Archiver error: no archiver of ARCHIVER.BB2 can add files");
            return 0;
        }
        std::string typed;
        if (!AskArchiveName(typed)) return 0;
        const bool directoryView = CurrentPane().viewMode == ViewMode::kDirectory;
        // Files of a single directory start without paths. Lists gathered from several directories
        // start with full ones, where equal names could otherwise collide.
        o.paths = directoryView ? StorePaths::kNone : StorePaths::kFull;
        o.background = gArcWin.background;
        o.displayOutput = RememberedFlag(kDisplayOutputPosition);
        if (!AskOptions(o, directoryView)) return 0;
        // Choices are stored only after Enter, so Esc in the panel leaves the earlier ones. A
        // background run also stores display output as off.
        gArcWin.chosenArchiver = o.def;
        gArcWin.background = o.background;
        if (o.background) o.displayOutput = false;
        SetRememberedFlag(kDisplayOutputPosition, o.displayOutput);

        // Where the archive goes: a typed path names its own directory.
        const std::string currentDir = gTree.psiCurrent ? gTree.psiCurrent->FullPath() : "";
        std::string dir = currentDir;
        if (dir.empty() || dir.back() != '\\') dir += '\\';
        std::string name = typed;
        // A drive or a leading backslash makes the typed text a path of its own. "D:\ARC\NEW"
        // splits into "D:\ARC\" and "NEW"; "\ARC\NEW" borrows the drive letter of the current
        // directory; "D:NEW", with no backslash, is cut after the colon.
        if ((typed.size() >= 2 && typed[1] == ':') || typed[0] == '\\') {
            const size_t cut = typed.find_last_of('\\');
            std::string typedDir =
                cut == std::string::npos ? typed.substr(0, 2) : typed.substr(0, cut + 1);
            if (typedDir[0] == '\\') typedDir = std::string(1, dir[0]) + ":" + typedDir;
            dir = typedDir;
            name = cut == std::string::npos ? typed.substr(2) : typed.substr(cut + 1);
        }
        std::string targetHost;
        HostPathFromDrivePath(dir + name, targetHost);

        // A definition without a paths command falls back to addCommand even when paths were asked
        // for.
        const bool withPaths = o.paths != StorePaths::kNone && o.def->addPathsCommand;
        std::vector<std::string> words =
            SplitCommandWords(withPaths ? *o.def->addPathsCommand : *o.def->addCommand);
        const ListFileWord listWord = FindListFileWord(words);

        auto job = std::make_unique<AddJob>();
        if (!MakeArchiveWorkDir(job->work)) return 0;
        job->targetDir = dir;
        // The archive goes where the list word stood, and the list file follows it. A template of
        // w0 w1 @list w3 has wordIndex 2 and becomes w0 w1 archive @path w3. Without a list word
        // the whole template comes first, then the archive, then the names.
        std::vector<std::string> argv(
            words.begin(), listWord.present ? words.begin() + listWord.wordIndex : words.end());
        argv.push_back(targetHost);
        const std::string listHost = listWord.present ? job->work.Child(listWord.fileName) : "";
        if (listWord.present) {
            if (listWord.prefix == '<') {
                argv.push_back("<" + listHost);
            } else {
                argv.push_back((listWord.prefix ? std::string(1, listWord.prefix) : "") + listHost);
            }
            argv.insert(argv.end(), words.begin() + listWord.wordIndex + 1, words.end());
        }

        // The list file, or the names as words.
        std::string list;
        std::vector<std::string> nameWords;
        const PaneState& ps = CurrentPane();
        const int pane = gPanes.current;
        for (const FileEntry* e : ps.fileList.entries) {
            // A tagged file outside the pane's filespec is not on show, so it is left out too.
            if (!e->IsTagged(pane) || !e->Matches(pane)) continue;
            std::string word;
            const std::string line =
                NameOfListed(*e, currentDir, o.paths, ArchiverQuotesListNames(*o.def), &word);
            list += line + "\n";
            nameWords.push_back(word);
        }
        if (!listWord.present) {
            // A name such as "-old.txt" would be read as a switch; "--" is the customary end of
            // the options.
            bool dash = false;
            for (const std::string& w : nameWords) dash = dash || (!w.empty() && w[0] == '-');
            if (dash) argv.push_back("--");
            argv.insert(argv.end(), nameWords.begin(), nameWords.end());
        }

        // The command as it will run, offered for editing.
        ClearCommandArea();
        Frames(gScreen.barRow3, 0, "Command: ");
        std::string field = JoinCommandWords(argv);
        // A short command is padded to 255 cells to leave room for typing; a longer one keeps its
        // full length.
        if (field.size() < kCommandFieldWidth) field.resize(kCommandFieldWidth, ' ');
        SetBusy(false);
        const int key = EditLine(gScreen.barRow3, kCommandFieldColumn, field, 'x',
                                 kHistArchiverCommand, kResultTrimmed);
        ClearCommandArea();
        if (key != kKeyEnter) return 0;
        // From here on the edited words count, not argv. The program is checked only now because
        // the user may have typed another one.
        std::vector<std::string> edited = SplitCommandWords(field);
        if (edited.empty()) return 0;
        std::string message;
        CheckArchiverProgram(std::string_view(edited[0]), message);
        if (!message.empty()) {
            ShowArchiveMessage(message);
            return 0;
        }
        // Written after the prompt, so leaving it with Esc creates no list file.
        if (listWord.present && WriteFileReplacing(listHost, list) != kNoError) {
            ShowArchiveMessage("Error: the list file cannot be written");
            return 0;
        }
        // A word "<file" is standard input, as the shipped definitions ask for it.
        for (size_t i = 0; i < edited.size(); ++i) {
            // Only the first such word is taken, and it must leave argv, because no shell is there
            // to interpret it. A lone "<" names no file and stays an ordinary argument.
            if (edited[i].size() > 1 && edited[i][0] == '<') {
                job->run.input = edited[i].substr(1);
                edited.erase(edited.begin() + static_cast<long>(i));
                break;
            }
        }
        job->run.argv = edited;
        job->run.directory = currentDir;
        job->run.visible = o.displayOutput || ArchiverOutputVisible();
        job->run.pause = o.displayOutput;
        job->guard.dir = dir;
        job->guard.name = name;
        // The last step before the run. If a backup cannot be made the archiver is never started,
        // so the archive stays untouched.
        if (!job->guard.Take(job->work)) {
            ShowArchiveMessage("Error: the archive cannot be copied before the change");
            return 0;
        }
        if (o.background) {
            job->run.visible = false;
            job->run.background = true;
            // The thread owns the job and captures nothing by reference, since this function's
            // locals are gone once it returns. The screen lock is needed because the main thread
            // may be drawing when the archiver ends.
            std::thread([j = std::move(job)]() mutable {
                const int rc = RunAddJob(*j);
                if (rc != 0) {
                    char text[48];
                    std::snprintf(text, sizeof text, "Error: Archiver returned [%d]", rc);
                    ScreenOutputLock lock;
                    WriteTextUtf8(gScreen.barRow3, 0, text, gColours.framesColour);
                }
            }).detach();
            return 0;
        }
        const int rc = RunAddJob(*job);
        if (rc != 0) {
            ShowAddFailure(rc);
            return 0;
        }
        RereadTargetDirectory(dir);
        (void)inner;
        return 0;
    });
}
