/*
 * Shows the help window for the current location. It saves the cursor and window state, hides the
 * cursor, and opens a viewer titled with the keys that move around. It then pages through
 * help_context's locations, or shows an apology page when there are none. Finally it closes the
 * viewer and restores what it saved.
 */
#include "help/context_help.h"

#include "help/help_files.h"
#include "help/page_viewer.h"
#include "screen/screen_state.h"
#include "screen/window_output.h"

namespace {

const char* const HELP_TITLE =
    "► Context Sensitive Help -- Use Home, End, PgUp, and PgDn to move around ◄"_cp437;

void show_no_help_page(Window& window) {
  window_printf_attr(window, window.text_attr, "%s",
                     "\n\n\n\n     Sorry no context sensitive help has been defined for this "
                     "location.");
  window_printf_attr(window, window.text_attr, "%s",
                     "\n     Please make note of what help needs to be provided here and "
                     "notify us.");
  viewer_wait(window, help_context.help_location[0], 0, 1);
}

}  // namespace

void show_context_help() {
  CursorState cursor_state;
  WindowState window_state;
  cursor_state_save(cursor_state);
  window_state_save(window_state);
  cursor_visible = 0;
  cursor_show(0);
  Window window;
  viewer_define(window, HELP_TITLE);
  // A location count of zero or below takes the apology page.
  if (help_context.location_count <= 0)
    show_no_help_page(window);
  else
    view_pages(window, help_context, show_help_page);
  viewer_close(window);
  cursor_state_restore(cursor_state);
  window_state_restore(window_state);
}
