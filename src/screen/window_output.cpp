#include "screen/window_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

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

// Where a formatted operation's text goes: through the character
// operation onto the active window, onto it as glyphs (control codes
// included), or into a window's content buffer.
enum class Destination { SCREEN, GLYPHS, CONTENTS };

// The formatter of the formatted operations: formats the whole text into
// a buffer of its own, then hands it byte by byte, up to its NUL, to the
// destination's character operation, in `attribute` or else the window's
// text attribute. −1 without a window.
__attribute__((format(printf, 3, 0))) int16_t write_formatted(
    Destination destination, Window* window, const char* format, va_list values,
    std::optional<uint16_t> attribute = std::nullopt) {
  if (!window) return -1;
  char text[FORMAT_BUFFER_SIZE];
  std::vsnprintf(text, sizeof text, format, values);
  const uint16_t attr = attribute.value_or(window->text_attr);
  for (const char* p = text; *p; ++p) {
    const auto character = uint8_t(*p);
    switch (destination) {
      case Destination::SCREEN: window_putc_color(attr, character); break;
      case Destination::GLYPHS: put_on_screen(*window, attr, character, Step::ON); break;
      case Destination::CONTENTS: window_buffer_putc(*window, attr, character); break;
    }
  }
  return 0;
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
  va_list values;
  va_start(values, format);
  const int16_t result = write_formatted(Destination::SCREEN, active_window, format, values);
  va_end(values);
  return result;
}

int16_t window_printf_glyphs(const char* format, ...) {
  va_list values;
  va_start(values, format);
  const int16_t result = write_formatted(Destination::GLYPHS, active_window, format, values);
  va_end(values);
  return result;
}

int16_t window_printf_color(uint16_t attribute, const char* format, ...) {
  va_list values;
  va_start(values, format);
  const int16_t result =
      write_formatted(Destination::SCREEN, active_window, format, values, attribute);
  va_end(values);
  return result;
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
  write_formatted(Destination::CONTENTS, &window, format, values, attribute);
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
