#pragma once
// Asking before the program ends.

// True when the program may end: at once when "Confirm Quit" is off; otherwise after "Y" or
// "Q" to the question on the bottom rows, which are restored afterwards.
bool ConfirmQuit();
