#pragma once
// The seven help pages of qdx (F1 in the compare display).

constexpr int kHelpPageCount = 7;

// Draws one page full-screen.
void DrawHelpPage(int page);
// The help loop; returns when the user presses Esc.
void ShowHelpPages();
