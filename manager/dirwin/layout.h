#pragma once
// The rows of the main screen for each line count: the tree above, the small file window
// below it, the statistics panel at the right and the three command rows at the bottom.

struct ScreenLayout {
    int lines = 25;
    int smallWindowTop = 17;   // T: first row of the small file window
    int smallWindowLast = 20;  // its last row
    int smallWindowRows = 4;
    int treeRows = 14;          // tree rows 2 .. T - 2
    int lastHighlightRow = 13;  // highest tree row index, T - 4
    int dividerRow() const { return smallWindowTop - 1; }
    int bottomFrameRow() const { return lines - 4; }
};

constexpr int kFirstTreeRow = 2;         // screen row of tree row 0
constexpr int kStatsPanelLastRow = 20;   // the panel and the left frame rows 2-20
constexpr int kTreeTextWidth = 57;       // columns 1-57
constexpr int kSplitTreeTextWidth = 38;  // columns 1-38 and 41-78
constexpr int kSplitPaneColumn = 40;     // pane 1 starts here
constexpr int kTreeDepth = 14;           // levels drawn with connectors
constexpr int kSplitTreeDepth = 6;

// The layout of a line count of kScreenLineChoices; another count gets the nearest smaller
// one's layout (25 for anything below 34).
ScreenLayout LayoutForLines(int lines);
