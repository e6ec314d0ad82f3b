// The interactive run: everything between the start-up checks and the end.
#pragma once

#include <cstdint>

// Where the hardware cursor stood when the run began; it goes back there.
extern uint8_t start_cursor_row;
extern uint8_t start_cursor_column;

void run_interactive();

void reset_interactive_state();
