#pragma once
// The orders of file records. The settings record keeps Name to Unsorted as its "Sort
// Method"; the two compare orders are the list compare's own.

enum SortCriterion : int {
    kSortCriterionName = 0,
    kSortCriterionExtension = 1,
    kSortCriterionDateTime = 2,
    kSortCriterionSize = 3,
    kSortCriterionUnsorted = 4,
    kSortCriterionCompare = 5,         // the list compare
    kSortCriterionCompareNoDrive = 6,  // the list compare across drives
};
