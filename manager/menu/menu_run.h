#pragma once
// Running a menu item: its script, with the placeholders expanded for the highlighted file
// (or the current directory), becomes the shell script VPK_MENU.CMD in the configuration
// directory, which the command processor then runs.

#include <string>

#include "manager/menu/menu_file.h"

constexpr std::string_view kMenuBatchName = "VPK_MENU.CMD";

// The script's text: a first line that names the shell, each line expanded, and "exit".
std::string MenuBatchText(const MenuItem& item, int fileIndex);
// Writes VPK_MENU.CMD and runs it (screen saved and cleared, keyboard and clock released, no
// pause) in the file's directory, or psiCurrent's for -1. False when the file could not be
// written (nothing is run, nothing is shown).
bool RunMenuItem(const MenuItem& item, int fileIndex);
