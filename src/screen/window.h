// Windows: framed rectangles of the text screen that save the cells under
// them when they open and put them back when they close.
//
// A Window is a record owned by its caller (usually a local variable); the
// toolkit allocates its buffers from DOS memory in window_define and
// window_title and frees them in window_release. All drawing goes through
// toolkit_video, the retrace-synchronised direct-video writer.
#pragma once

#include <cstdint>

#include "pc/cp437.h"
#include "screen/direct_video.h"
#include "screen/toolkit_state.h"

// Opening effects (any other value draws nothing).
constexpr uint8_t OPEN_EXPLODING = 0;
constexpr uint8_t OPEN_UNROLLING = 1;
constexpr uint8_t OPEN_AT_ONCE = 2;

// Where the title goes (any other nonzero code: top left).
constexpr uint8_t TITLE_NONE = 0;
constexpr uint8_t TITLE_TOP_LEFT = 1;
constexpr uint8_t TITLE_TOP_CENTER = 2;
constexpr uint8_t TITLE_TOP_RIGHT = 3;
constexpr uint8_t TITLE_BOTTOM_CENTER = 5;
constexpr uint8_t TITLE_BOTTOM_RIGHT = 6;

constexpr uint8_t WINDOW_DEFINED = 1;  // defined, not shown
constexpr uint8_t WINDOW_OPEN = 2;
constexpr uint16_t WINDOW_MAGIC = 0x1234;

// Frame sets: top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
inline constexpr const char* DOUBLE_FRAME = "╔╗╚╝═║"_cp437;
inline constexpr const char* PULL_DOWN_FRAME = "╦╦╚╝═║"_cp437;  // hangs from the menu bar
inline constexpr const char* BLANK_FRAME = "      ";

struct Window {
  uint8_t state;  // WINDOW_DEFINED or WINDOW_OPEN
  uint8_t open_style;
  char* title;  // own copy; meaningful while title_position is not 0
  uint8_t title_position;
  int8_t top, left, bottom, right;  // frame lines, inclusive
  char frame_chars[7];
  uint16_t frame_attr;
  uint16_t text_attr;
  int8_t cursor_row, cursor_col;  // relative to the interior's top-left cell
  Cell* contents;    // H × W interior cells, H = bottom − top − 1, W = right − left − 1
  Cell* background;  // the (H + 2) × (W + 2) screen cells the window covers
  uint16_t magic;    // WINDOW_MAGIC while defined
};

// The interior's height H and width W.
inline int interior_height(const Window& window) { return window.bottom - window.top - 1; }
inline int interior_width(const Window& window) { return window.right - window.left - 1; }

// active_window, window_count and toolkit_video are in screen/toolkit_state.h.

// 0; −2 when memory runs out (then nothing stays allocated).
int16_t window_define(Window& window, uint8_t open_style, int8_t top, int8_t left, int8_t bottom,
                      int8_t right, uint16_t text_attr, const char* frame_chars,
                      uint16_t frame_attr);
Window* window_open(Window& window);
void window_close(Window& window);
void window_release(Window& window);
// Closes and releases it.
void close_window(Window& window);
// 0; −1 when the window is not defined; −2 when memory runs out.
int16_t window_title(Window& window, uint8_t position, const char* text);
void window_goto(Window* window, int row, int column);
// Null asks which window is active.
Window* window_activate(Window* window);
// cursor_row × 256 + cursor_col.
uint16_t window_get_cursor(const Window& window);
// 0; −1 without an active window.
int16_t window_refresh();
int16_t window_clear();

void draw_frame(int top, int left, int bottom, int right, const char* frame_chars,
                uint16_t attribute);
// 0; −2 without an active window; −1 when it has no title.
int16_t draw_title();
// int 10h function 06h (direction 0, up) or 07h (1, down); 0 lines blanks.
void bios_scroll(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t lines,
                 uint8_t direction, uint8_t attribute);
