#pragma once
// Programs run on files: the editor, the external viewer, the Open handlers chosen by a
// file's extension, and the directory window's Edit prompt.

#include <string>
#include <string_view>

#include "core/model.h"

// The editor setting as a command: the default "E.EXE" (or an empty setting) means the user's
// editor ($VISUAL, else $EDITOR, else `editor` when it is installed, else vi); any other
// setting is used as written.
std::string EditorCommand();
// The external viewer; "" means the built-in viewer.
std::string ViewerCommand();

// Runs `program` (nothing: the file alone) with the record's quoted host path appended,
// saving, clearing and showing the cursor as `save` says, with the keyboard and clock
// released, in the file's directory. Returns the command processor's result.
int RunProgramOnFile(bool save, std::string_view program, const FileEntry& entry);
// The same for the entry of the current pane's list at `index` (-1 when there is none).
int RunProgramOnFile(bool save, std::string_view program, int index);

// The file window's Edit: the editor on the record, in a session of its own ("START /WIN /C ")
// when `separately`.
int EditEntry(const FileEntry& entry, bool separately);
// The external viewer on the record; false (nothing run) when none is set.
bool ViewWithExternalViewer(const FileEntry& entry);
// The same for a file's drive-form path (the viewer's v and Alt+V, an extracted member), run in
// the file's directory.
void RunViewerProgram(const std::string& path);

// The directory window's Edit: asks "EDIT file:" and runs the editor on the name typed (a
// name without a path is taken in psiCurrent's directory). 1 when it ran, 0 when left
// without Enter.
int EditFile(bool separately);

// Open: the handler EXT.CMD for the name's last extension, found by the program-file search
// (never in the current directory), run as a shell script with the file's quoted host path
// as its argument. 1 when a handler ran; 0 for a name without extension or without handler.
int OpenFile(const FileEntry& entry, bool separately);
int OpenFile(int index, bool separately);

// The handler file of an extension ("" when there is none).
std::string FindOpenHandler(std::string_view extension);
