// Saving and restoring the cursor and the active window around a dialog.
// The records are the caller's; the pairs nest freely.
#pragma once

#include <cstdint>

#include "screen/window.h"

struct CursorState {
  int16_t visible;
  int16_t start_line;
  int16_t end_line;
};

struct WindowState {
  Window* window;   // the active window when saved, or null
  uint16_t cursor;  // its cursor, row × 256 + column
  uint16_t column;
  uint16_t row;
  uint8_t screen_column;  // the hardware cursor on page 0
  uint8_t screen_row;
};

void cursor_state_save(CursorState& state);
void cursor_state_restore(const CursorState& state);
void window_state_save(WindowState& state);
void window_state_restore(const WindowState& state);
