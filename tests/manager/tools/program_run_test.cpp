// The editor setting, the directory window's Edit prompt and the Open handlers.

#include <unistd.h>

#include "manager/tools/program_run.h"
#include "manager/tools/run_command.h"
#include "screen/key_codes.h"
#include "tools_fixture.h"

namespace {

// Environment variables set for one test and put back after it.
class ScopedEnv {
  public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive a change to the environment. A null value unsets the variable, which is not
    // the same as setting it to "".
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty old_ means the variable did not exist before, so it is unset again; one that
    // existed with an empty value gets that empty value back.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    // Just the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

using ProgramRunTest = ToolsTest;

// The rows fix the order of choice: VISUAL, then EDITOR, then an installed "editor", then "vi". An
// empty VISUAL counts as unset, so the third row reaches "nano".
TEST_F(ProgramRunTest, EditorSettingMeansTheUsersEditor) {
    const std::string bin = drives.Root() + "/bin";
    struct Case {
        const char* setting;
        const char* visual;
        const char* editor;
        bool editorInstalled;
        const char* command;
    } cases[] = {
        {"E.EXE", "vis -w", "ed", false, "vis -w"},
        {"e.exe", nullptr, "nano -x", false, "nano -x"},
        {"", "", "nano", false, "nano"},
        {"E.EXE", nullptr, nullptr, true, "editor"},
        {"E.EXE", nullptr, nullptr, false, "vi"},
        {"vim -p", "vis", "nano", true, "vim -p"},  // any other setting as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The rows share one bin directory. Without this, the script from the fourth row would
        // still be found in the fifth, which expects "vi".
        std::filesystem::remove(bin + "/editor");
        if (c.editorInstalled) WriteScript(bin + "/editor", "");
        // With PATH cut down to the test's bin, an editor installed on the machine cannot change
        // the result.
        ScopedEnv path("PATH", bin.c_str());
        ScopedEnv visual("VISUAL", c.visual);
        ScopedEnv editor("EDITOR", c.editor);
        gProcess.editor = c.setting;
        EXPECT_EQ(EditorCommand(), c.command);
    }
}

TEST_F(ProgramRunTest, EditPromptTakesNamesInTheCurrentDirectory) {
    drives.MakeFile('C', "WORK/notes & more.txt");
    LogWork();
    gProcess.editor = QuoteForShell(recorder);
    struct Case {
        const char* typed;
        // The host path the editor must receive. DOS names are resolved from C:\WORK, while the
        // host path in the last row passes unchanged.
        std::string path;
    } cases[] = {
        {"notes & more.txt", drives.Host('C', "WORK/notes & more.txt")},
        {"..\\WORK\\new file", drives.Host('C', "WORK/new file")},
        {"C:\\other", drives.Host('C', "other")},
        {"/etc/hostname", "/etc/hostname"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(record);
        vt->PushText(c.typed);
        vt->PushKeyCode(kKeyEnter);
        EXPECT_EQ(EditFile(false), 1);
        // The recorder writes its directory as pwd -P prints it, hence Real(). Exactly two words
        // show that the spaces and the & in a name did not split the argument.
        EXPECT_EQ(Recorded(), (std::vector<std::string>{Real(drives.Host('C', "WORK")), c.path}))
            << c.typed;
    }
    EXPECT_EQ(vt->Text(22, 0, 10), "EDIT file:");
    std::filesystem::remove(record);
    vt->PushText("x");
    vt->PushKeyCode(kKeyEsc);
    EXPECT_EQ(EditFile(false), 0);
    EXPECT_TRUE(Recorded().empty());
}

// Handlers come only from the program-file search: one planted beside the file, in the
// current directory, is never run.
TEST_F(ProgramRunTest, OpenUsesOnlyHandlersOfTheProgramFileSearch) {
    drives.MakeFile('C', "WORK/NOTES.TXT");
    drives.MakeFile('C', "WORK/README");
    const std::string planted = drives.Host('C', "WORK/TXT.CMD");
    WriteScript(planted, "exec '" + recorder + "' planted \"$@\"\n");
    LogWork();
    const std::string previous = std::filesystem::current_path();
    // From here a search of the current directory would find the planted TXT.CMD.
    ASSERT_EQ(chdir(drives.Host('C', "WORK").c_str()), 0);
    EXPECT_EQ(OpenFile(IndexOf("NOTES.TXT"), false), 0);
    EXPECT_TRUE(Recorded().empty());

    // The handler is found by the file's extension without regard to case: Txt.Cmd serves
    // NOTES.TXT.
    WriteScript(config + "/Txt.Cmd", "exec '" + recorder + "' handler \"$@\"\n");
    EXPECT_EQ(OpenFile(IndexOf("README"), false), 0);  // no extension: nothing
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(OpenFile(IndexOf("NOTES.TXT"), false), 1);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{Real(drives.Host('C', "WORK")), "handler",
                                                    drives.Host('C', "WORK/NOTES.TXT")}));
    // The two earlier opens that found no handler did not suspend the terminal.
    EXPECT_EQ(vt->SuspendCount(), 1);
    ASSERT_EQ(chdir(previous.c_str()), 0);
}

}  // namespace
