// The program-wide variables. Each layer keeps its own in one record
// (screen/toolkit_state.h, config/config_record.h, help/help_state.h,
// disk/disk_state.h, install/config_file.h, and AppState here), and the code
// uses each by its own name, a reference into its record; so a reset of
// the records is a reset of every variable.
#pragma once

#include <cstdint>

#include "menus/menu.h"

struct AppState {
  MenuTable menu_table{};
  CommandCode menu_position = 0;  // where the menu opens next
  int16_t quit = 0;
  // Where the hardware cursor stood when the run began; it goes back there.
  uint8_t start_cursor_row = 0;
  uint8_t start_cursor_column = 0;
  // The buffer the cluster map reads the FAT into, while the main loop runs.
  uint8_t* fat_buffer = nullptr;
  bool operator==(const AppState&) const = default;
};

extern AppState app_state;

inline MenuTable& menu_table = app_state.menu_table;
inline CommandCode& menu_position = app_state.menu_position;
inline int16_t& quit = app_state.quit;
inline uint8_t& start_cursor_row = app_state.start_cursor_row;
inline uint8_t& start_cursor_column = app_state.start_cursor_column;
inline uint8_t*& fat_buffer = app_state.fat_buffer;

// Every layer's record back to what it is when the program is loaded, so
// that a test can start the program afresh on a new machine.
void reset_program_state();
