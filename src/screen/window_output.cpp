#include "screen/window_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>

#include "pc/pc.h"

namespace {

constexpr uint8_t NUL = 0x00, BACKSPACE = 0x08, TAB = 0x09, NEWLINE = 0x0A;
constexpr int TAB_BLANKS = 8;

Cell blank_cell(uint16_t attribute) { return Cell((attribute & 0xFF) << 8 | ' '); }

// How a character moves the cursor: back (backspace), to the next row
// (newline), or on past the cell it has just been written into.
enum class Step { BACK, NEW_LINE, ON };

Step step_of(uint8_t character) {
  if (character == BACKSPACE) return Step::BACK;
  if (character == NEWLINE) return Step::NEW_LINE;
  return Step::ON;
}

// Moves a window cursor (row, col) by `step`. Returns true when the text
// has run past the last row; the caller then scrolls up one line and the
// cursor is already on the last row.
bool advance(const Window& w, Step step, int& row, int& col) {
  const int height = interior_height(w), width = interior_width(w);
  if (step == Step::BACK) {
    if (--col < 0) {
      col = width - 1;
      if (--row < 0) row = 0;
    }
    return false;
  }
  if (step == Step::ON && col < width - 1) {
    ++col;
    return false;
  }
  col = 0;
  if (++row < height) return false;
  row = height - 1;
  return true;
}

void scroll_buffer_up(Window& w, uint16_t attribute) {
  const int height = interior_height(w), width = interior_width(w);
  std::memmove(w.contents, w.contents + width, size_t((height - 1) * width) * sizeof(Cell));
  Cell* last_row = w.contents + (height - 1) * width;
  for (int c = 0; c < width; ++c) last_row[c] = blank_cell(attribute);
}

// Rectangles of the active window's interior, in interior coordinates.
void go_interior(const Window& w, int row, int col) {
  video_goto(int8_t(w.top + 1 + row), int8_t(w.left + 1 + col), toolkit_video);
}

void move_block(const Window& w, int from_row, int from_col, int to_row, int to_col, int rows,
                int cols, Cell* buffer) {
  go_interior(w, from_row, from_col);
  video_read_rect(rows, cols, buffer, toolkit_video);
  go_interior(w, to_row, to_col);
  video_write_rect(rows, cols, buffer, toolkit_video);
}

void blank_block(const Window& w, int row, int col, int rows, int cols) {
  go_interior(w, row, col);
  video_fill(rows, cols, blank_cell(w.text_attr), toolkit_video);
}

// Writes `character` at the window's cursor unless `step` only moves the
// cursor (backspace, newline), then moves on, scrolling up past the last row.
void put_on_screen(Window& w, uint16_t attribute, uint8_t character, Step step) {
  int row = w.cursor_row, col = w.cursor_col;
  if (step == Step::ON) {
    go_interior(w, row, col);
    video_set_attr(attribute, toolkit_video);
    video_putc(character, toolkit_video);
  }
  if (advance(w, step, row, col)) window_scroll(SCROLL_UP);
  window_goto(&w, row, col);
}

// The formatter of the formatted operations: formats the whole text into
// a buffer of its own, then hands it byte by byte, up to its NUL, to
// `put`, the character operation of the output.
__attribute__((format(printf, 1, 0))) void write_formatted(
    const char* format, va_list values, const std::function<void(uint8_t)>& put) {
  char text[FORMAT_BUFFER_SIZE];
  std::vsnprintf(text, sizeof text, format, values);
  for (const char* p = text; *p; ++p) put(uint8_t(*p));
}

}  // namespace

int16_t window_putc(uint8_t character) {
  if (!active_window) return -1;
  return window_putc_color(active_window->text_attr, character);
}

int16_t window_putc_color(uint16_t attribute, uint8_t character) {
  if (!active_window) return -1;
  if (character == NUL) return 0;
  if (character == TAB) {
    for (int i = 0; i < TAB_BLANKS; ++i) window_putc_color(attribute, ' ');
    return 0;
  }
  put_on_screen(*active_window, attribute, character, step_of(character));
  return 0;
}

int16_t window_printf(const char* format, ...) {
  if (!active_window) return -1;
  va_list values;
  va_start(values, format);
  write_formatted(format, values, [](uint8_t character) { window_putc(character); });
  va_end(values);
  return 0;
}

int16_t window_printf_glyphs(const char* format, ...) {
  if (!active_window) return -1;
  Window& window = *active_window;
  va_list values;
  va_start(values, format);
  write_formatted(format, values, [&window](uint8_t character) {
    put_on_screen(window, window.text_attr, character, Step::ON);
  });
  va_end(values);
  return 0;
}

int16_t window_printf_color(uint16_t attribute, const char* format, ...) {
  if (!active_window) return -1;
  va_list values;
  va_start(values, format);
  write_formatted(format, values,
                  [attribute](uint8_t character) { window_putc_color(attribute, character); });
  va_end(values);
  return 0;
}

void window_buffer_putc(Window& window, uint16_t attribute, uint8_t character) {
  if (window.magic != WINDOW_MAGIC || character == NUL) return;
  if (character == TAB) {
    for (int i = 0; i < TAB_BLANKS; ++i) window_buffer_putc(window, attribute, ' ');
    return;
  }
  int row = window.cursor_row, col = window.cursor_col;
  // The cursor may stand one beyond the interior (window_goto allows it);
  // there is no buffer cell there, so nothing is stored.
  const bool inside = row < interior_height(window) && col < interior_width(window);
  const Step step = step_of(character);
  if (step == Step::ON && inside)
    window.contents[row * interior_width(window) + col] = Cell((attribute & 0xFF) << 8 | character);
  if (advance(window, step, row, col)) scroll_buffer_up(window, attribute);
  window.cursor_row = int8_t(row);
  window.cursor_col = int8_t(col);
}

void window_printf_attr(Window& window, uint16_t attribute, const char* format, ...) {
  va_list values;
  va_start(values, format);
  write_formatted(format, values, [&window, attribute](uint8_t character) {
    window_buffer_putc(window, attribute, character);
  });
  va_end(values);
}

int16_t window_scroll(uint8_t direction) {
  if (!active_window) return -1;
  const Window& w = *active_window;
  const int height = interior_height(w), width = interior_width(w);
  const bool vertical = direction == SCROLL_UP || direction == SCROLL_DOWN;
  const bool sideways = direction == SCROLL_LEFT || direction == SCROLL_RIGHT;
  if ((vertical && height == 1) || (sideways && width == 1)) {
    blank_block(w, 0, 0, height, width);
    return 0;
  }
  auto* buffer = static_cast<Cell*>(dos_malloc(size_t(height * width) * sizeof(Cell)));
  if (!buffer) return -2;
  switch (direction) {
    case SCROLL_UP:
      move_block(w, 1, 0, 0, 0, height - 1, width, buffer);
      blank_block(w, height - 1, 0, 1, width);
      break;
    case SCROLL_DOWN:
      move_block(w, 0, 0, 1, 0, height - 1, width, buffer);
      blank_block(w, 0, 0, 1, width);
      break;
    case SCROLL_LEFT:
      move_block(w, 0, 1, 0, 0, height, width - 1, buffer);
      blank_block(w, 0, width - 1, height, 1);
      break;
    case SCROLL_RIGHT:
      move_block(w, 0, 0, 0, 1, height, width - 1, buffer);
      blank_block(w, 0, 0, height, 1);
      break;
    default: break;
  }
  dos_free(buffer);
  return 0;
}
