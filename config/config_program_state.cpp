/*
 * Runs the shared layer's reset first and the configuration pages' own reset after it.
 */
#include "config/config_program_state.h"

#include "config/config_pages.h"
#include "screen/shared_state.h"

void ResetConfigProgramState() {
    ResetSharedProgramState();
    ResetConfigState();
}
