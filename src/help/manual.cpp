/*
 * Shows a manual chapter in the shared page viewer. Its frame's help context is the manual
 * viewer's help page, and the cursor stays hidden while the locations in manual_request are shown
 * until Escape or the last page.
 */
#include "help/manual.h"

#include "help/help_files.h"
#include "help/help_locations.h"
#include "help/help_state.h"
#include "help/page_viewer.h"
#include "screen/screen_frame.h"

namespace {
const char* const MANUAL_TITLE =
    "► On-Line Users' Manual -- Use Home, End, PgUp, and PgDn to move around ◄"_cp437;
}  // namespace

void show_manual() {
  ScreenFrame frame;
  screen_frame_enter(frame, {HELP_MANUAL_VIEWER});
  cursor_visible = 0;
  cursor_show(0);
  Window window;
  viewer_define(window, MANUAL_TITLE);
  view_pages(window, manual_request, show_manual_page);
  viewer_close(window);
  screen_frame_leave(frame);
}
