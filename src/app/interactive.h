// The interactive run: everything between the start-up checks and the end.
#pragma once

// The cursor goes back where it stood when the run began
// (start_cursor_row and start_cursor_column, app/program_state.h).
void run_interactive();
