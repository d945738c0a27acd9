/*
 * Returns the program to its starting state by calling each part's own reset in turn.
 */
#include "compare/compare_program_state.h"

#include "compare/colour_setup.h"
#include "compare/compare_display.h"
#include "compare/compare_session.h"
#include "screen/shared_state.h"

void ResetCompareProgramState() {
    ResetSharedProgramState();
    ResetCompareState();
    ResetDisplayState();
    ResetQdxColours();
}
