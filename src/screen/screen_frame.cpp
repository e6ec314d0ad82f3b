/*
 * Brackets a screen: enter saves the cursor, the window and the help context, then sets new help;
 * leave restores the window before the cursor.
 */
#include "screen/screen_frame.h"

void screen_frame_enter(ScreenFrame& frame, std::initializer_list<int16_t> help_locations) {
  cursor_state_save(frame.cursor);
  window_state_save(frame.windows);
  help_context_save(frame.help);
  help_context_set(help_locations);
}

void screen_frame_leave(const ScreenFrame& frame) {
  window_state_restore(frame.windows);
  cursor_state_restore(frame.cursor);
  help_context_restore(frame.help);
}
