/*
 * Runs the menu session. It builds the menu, sets the defaults and then reads the configuration,
 * and opens a full-screen backdrop in the configured colours. It shows the title screen before and
 * after the main loop, then closes the backdrop and puts the DOS cursor back.
 */
#include "app/interactive.h"

#include "app/main_loop.h"
#include "app/program_menu.h"
#include "app/program_state.h"
#include "app/title_screen.h"
#include "config/config_record.h"
#include "install/config_file.h"
#include "pc/pc.h"
#include "screen/window.h"

void run_interactive() {
  menu_build();
  set_default_config();
  // The position is saved before the screen is set up, so that the end of the run can restore it.
  start_cursor_column = cursor_column();
  start_cursor_row = cursor_row();
  load_config_at_startup();
  dos_ignore_break();
  VideoCursor screen{};  // only the mode and page it sets matter
  screen_init(screen);

  // The backdrop keeps the DOS screen in its saved background.
  Window backdrop;
  window_define(backdrop, OPEN_AT_ONCE, 0, 0, 24, 79,
                color_attr(live_config.main_background, live_config.main_text_color), BLANK_FRAME,
                color_attr(live_config.main_background, live_config.border_text_color));
  window_open(backdrop);
  show_title_screen();
  main_loop();
  show_title_screen();
  close_window(backdrop);

  cursor_set_position(start_cursor_row, start_cursor_column, 0);
  cursor_visible = 1;
  cursor_show(1);
}
