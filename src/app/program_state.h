// All program-wide variables back to what they are when the program is
// loaded, so that a test can start the program afresh on a new machine.
#pragma once

void reset_program_state();
