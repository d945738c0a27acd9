#pragma once
// The eXecute screen: a heading with the date, time, free memory and disk space, and a prompt
// where the user types command lines (with their history) that run one after another in the
// working directory until Esc.

// index: the entry of the current pane's list the screen is opened on, or -1 from the
// directory window (psiCurrent, an empty line). A file whose extension marks a program (EXE,
// COM, CMD, BAT, BTM) starts the line with its name. `separately` starts each command with
// "START ". Placeholders of the line are expanded for the file or directory. After each
// command "Press any key to continue..." keeps its output on the screen until a key. Returns
// the number of commands run.
int ExecuteCommand(int index, bool separately);
