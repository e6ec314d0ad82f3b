/*
 * Plays the title screen. A small framed box is opened and closed at each step along row 22 and
 * then up column 41. When the box reaches row 10, the full-screen title window, filled with the
 * logo bands and two lines of text, opens. The screen waits for one key, then closes the window
 * and restores the screen through the ScreenFrame it entered first.
 */
#include "app/title_screen.h"

#include "config/config_record.h"
#include "help/help_locations.h"
#include "help/key_wait.h"
#include "menus/standard_window.h"
#include "screen/screen_frame.h"
#include "screen/window_output.h"

namespace {

// The logo, in two bands of full blocks: the name across inside columns 9-69
// (eight rows), the version across columns 24-54 (seven rows).
const char* const NAME_BAND[8] = {
    "         ██   ██    ███    ██   ██  ███████  ██████   ███████  ██"_cp437,
    "         ██   ██   ██ ██   ███  ██  ███████  ██   ██  ██       ██"_cp437,
    "         ██   ██  ██   ██  ████ ██    ███    ██   ██  ██       ██"_cp437,
    "         ██   ██  ██   ██  ██ ████    ███    ██████   ██████   ██"_cp437,
    "          ██ ██   ███████  ██  ███    ███    ██ ██    ██       ██"_cp437,
    "          ██ ██   ██   ██  ██   ██    ███    ██  ██   ██       ██"_cp437,
    "           ███    ██   ██  ██   ██    ███    ██   ██  ██       ██"_cp437,
    "            █     ██   ██  ██   ██    ███    ██   ██  ███████  ███████"_cp437};
const char* const VERSION_BAND[7] = {
    "                        ██   ██    ███            ███"_cp437,
    "                        ██   ██   ████           ████"_cp437,
    "                        ██   ██  ██ ██          ██ ██"_cp437,
    "                         ██ ██      ██             ██"_cp437,
    "                         ██ ██      ██             ██"_cp437,
    "                          ███       ██     ██      ██"_cp437,
    "                           █     ███████   ██   ███████"_cp437};

// The box runs along row 22 from column 0 to this column, 41 steps. It then rises at RISE_COLUMN
// from row 22 to row 10, 13 steps.
constexpr int RUN_LAST_COLUMN = 40;
constexpr int RISE_COLUMN = 41;

// A framed box three rows by four columns (top to top + 2, left to left + 3), opened at once.
void box_at(int8_t top, int8_t left, uint16_t text, uint16_t frame, Window& box) {
  window_define(box, OPEN_AT_ONCE, top, left, int8_t(top + 2), int8_t(left + 3), text, DOUBLE_FRAME,
                frame);
  window_open(box);
}

void remove_box(Window& box) { close_window(box); }

// The logo bands use attribute a and the tagline uses b; the fifteen band lines fill inside rows 0
// to 14.
void write_title_text(Window& title, uint16_t a, uint16_t b) {
  for (const char* line : NAME_BAND) window_printf_attr(title, a, "%s\n", line);
  for (const char* line : VERSION_BAND) window_printf_attr(title, a, "%s\n", line);
  window_printf_attr(title, a, "\n");  // inside row 15 stays blank
  window_printf_attr(title, b,
                     " Custom Diskette Duplicator -- Fast, Save, Mutiple Copies, and Easy to Use.");
  // The key line goes to inside row 22, so the rows between the tagline and it stay blank.
  window_goto(&title, 22, 0);
  window_printf_attr(title, a,
                     "   Press function key F1 for help at any time.  Press any key to continue.");
}

}  // namespace

void show_title_screen() {
  ScreenFrame frame;
  // While the frame is entered, the title screen's help location is the one F1 reaches.
  screen_frame_enter(frame, {HELP_TITLE_SCREEN});
  cursor_visible = 0;
  cursor_show(0);
  const uint16_t a = standard_text_attr();
  // For example, alternate background 1 with secondary text 3 gives 1 × 16 + 3 = 19.
  const uint16_t b = color_attr(live_config.alternate_background, live_config.secondary_text_color);
  const uint16_t frame_attr = standard_frame_attr();

  for (int8_t c = 0; c <= RUN_LAST_COLUMN; ++c) {
    Window box;
    box_at(22, c, a, frame_attr, box);
    remove_box(box);
  }
  Window title;
  // The title is defined and filled while the last box still stands, and it is opened only after
  // that box is closed.
  for (int8_t r = 22; r >= 10; --r) {
    Window box;
    box_at(r, RISE_COLUMN, a, frame_attr, box);
    if (r == 10) {
      window_define(title, OPEN_EXPLODING, 0, 0, 24, 79, a, DOUBLE_FRAME, frame_attr);
      write_title_text(title, a, b);
    }
    remove_box(box);
  }
  window_open(title);
  cursor_visible = 1;
  cursor_show(1);
  // Keys pressed during the animation are discarded, so only a fresh key ends the screen.
  flush_keys();
  get_key();
  close_window(title);
  screen_frame_leave(frame);
}
