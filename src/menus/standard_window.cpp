/*
 * Gives most windows one look, reading the colours from the live settings on every call, so a
 * change of colours shows in the next window opened.
 */
#include "menus/standard_window.h"

#include "config/config_record.h"
#include "help/key_wait.h"
#include "screen/window_output.h"

uint16_t standard_text_attr() {
  return color_attr(live_config.alternate_background, live_config.main_text_color);
}

uint16_t standard_frame_attr() {
  return color_attr(live_config.alternate_background, live_config.border_text_color);
}

void open_standard_window(Window& window, int8_t top, int8_t left, int8_t bottom, int8_t right,
                          uint8_t title_position, const char* title) {
  window_define(window, OPEN_AT_ONCE, top, left, bottom, right, standard_text_attr(), DOUBLE_FRAME,
                standard_frame_attr());
  window_title(window, title_position, title);
  window_open(window);
}

uint16_t prompt_for_key(const char* prompt) {
  window_printf("%s", prompt);
  // The cursor stays shown after the key; nothing here hides it again.
  cursor_visible = 1;
  cursor_show(1);
  return get_key();
}
