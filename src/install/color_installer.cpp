/*
 * Edits the six colour settings of pending_config in a full-screen table. install_colors prints
 * the table once, then loops edit_row over the six rows. Each row is a numeric line edit whose
 * ending key picks the next row, the sample window or the exit. A typed value is stored only
 * within the background range (0-7) or the foreground range (0-15). The table's samples use
 * live_config, while show_color_sample draws pending_config.
 */
#include "install/color_installer.h"

#include <cstdio>
#include <cstdlib>

#include "config/config_record.h"
#include "help/help_locations.h"
#include "help/key_wait.h"
#include "menus/line_editor.h"
#include "menus/standard_window.h"
#include "pc/keys.h"
#include "screen/screen_frame.h"
#include "screen/window_output.h"

namespace {

// The table's first six lines are settings; the other ten carry the directions.
constexpr int COLOR_ROWS = 6;
// Window row of the first table line. The heading ends on row 0 with its own line feed, the column
// titles go on row 2 and the rule on row 3, so the first "\n" lands on row 4.
constexpr int FIRST_TABLE_ROW = 4;
// The six-column marker "►    ◄" starts here and spans columns 39-44, framing the value in columns
// 41-42.
constexpr int MARKER_COLUMN = 39;
constexpr uint8_t LAST_BACKGROUND = 7;
constexpr uint8_t LAST_FOREGROUND = 15;

// The setting's byte within a ConfigRecord, and whether it is a background, which picks the
// allowed range.
struct ColorSetting {
  uint8_t ConfigRecord::*field;
  bool background;
};

// Row by row in the same order as FUNCTION_NAMES.
const ColorSetting COLOR_SETTINGS[COLOR_ROWS] = {
    {&ConfigRecord::border_text_color, false},   {&ConfigRecord::main_background, true},
    {&ConfigRecord::secondary_background, true}, {&ConfigRecord::alternate_background, true},
    {&ConfigRecord::main_text_color, false},     {&ConfigRecord::secondary_text_color, false}};

const char* const FUNCTION_NAMES[COLOR_ROWS] = {
    "Window border text color",   "Main background color", "Secondary background color",
    "Alternate background color", "Main text color",       "Secondary text color"};
// Indexed by PC colour number, 0 to 15.
const char* const COLOR_NAMES[16] = {"Black",     "Blue",          "Green",       "Cyan",
                                     "Red",       "Magenta",       "Brown",       "Light Gray",
                                     "Dark Gray", "Light Blue",    "Light Green", "Light Cyan",
                                     "Light Red", "Light Magenta", "Yellow",      "White"};
// Left of the colour table, below the six settings.
const char* const DIRECTIONS[16] = {"",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "  Directions:  Highlight color to change by",
                                    "               using the up and down cursor",
                                    "               keys to position the  ►    ◄"_cp437};

// One line of the table, 72 characters: a setting and its value (columns
// 41-42) or the directions, then a colour number and its name.
void print_table_line(int i) {
  // Both branches pad to column 52: 2 + 39 + 2 + 9 for a setting, 52 for a directions line. This
  // keeps the colour column aligned.
  if (i < COLOR_ROWS)
    window_printf("\n  %-39s%-2d         ", FUNCTION_NAMES[i],
                  pending_config.*COLOR_SETTINGS[i].field);
  else
    window_printf("\n%-52s", DIRECTIONS[i]);
  // i is both the table line and the colour number it lists.
  window_printf("%2d  %-16s", i, COLOR_NAMES[i]);
}

void print_table() {
  window_printf("  Defined colors are (use F1 for more info):\n");
  window_printf("\n  Function of color                    Color         Color table");
  window_printf(
      "%s", "\n  ═════════════════════════════════    ══════        ═════════════════════"_cp437);
  for (int i = 0; i < 16; ++i) {
    print_table_line(i);
    // Samples in the colours in force, not in those being edited.
    window_printf_color(color_attr(live_config.alternate_background, uint8_t(i)), "**");
  }
  // These lines finish the directions below the sixteen colour lines.
  window_printf("\n               over the desired color.  When       (Background range is 0-7)");
  window_printf("\n               done press ");
  window_printf_color(color_attr(live_config.secondary_background, live_config.main_text_color),
                      "Ctrl+D");
  window_printf(" to display        (Foreground range is 0-15)");
  window_printf("\n               the colors in a sample window.      Press Escape to exit.");
}

// Edits the value of one row; returns the key that ended the edit.
uint16_t edit_row(Window& window, int row) {
  const ColorSetting& setting = COLOR_SETTINGS[row];
  uint8_t& value = pending_config.*setting.field;
  window_goto(&window, FIRST_TABLE_ROW + row, MARKER_COLUMN);
  window_printf("%s", "►    ◄"_cp437);
  window_goto(&window, FIRST_TABLE_ROW + row, COLOR_VALUE_COLUMN);
  char text[8];  // room for any byte value, also one loaded out of range
  std::snprintf(text, sizeof text, "%d", value);
  const uint16_t ending =
      edit_line(text, "0123456789", setting.background ? 1 : 2, 1, key::UP, key::DOWN, key::CTRL_D);
  // Only digits can be typed, so typed is never negative, and an emptied field reads as 0. A
  // foreground of 16 or a background of 8 is over the range, so it beeps and keeps the old value.
  const long typed = std::strtol(text, nullptr, 10);
  if (typed <= (setting.background ? LAST_BACKGROUND : LAST_FOREGROUND))
    value = uint8_t(typed);
  else
    beep();
  // Overwrites the marker's six columns with the stored value. The marker leaves the row, and a
  // refused entry shows the old value again.
  window_goto(&window, FIRST_TABLE_ROW + row, MARKER_COLUMN);
  window_printf("  %-2d  ", value);
  window_goto(&window, FIRST_TABLE_ROW + row, COLOR_VALUE_COLUMN);
  return ending;
}

}  // namespace

void install_colors() {
  ScreenFrame frame;
  screen_frame_enter(frame, {HELP_COLORS, HELP_COLORS_KEYS});
  Window window;
  open_standard_window(window, 0, 0, 24, 79, TITLE_TOP_CENTER, "► Install Colors ◄"_cp437);
  print_table();
  int row = 0;
  // Ctrl+D and any key not handled below edit the same row again. Only Escape leaves.
  for (;;) {
    const uint16_t ending = edit_row(window, row);
    if (ending == key::ESCAPE) break;
    if (ending == key::CTRL_D)
      show_color_sample();
    else if (ending == key::UP)
      row = (row + COLOR_ROWS - 1) % COLOR_ROWS;
    else if (ending == key::ENTER || ending == key::DOWN)
      row = (row + 1) % COLOR_ROWS;
  }
  close_window(window);
  screen_frame_leave(frame);
}

void show_color_sample() {
  ScreenFrame frame;
  screen_frame_enter(frame, {HELP_COLOR_SAMPLE});
  // Shows the values being edited, not those in force.
  const ConfigRecord& c = pending_config;
  const uint16_t heading = color_attr(c.secondary_background, c.main_text_color);
  Window window;
  // Covers the lower half of the screen, rows 12 to 24, over the table.
  window_define(window, OPEN_AT_ONCE, 12, 0, 24, 79, heading, DOUBLE_FRAME,
                color_attr(c.secondary_background, c.border_text_color));
  window_title(window, TITLE_TOP_LEFT, "► Installed Colors Will Look Like This ◄"_cp437);
  window_printf_attr(window, heading, "\n Main Vantrel colors:");
  window_printf_attr(window, heading, "%s", "\n ════════════════════"_cp437);
  // Each of the two text colours on each of the three backgrounds.
  const struct {
    const char* text;
    uint8_t foreground, background;
  } samples[] = {{"\n This is the main text color on the main background color", c.main_text_color,
                  c.main_background},
                 {"\n This is the main text color on the secondary background color",
                  c.main_text_color, c.secondary_background},
                 {"\n This is the main text color on the alternate background color",
                  c.main_text_color, c.alternate_background},
                 {"\n This is the secondary text color on the main background color",
                  c.secondary_text_color, c.main_background},
                 {"\n This is the secondary text color on the secondary background color",
                  c.secondary_text_color, c.secondary_background},
                 {"\n This is the secondary text color on the alternate background color",
                  c.secondary_text_color, c.alternate_background}};
  for (const auto& s : samples)
    window_printf_attr(window, color_attr(s.background, s.foreground), "%s", s.text);
  window_open(window);
  cursor_underline();
  cursor_visible = 1;
  cursor_show(1);
  window_printf("\n\n Press any key to continue.");
  get_key();
  close_window(window);
  screen_frame_leave(frame);
}
