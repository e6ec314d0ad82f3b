/*
 * Runs the paged viewer that context help and the manual share. viewer_define sets up a
 * full-screen window. view_pages writes each location's page through the given writer, then
 * viewer_wait adds the status line, opens the window and reads a key, which next_page turns into
 * the next page index. Calls go define, view, close.
 */
#include "help/page_viewer.h"

#include <algorithm>

#include "config/config_record.h"
#include "help/help_file_format.h"
#include "help/key_wait.h"
#include "pc/keys.h"
#include "screen/direct_video.h"
#include "screen/dos_memory.h"
#include "screen/window_output.h"

namespace {

constexpr int STATUS_ROW = PAGE_LINES_MAX;  // the bottom inner row, below the page
constexpr int STATUS_COLUMN = 2;
// Enough line feeds to scroll every row of the content out.
constexpr int CLEAR_LINE_FEEDS = 24;

// The page after `page` for `key`; `page_count` when the viewer closes.
int next_page(uint16_t key, int page, int page_count) {
  switch (key) {
    case key::HOME: return 0;
    case key::END: return page_count - 1;
    // PgUp and PgDn wrap around. With 3 pages, PgDn from page 2 gives 0 and PgUp from page 0 gives
    // 2.
    case key::PGUP: return page > 0 ? page - 1 : page_count - 1;
    case key::PGDN: return page + 1 < page_count ? page + 1 : 0;
    case key::ESCAPE: return page_count;
    // Any other key moves on, and past the last page this equals page_count, which ends the loop.
    default: return page + 1;
  }
}

void set_cursor_visible(int16_t visible) {
  cursor_visible = visible;
  cursor_show(visible);
}

}  // namespace

void viewer_define(Window& window, const char* title) {
  window_define(window, OPEN_EXPLODING, 0, 0, 24, 79,
                color_attr(live_config.alternate_background, live_config.secondary_text_color),
                DOUBLE_FRAME,
                color_attr(live_config.alternate_background, live_config.border_text_color));
  window_title(window, TITLE_TOP_LEFT, title);
}

uint16_t viewer_wait(Window& window, int16_t location, int page, int page_count) {
  window_goto(&window, STATUS_ROW, STATUS_COLUMN);
  window_printf_attr(window, window.text_attr,
                     "Free system memory %dk.  Location %d page %d of %d.  Press any key.",
                     int(free_memory_kb()), location, page + 1, page_count);
  window_open(window);
  window_refresh();
  cursor_underline();
  set_cursor_visible(1);
  const uint16_t key = get_key();
  set_cursor_visible(0);
  return key;
}

void view_pages(Window& window, const HelpContext& pages, PageWriter write_page) {
  // Counts above HELP_LOCATIONS_MAX are cut to it. A count of zero or less shows no page and
  // returns at once.
  const int page_count = std::min<int>(pages.location_count, HELP_LOCATIONS_MAX);
  for (int page = 0; page < page_count;) {
    const int16_t location = pages.help_location[page];
    window_goto(&window, 0, 0);
    write_page(location, window);
    page = next_page(viewer_wait(window, location, page, page_count), page, page_count);
    // Scrolls the old page out before the next one is written from row 0. This is skipped when the
    // viewer is leaving.
    if (page < page_count)
      for (int i = 0; i < CLEAR_LINE_FEEDS; ++i) window_buffer_putc(window, window.text_attr, '\n');
  }
}

void viewer_close(Window& window) {
  set_cursor_visible(0);
  close_window(window);
}
