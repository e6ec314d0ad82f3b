/*
 * Runs a two-level menu: a framed bar of entries centred at the top, a pull-down under the
 * highlighted entry, and a one-line help window at the bottom. MenuView carries the table,
 * colours, windows and highlighted entry and item. menu_run builds it from a start code, opens the
 * windows through open_menu and feeds each key from get_key_upper to menu_key until that reports a
 * choice or an exit. Row 0 of every table array is the bar and row entry + 1 is that entry's
 * pull-down. Each key redraws the bar and the help line.
 */
#include "menus/menu.h"

#include <algorithm>

#include "config/config_record.h"
#include "help/key_wait.h"
#include "pc/keys.h"
#include "screen/screen_state.h"
#include "screen/window_output.h"

namespace {

constexpr int BAR_ENTRY_COLUMN = 4;  // inner column of the first bar entry
constexpr int BAR_ENTRY_SPACING = 10;
constexpr int HELP_TOP = 22, HELP_BOTTOM = 24;
const char* const HELP_TITLE = "► Help for selected menu item ◄"_cp437;

// The menu while it runs: its windows, colours and the highlighted entry
// and item (item −1 while no pull-down is open).
struct MenuView {
  const MenuTable& table;
  uint16_t text_attr, highlight_attr, frame_attr;
  int bar_left;
  Window bar, pull_down, help;
  int entry;
  int item;
};

int row_count(const MenuView& view, int row) { return view.table.item_count[row]; }

void write_bar(MenuView& view) {
  window_activate(&view.bar);
  window_goto(&view.bar, 0, BAR_ENTRY_COLUMN);
  for (int i = 0; i < row_count(view, 0); ++i) {
    const char* text = view.table.item_text[0][i];
    if (i == view.entry) {
      window_printf_color(view.highlight_attr, "%s", text);
      window_printf(" ");
    } else {
      window_printf("%s ", text);
    }
  }
}

void write_items(MenuView& view) {
  const int row = view.entry + 1;
  window_activate(&view.pull_down);
  for (int i = 0; i < row_count(view, row); ++i) {
    window_goto(&view.pull_down, i, 0);
    const char* text = view.table.item_text[row][i];
    if (i == view.item) {
      window_printf(" ");
      window_printf_color(view.highlight_attr, "%s", text);
    } else {
      window_printf(" %s", text);
    }
  }
}

// Opens the pull-down of the highlighted entry with `item` highlighted.
void open_pull_down(MenuView& view, int item) {
  const int row = view.entry + 1;
  // The pull-down is placed by the bar's item width: with bar_left 13, entry 2 and item_width[0]
  // 9, left is 13 + 3 + 2 × 10 = 36, and four items give rows 2 to 7.
  const int left = view.bar_left + 3 + view.entry * (view.table.item_width[0] + 1);
  view.item = item;
  window_define(view.pull_down, OPEN_AT_ONCE, 2, int8_t(left), int8_t(row_count(view, row) + 3),
                int8_t(left + view.table.item_width[row] + 3), view.text_attr, PULL_DOWN_FRAME,
                view.frame_attr);
  window_open(view.pull_down);
  write_items(view);
}

void close_pull_down(MenuView& view) { close_window(view.pull_down); }

void write_help_line(MenuView& view) {
  const char* help = view.item >= 0 ? view.table.item_help[view.entry + 1][view.item]
                                    : view.table.item_help[0][view.entry];
  window_activate(&view.help);
  window_goto(&view.help, 0, 0);
  // The line feed scrolls the previous line out of the one-line window.
  window_printf("\n %s", help);
}

void open_menu(MenuView& view) {
  // Ten columns per entry plus three, capped at the screen's 80: five entries give width 53 and
  // bar_left 13, so columns 13 to 65.
  const int width = std::min(BAR_ENTRY_SPACING * row_count(view, 0) + 3, 80);
  view.bar_left = (80 - width) / 2;
  window_define(view.bar, OPEN_AT_ONCE, 0, int8_t(view.bar_left), 2,
                int8_t(view.bar_left + width - 1), view.text_attr, DOUBLE_FRAME, view.frame_attr);
  window_title(view.bar, TITLE_TOP_CENTER, view.table.title);
  window_open(view.bar);
  write_bar(view);
  if (view.item >= 0) open_pull_down(view, view.item);
  window_define(view.help, OPEN_AT_ONCE, HELP_TOP, 0, HELP_BOTTOM, 79, view.text_attr, DOUBLE_FRAME,
                view.frame_attr);
  window_title(view.help, TITLE_TOP_CENTER, HELP_TITLE);
  window_open(view.help);
  write_help_line(view);
}

// A hot key is the first character of an entry or item; the index of the
// first match in `row`, or −1.
int find_hot_key(const MenuView& view, int row, uint16_t key) {
  // Only the first character counts and the first match wins, so a second entry starting with the
  // same character cannot be reached by hot key.
  if (key > 0xFF) return -1;
  for (int i = 0; i < row_count(view, row); ++i)
    if (uint8_t(view.table.item_text[row][i][0]) == key) return i;
  return -1;
}

// Both wrap around: with 4 items, the previous of 0 is 3 and the next of 3 is 0.
int wrap_previous(int index, int count) { return index > 0 ? index - 1 : count - 1; }
int wrap_next(int index, int count) { return index + 1 < count ? index + 1 : 0; }

// Acts on one key; true when an item has been chosen or the menu left.
bool menu_key(MenuView& view, uint16_t key) {
  bool finished = false;
  const bool open = view.item >= 0;
  // Escape on the bar becomes the table's escape key, so the table decides whether it ends the
  // menu, opens an entry as a hot key, or acts as whatever other key it is.
  if (!open && key == key::ESCAPE) key = uint8_t(view.table.escape_key);
  if (!open) {
    const int entry = find_hot_key(view, 0, key);
    if (entry >= 0) {
      view.entry = entry;
      // A hot key on the bar is turned into Down, which opens that entry's pull-down at its first
      // item.
      key = key::DOWN;
    }
  } else {
    const int item = find_hot_key(view, view.entry + 1, key);
    if (item >= 0) {
      view.item = item;
      finished = true;
      // A hot key in a pull-down chooses at once: the Enter case then closes the pull-down with
      // the item still set.
      key = key::ENTER;
    }
  }
  if (key == key::SPACE) key = open ? key::DOWN : key::RIGHT;

  const int entries = row_count(view, 0);
  const int items = row_count(view, view.entry + 1);
  switch (key) {
    case key::ENTER:
      if (open) {
        close_pull_down(view);
        finished = true;
      } else {
        // Enter on the bar only opens; finishing with item still set, which menu_run turns into a
        // command, happens only from a pull-down.
        open_pull_down(view, 0);
      }
      break;
    case key::DOWN:
      if (open) {
        view.item = wrap_next(view.item, items);
        write_items(view);
      } else {
        open_pull_down(view, 0);
      }
      break;
    case key::ESCAPE:
      if (open) {
        close_pull_down(view);
        view.item = -1;
      } else {
        // Escape on the bar finishes with item −1, which menu_run returns as 0.
        finished = true;
      }
      break;
    case key::HOME:
      if (open) {
        close_pull_down(view);
        view.item = -1;
      }
      view.entry = 0;
      break;
    case key::UP:
      if (open) {
        view.item = wrap_previous(view.item, items);
        write_items(view);
      } else {
        beep();
      }
      break;
    case key::LEFT: view.entry = wrap_previous(view.entry, entries); break;
    case key::RIGHT: view.entry = wrap_next(view.entry, entries); break;
    default: beep(); break;
  }
  write_bar(view);
  // Moving sideways carries an open pull-down along to the new entry.
  if ((key == key::LEFT || key == key::RIGHT) && open) {
    close_pull_down(view);
    open_pull_down(view, 0);
  }
  write_help_line(view);
  return finished;
}

}  // namespace

CommandCode menu_run(MenuTable& table, int16_t start) {
  CursorState cursor_state;
  HelpContext saved_help;
  cursor_state_save(cursor_state);
  help_context_save(saved_help);
  help_context_set(table.help);
  cursor_visible = 0;
  cursor_show(0);

  MenuView view{table,
                color_attr(live_config.alternate_background, live_config.main_text_color),
                color_attr(live_config.secondary_background, live_config.main_text_color),
                color_attr(live_config.alternate_background, live_config.border_text_color),
                0,
                {},
                {},
                {},
                0,
                -1};
  // A start that names no entry or item of the table falls back on the
  // nearest one rather than reach past the table.
  view.entry = std::clamp(start / 100 - 1, 0, row_count(view, 0) - 1);
  // Example: start 203 gives entry 1 and item 2, the second entry's pull-down open on its third
  // item; start 100 gives item −1, the bar alone.
  view.item = std::clamp(start % 100 - 1, -1, row_count(view, view.entry + 1) - 1);
  open_menu(view);
  while (!menu_key(view, get_key_upper())) {
  }

  // Each finishing path in menu_key has already closed the pull-down or never opened one.
  close_window(view.help);
  close_window(view.bar);
  cursor_state_restore(cursor_state);
  help_context_restore(saved_help);
  // Entry 1 with item 2 returns 203, the same coding menu_run takes as its start; item −1 returns
  // 0.
  return view.item >= 0 ? CommandCode((view.entry + 1) * 100 + view.item + 1) : 0;
}
