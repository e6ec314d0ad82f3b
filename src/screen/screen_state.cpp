#include "screen/screen_state.h"

#include "screen/direct_video.h"

void cursor_state_save(CursorState& state) {
  state.visible = cursor_visible;
  state.start_line = cursor_start_line;
  state.end_line = cursor_end_line;
}

void cursor_state_restore(const CursorState& state) {
  cursor_visible = state.visible;
  cursor_start_line = state.start_line;
  cursor_end_line = state.end_line;
  // Only the kind of cursor comes back: its scan lines are chosen afresh for
  // the current mode, which may have changed since the save.
  if (state.start_line + 1 < state.end_line)
    cursor_block();
  else
    cursor_underline();
  cursor_visible = state.visible != 0 ? 1 : 0;
  cursor_show(cursor_visible);
}

void window_state_save(WindowState& state) {
  state = {};
  state.screen_column = cursor_column();
  state.screen_row = cursor_row();
  state.window = window_activate(nullptr);
  if (state.window) {
    state.cursor = window_get_cursor(*state.window);
    state.column = state.cursor & 0xFF;
    state.row = state.cursor >> 8;
  }
}

void window_state_restore(const WindowState& state) {
  if (state.window) {
    window_goto(state.window, state.row, state.column);
    window_activate(state.window);
  } else {
    cursor_set_position(state.screen_row, state.screen_column, 0);
  }
}
