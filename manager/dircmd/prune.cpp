// Alt+P of the directory window: the confirmation, the protected-files dialog and the run of
// Prune on the screen.

#include <string>

#include "core/file_list.h"
#include "core/logging.h"
#include "core/tree.h"
#include "manager/dircmd/command_area.h"
#include "manager/dircmd/directory_commands.h"
#include "manager/dircmd/prune_engine.h"
#include "manager/fileops/path_fit.h"
#include "manager/fileops/replace_prompts.h"
#include "platform/fs.h"
#include "screen/bar_texts.h"
#include "screen/command_bar.h"
#include "screen/error_report.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/prompt.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"
#include "settings/settings_record.h"

namespace {

constexpr int kForceKeyColumn = 43;
constexpr int kForceTextColumn = 47;
// The text at column 47 has 27 characters before the "no" in its parentheses, so ForceText writes
// the choice over that place at 47 + 27 = 74.
constexpr int kForceChoiceColumn = 74;
constexpr int kHintF1Column = 60;
constexpr int kRetryPictureColumn = 58;
constexpr int kRetryColumn = 62;
constexpr int kRetryLastColumn = 66;
constexpr int kCancelPictureColumn = 69;
constexpr int kCancelColumn = 73;
constexpr int kNotLoggedClearColumn = 60;
constexpr int kPathColumn = 9;
constexpr int kPathWidth = 70;

// The answer field of each Prune Confirmation setting.
struct ConfirmField {
    std::string_view question;
    int column;
    int length;
    char caseOption;
};
// Indexed by the setting, so the rows must follow the values of the kPruneConfirm constants. Each
// field starts one blank after its question: 21 characters put the first at column 22.
constexpr ConfirmField kConfirmFields[kPruneConfirmCount] = {
    {"Enter the word PRUNE:", 22, 5, 'X'},
    {"Type the directory name:", 25, 256, 'x'},
    {"Are you sure?", 14, 1, 'X'},
};

// Turns a force choice into the bits CheckPruneBranch reports: 1 gives 0x02, 2 gives 0x04, 3 gives
// 0x06 and 0 none. The two numberings differ, so compare them only through this.
int CoveredKinds(int force) {
    int kinds = 0;
    if (force == kPruneForceReadOnly || force == kPruneForceAll) kinds |= kPruneReadOnlyFound;
    if (force == kPruneForceSystemHidden || force == kPruneForceAll)
        kinds |= kPruneSystemHiddenFound;
    return kinds;
}

void WriteForceLine(int force) {
    WriteHotText(gScreen.barRow2, kForceKeyColumn, " F2 ");
    WritePromptText(gScreen.barRow2, kForceTextColumn, "Force delete of RSH files (no  )");
    WritePromptText(gScreen.barRow2, kForceChoiceColumn, ForceText(force));
}

void RedrawDirBar() {
    DrawCommandBar(gKeyboard.ModifierLatch, true);
}

bool AnswerConfirms(int setting, const std::string& answer, const SubdirInfo* dir) {
    switch (setting) {
        case kPruneConfirmWord:
            return answer == "PRUNE";
        case kPruneConfirmName:
            return NamesEqualNoCase(answer, dir->name());
        default:
            return !answer.empty() && answer[0] == 'Y';
    }
}

// Directories of the branch that file operations left to be read again are read now: the
// branch is deleted by what the tree holds.
void ReadStaleDirectories(SubdirInfo* dir) {
    // Tree order lists a branch right after its root, so the walk ends at the first node no deeper
    // than dir. Directories whose files were never read are passed over and left for
    // CheckPruneBranch to refuse.
    for (SubdirInfo* n = dir; n && (n == dir || n->level > dir->level); n = NextInTreeOrder(n))
        if (n->stale && n->filesRead) RelogDir(n, true, false);
}

// The protected-files dialog: the choice of F2 until it covers what was found. Enter with a
// choice that covers it: the new choice; Esc or an uncovering Enter: -1.
int AskProtectedFiles(int found, int force) {
    // CheckPruneBranch leaves out what force covers already, so that is added back. With force 1
    // and found 0x04, need is 0x06 and only force 3 is accepted; going over to 2 would uncover the
    // read-only files.
    const int need =
        (found & (kPruneReadOnlyFound | kPruneSystemHiddenFound)) | CoveredKinds(force);
    const int row = gScreen.barRow3;
    ClearBox(gScreen.barRow1, 0, gScreen.barRow2, kScreenColumns - 1, gColours.framesColour);
    WritePromptText(gScreen.barRow1, 0,
                    "PRUNE:  The selected sub-directory branch contains 1 or more files that are");
    WritePromptText(gScreen.barRow2, 8, "read-only, system or hidden.");
    // The confirmation's hint goes; its Esc stays.
    ClearBox(row, kHintOkHelpCancel.column, row, kRetryLastColumn, gColours.framesColour);
    WriteHotText(row, kCancelPictureColumn, "Esc");
    WritePromptText(row, kCancelColumn, "cancel");
    for (;;) {
        WriteForceLine(force);
        const bool acceptable = (CoveredKinds(force) & need) == need;
        if (acceptable) {
            WriteHotText(row, kRetryPictureColumn, kEnterPicture);
            WritePromptText(row, kRetryColumn, "retry");
        } else {
            // Enter cancels while the choice falls short, so the retry prompt is taken away.
            ClearBox(row, kRetryPictureColumn, row, kRetryLastColumn, gColours.framesColour);
        }
        const KeyCode key = ReadKey(false, false);
        if (key == kKeyF2) {
            force = (force + 1) % kForceSettingCount;
        } else if (key == kKeyEnter) {
            return acceptable ? force : -1;
        } else if (key == kKeyEsc) {
            return -1;
        }
    }
}

void ShowNotFullyLogged() {
    const int row = gScreen.barRow3;
    ClearBox(row, kNotLoggedClearColumn, row, kScreenColumns - 1, gColours.framesColour);
    WritePromptText(row, 0, "Error:  The selected sub-directory branch is not fully logged.");
    WriteHotText(row, kCancelPictureColumn, kEnterPicture);
    WritePromptText(row, kCancelColumn, "cancel");
    ReadKey(false, false);
}

}  // namespace

// Two walks: the first makes sure the whole branch is known, so 1 is returned whatever protected
// files exist and is never mixed with the bits, which give 2, 4 or 6. The second adds up the kinds
// that force leaves uncovered and stops early once both are found.
int CheckPruneBranch(const SubdirInfo* dir, int force) {
    auto inBranch = [dir](const SubdirInfo* n) { return n && (n == dir || n->level > dir->level); };
    for (const SubdirInfo* n = dir; inBranch(n); n = NextInTreeOrder(n))
        if (!n->expanded || !n->filesRead) return kPruneNotLogged;
    constexpr int kBoth = kPruneReadOnlyFound | kPruneSystemHiddenFound;
    const int covered = CoveredKinds(force);
    int found = 0;
    for (const SubdirInfo* n = dir; inBranch(n) && found != kBoth; n = NextInTreeOrder(n)) {
        // Directories count for read-only alone; a hidden or system directory is not reported.
        if ((n->attributes & kAttrReadOnly) && !(covered & kPruneReadOnlyFound))
            found |= kPruneReadOnlyFound;
        for (const FileEntry& e : n->files) {
            if (found == kBoth) break;
            if (e.IsDeleted()) continue;
            if ((e.attributes & kAttrReadOnly) && !(covered & kPruneReadOnlyFound))
                found |= kPruneReadOnlyFound;
            if ((e.attributes & (kAttrSystem | kAttrHidden)) &&
                !(covered & kPruneSystemHiddenFound))
                found |= kPruneSystemHiddenFound;
        }
    }
    return found;
}

int ConfirmPrune(SubdirInfo* dir, int& force) {
    if (!dir->expanded) {
        ShowErrorLine(kErrorNotLogged);
        RedrawDirBar();
        return 0;
    }
    // A setting outside the table falls back to typing the word, which also keeps the index below
    // in range.
    const int setting = gSettings.pruneConfirmation < kPruneConfirmCount
                            ? gSettings.pruneConfirmation
                            : kPruneConfirmWord;
    const ConfirmField& field = kConfirmFields[setting];
    const int row = gScreen.barRow3;
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "PRUNE:  Delete the highlighted branch of the tree");
    WritePromptText(row, 0, field.question);
    DrawHintLine(kHintOkHelpCancel);
    RecolourCells(row, kHintF1Column, gColours.inactiveColour, 2);
    force = kPruneForceNone;
    std::string answer(static_cast<size_t>(field.length), ' ');
    EditLineOptions options;
    options.caseOption = field.caseOption;
    options.historyClass = 0;
    options.resultForm = kResultTrimmed;
    options.f2Ends = true;
    int key = 0;
    for (;;) {
        WriteForceLine(force);
        key = EditLine(row, field.column, answer, options);
        if (key != kKeyF2) break;
        force = (force + 1) % kForceSettingCount;
        // F2 ended the edit with a trimmed answer, which is padded again before editing goes on:
        // PRU gets two blanks to fill its 5 places.
        const int chars = CharCount(answer);
        if (chars < field.length) answer.append(static_cast<size_t>(field.length - chars), ' ');
    }
    if (key != kKeyEnter || !AnswerConfirms(setting, answer, dir)) {
        RedrawDirBar();
        return 0;
    }
    // Must come before the check, which would otherwise judge the branch by outdated records.
    ReadStaleDirectories(dir);
    int found = CheckPruneBranch(dir, force);
    if (found == 0) return 1;
    Beep();
    for (;;) {
        if (found == kPruneNotLogged) {
            ShowNotFullyLogged();
            RedrawDirBar();
            return 0;
        }
        const int choice = AskProtectedFiles(found, force);
        if (choice < 0) {
            RedrawDirBar();
            return 0;
        }
        // The branch is checked again under the new choice, and 0 is the only result that lets
        // Prune start.
        force = choice;
        found = CheckPruneBranch(dir, force);
        if (found == 0) return 1;
    }
}

KeyCode PruneBranch(TreePosition& pos) {
    SubdirInfo* const top = gTree.psiCurrent;
    if (!top) return 0;
    int force = kPruneForceNone;
    if (!ConfirmPrune(top, force)) return 0;
    DiskInfo* const disk = top->disk;
    ClearCommandArea();
    WritePromptText(gScreen.barRow1, 0, "PRUNING:");
    SetBusy(true);
    // The lists hold pointers to records that PruneNodes deletes, so they are emptied first. The
    // answer is kept until the run is over, when the frame is drawn again.
    const bool closedOther = DropListsOfBranch(top);

    PruneHooks hooks;
    hooks.showDirectory = [](const SubdirInfo* dir) {
        WriteTextUtf8(gScreen.barRow1, kPathColumn, ShortenPath(dir->FullPath(), kPathWidth),
                      gColours.normalColour);
    };
    hooks.report = [&pos, disk](const SubdirInfo*, ErrorCode rc) {
        // Directories may be gone since the tree was last drawn, so its lines are built anew
        // before the error is reported.
        BuildTreeLines();
        ResyncTreePosition(pos);
        DrawTreeLines(pos.top);
        ShowTreeBar(pos);
        ReportError(disk->driveLetter, rc);
        SetBusy(true);
    };
    hooks.cancelled = [] { return PollKey() == kKeyEsc; };
    const PruneOutcome out = PruneNodes(top, force, hooks);

    QueryVolume(disk);
    gTree.psiCurrent = top;
    // The 'd' hands the emptied branch root on to the Delete command. It is held back for a
    // drive's root, which Delete refuses, after a cancel, and when the last result was an error.
    const KeyCode result = !top->IsRoot() && out.lastResult == kNoError && !out.cancelled ? 'd' : 0;
    SetBusy(false);
    // Comes before RedrawOtherPane, so that a pane whose directory was pruned is shown at the
    // nearest ancestor left and not at the root.
    KeepPathsInTree(disk);
    // Drawn before the tree, so that the lines below are written over the fresh frame.
    if (closedOther) DrawMainFrame(false, true);
    BuildTreeLines();
    ResyncTreePosition(pos);
    DrawTreeLines(pos.top);
    RedrawOtherPane(disk);
    return result;
}
