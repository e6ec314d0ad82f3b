/*
 * Implements windows over the text screen, all sharing active_window, window_count and
 * toolkit_video. window_define allocates a contents buffer filled with blanks and a background
 * buffer, and marks the record with WINDOW_MAGIC. The first definition while no window is counted
 * also initialises the screen. window_open saves the covered cells, draws the window with its
 * effect and title, and makes it active. window_close writes the saved cells back, and
 * window_release frees the buffers. The magic value and the state field decide which calls act on
 * a record and which do nothing.
 */
#include "screen/window.h"

#include <cstring>

#include "pc/pc.h"

namespace {

enum FrameChar { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, HORIZONTAL, VERTICAL };

// The attribute's low byte becomes the cell's high byte.
Cell make_cell(uint16_t attribute, char character) {
  return Cell((attribute & 0xFF) << 8 | uint8_t(character));
}

// Only the magic value counts here; the state field is not checked.
bool is_defined(const Window& w) { return w.magic == WINDOW_MAGIC; }

void go(int row, int column) { video_goto(int8_t(row), int8_t(column), toolkit_video); }

// One frame character at a screen position, in the attribute already set.
void put_frame_char(int row, int column, char character) {
  go(row, column);
  video_putc(uint8_t(character), toolkit_video);
}

// Shows screen row `row`, columns `from` to `to` of the interior, from the
// content buffer.
void show_interior(const Window& w, int row, int from, int to) {
  // The content index is found from the interior origin. For example, with top 5, left 10 and an
  // interior 20 wide, row 7 from column 12 starts at (7 − 5 − 1) × 20 + (12 − 10 − 1) = 21.
  go(row, from);
  video_write_rect(1, to - from + 1,
                   w.contents + (row - w.top - 1) * interior_width(w) + (from - w.left - 1),
                   toolkit_video);
}

void show_interior_row(const Window& w, int row) { show_interior(w, row, w.left + 1, w.right - 1); }

void show_contents(const Window& w) {
  go(w.top + 1, w.left + 1);
  video_write_rect(interior_height(w), interior_width(w), w.contents, toolkit_video);
}

void draw_window_frame(const Window& w, int top, int left, int bottom, int right) {
  draw_frame(top, left, bottom, right, w.frame_chars, w.frame_attr);
}

// The frame grows from the centre by one row up and down and three columns
// each side per step; each step shows only the interior cells that the
// previous step's frame lines covered.
void open_exploding(const Window& w) {
  // For example, with top 2, bottom 12, left 10 and right 40, the centre is row 7 and column 25.
  // The first step draws a frame from (5,21) to (8,28), showing rows 6 and 7 at columns 22-27. The
  // next step draws from (4,18) to (9,31) and refills rows 5 and 8 whole, plus columns 19-21 and
  // 28-30 in between.
  const int centre_row = w.top + (w.bottom - w.top) / 2;
  const int centre_col = w.left + (w.right - w.left) / 2;
  int t = centre_row - 1, b = centre_row, l = centre_col - 1, r = centre_col;
  // Each step moves any side that has not yet reached its frame line, so the loop ends once all
  // four sides sit on the window's own frame.
  while (t > w.top || b < w.bottom || l > w.left || r < w.right) {
    if (t > w.top) --t;
    if (b < w.bottom) ++b;
    int left_strip = 3;
    // Near the edge the side jumps straight to the frame, and the strip still reaches the previous
    // frame column. For example, with left 10 and l at 12, the strip is 3 and shows columns 11-13.
    if (l - 3 > w.left) {
      l -= 3;
    } else {
      left_strip = l - w.left + 1;
      l = w.left;
    }
    int right_strip = 3;
    if (r + 3 < w.right) {
      r += 3;
    } else {
      right_strip = w.right - r + 1;
      r = w.right;
    }
    draw_window_frame(w, t, l, b, r);
    show_interior(w, t + 1, l + 1, r - 1);
    // With two rows or fewer between top and bottom, there is at most one interior row, and that
    // row has already been shown.
    if (b - t > 2) {
      for (int y = t + 2; y <= b - 2; ++y) {
        show_interior(w, y, l + 1, l + left_strip);
        show_interior(w, y, r - right_strip, r - 1);
      }
      show_interior(w, b - 1, l + 1, r - 1);
    }
  }
}

// A box three rows high whose sides then grow down a row at a time,
// uncovering the interior, until the bottom line closes the window.
void open_unrolling(const Window& w) {
  const char* chars = w.frame_chars;
  // draw_frame leaves the frame attribute set in toolkit_video, so the single characters drawn
  // below come out in it.
  draw_window_frame(w, w.top, w.left, w.top + 2, w.right);  // leaves the frame attribute set
  put_frame_char(w.top + 2, w.left, chars[VERTICAL]);
  put_frame_char(w.top + 2, w.right, chars[VERTICAL]);
  show_interior_row(w, w.top + 1);
  int y = w.top + 2;
  // For example, with top 2 and bottom 6, row 3 is shown first. Each pass then shows the row above
  // y and draws the sides at y, ending with the bottom line on row 6. When bottom is top + 2, no
  // pass runs and the bottom line replaces the side characters.
  while (y < w.bottom) {
    ++y;
    show_interior_row(w, y - 1);
    put_frame_char(y, w.left, chars[VERTICAL]);
    put_frame_char(y, w.right, chars[VERTICAL]);
  }
  put_frame_char(y, w.left, chars[BOTTOM_LEFT]);
  // The fill starts one cell right of the corner, where put_frame_char left the offset, and does
  // not move it.
  video_fill(1, w.right - w.left - 1, make_cell(w.frame_attr, chars[HORIZONTAL]), toolkit_video);
  put_frame_char(y, w.right, chars[BOTTOM_RIGHT]);
}

void open_at_once(const Window& w) {
  show_contents(w);
  draw_window_frame(w, w.top, w.left, w.bottom, w.right);
}

}  // namespace

int16_t window_define(Window& window, uint8_t open_style, int8_t top, int8_t left, int8_t bottom,
                      int8_t right, uint16_t text_attr, const char* frame_chars,
                      uint16_t frame_attr) {
  // With no windows counted, the screen is initialised again and any stale active window is
  // forgotten.
  if (window_count == 0) {
    screen_init(toolkit_video);
    active_window = nullptr;
  }
  // Both sizes are interior sizes. For example, top 2, bottom 6, left 10 and right 40 give a 3 ×
  // 29 contents buffer and a 5 × 31 background buffer.
  const size_t height = size_t(bottom - top - 1), width = size_t(right - left - 1);
  auto* background = static_cast<Cell*>(dos_malloc((height + 2) * (width + 2) * sizeof(Cell)));
  auto* contents =
      background ? static_cast<Cell*>(dos_malloc(height * width * sizeof(Cell))) : nullptr;
  if (!contents) {
    dos_free(background);
    window.magic = 0;  // a record that was never defined must not look defined
    return -2;
  }
  // The window is counted only once both buffers exist, so a failed definition leaves window_count
  // unchanged.
  ++window_count;
  const Cell blank = make_cell(text_attr, ' ');
  for (size_t i = 0; i < height * width; ++i) contents[i] = blank;

  window.state = WINDOW_DEFINED;
  window.open_style = open_style;
  window.title = nullptr;
  window.title_position = TITLE_NONE;
  window.top = top;
  window.left = left;
  window.bottom = bottom;
  window.right = right;
  // Exactly six frame characters are copied, and then a terminator is added.
  std::memcpy(window.frame_chars, frame_chars, 6);
  window.frame_chars[6] = '\0';
  window.frame_attr = frame_attr;
  window.text_attr = text_attr;
  window.cursor_row = 0;
  window.cursor_col = 0;
  window.contents = contents;
  window.background = background;
  window.magic = WINDOW_MAGIC;
  return 0;
}

Window* window_open(Window& window) {
  // An undefined or already open window changes nothing, and the caller gets back whichever window
  // is active.
  if (!is_defined(window) || window.state == WINDOW_OPEN) return active_window;
  active_window = &window;
  window.state = WINDOW_OPEN;
  go(window.top, window.left);
  // The whole rectangle, frame lines included, is saved before anything is drawn over it.
  video_read_rect(window.bottom - window.top + 1, window.right - window.left + 1, window.background,
                  toolkit_video);
  switch (window.open_style) {
    case OPEN_EXPLODING: open_exploding(window); break;
    case OPEN_UNROLLING: open_unrolling(window); break;
    case OPEN_AT_ONCE: open_at_once(window); break;
    default: break;
  }
  // draw_title works on active_window, which was set to this window above.
  if (window.open_style <= OPEN_AT_ONCE) draw_title();  // an unknown style draws nothing at all
  // Because this window is now active, placing its cursor also moves the hardware cursor.
  window_goto(&window, window.cursor_row, window.cursor_col);
  return &window;
}

void window_close(Window& window) {
  if (!is_defined(window) || window.state != WINDOW_OPEN) return;
  window.state = WINDOW_DEFINED;
  go(window.top, window.left);
  video_write_rect(window.bottom - window.top + 1, window.right - window.left + 1,
                   window.background, toolkit_video);
  // active_window is cleared only when it is this window; any other active window stays as it is.
  if (active_window == &window) active_window = nullptr;
}

void window_release(Window& window) {
  if (!is_defined(window)) return;
  // The magic value is cleared first, so every later call treats the record as undefined.
  window.magic = 0;
  if (active_window == &window) active_window = nullptr;
  dos_free(window.background);
  dos_free(window.contents);
  dos_free(window.title);
  window.background = nullptr;
  window.contents = nullptr;
  window.title = nullptr;
  window.title_position = TITLE_NONE;
  --window_count;
}

void close_window(Window& window) {
  // The close must come first, because it reads the background buffer that the release frees.
  window_close(window);
  window_release(window);
}

int16_t window_title(Window& window, uint8_t position, const char* text) {
  if (!is_defined(window)) return -1;
  dos_free(window.title);
  const size_t length = std::strlen(text);
  window.title = static_cast<char*>(dos_malloc(length + 1));
  // On failure the title position is set to none, so draw_title never reads the missing title.
  if (!window.title) {
    window.title_position = TITLE_NONE;
    return -2;
  }
  std::memcpy(window.title, text, length + 1);
  window.title_position = position;
  if (active_window == &window) {
    // The whole frame is redrawn first so that the old title's characters disappear before the new
    // one is drawn.
    draw_window_frame(window, window.top, window.left, window.bottom, window.right);
    draw_title();
  }
  return 0;
}

void window_goto(Window* window, int row, int column) {
  if (!window || !is_defined(*window)) return;
  if (row >= window->bottom - window->top) row = window->bottom - window->top - 1;
  if (row < 0) row = 0;
  if (column >= window->right - window->left) column = window->right - window->left - 1;
  if (column < 0) column = 0;
  window->cursor_row = int8_t(row);
  window->cursor_col = int8_t(column);
  // Only the active window moves the hardware cursor. Interior row 0 column 0 sits at screen
  // position (top + 1, left + 1), inside the frame.
  if (window == active_window)
    cursor_set_position(uint8_t(window->top + row + 1), uint8_t(window->left + column + 1), 0);
}

Window* window_activate(Window* window) {
  // A record that is defined but closed is refused as well, and in every refusal the current
  // active window comes back.
  if (!window || !is_defined(*window) || window->state != WINDOW_OPEN) return active_window;
  active_window = window;
  window_goto(window, window->cursor_row, window->cursor_col);
  return window;
}

uint16_t window_get_cursor(const Window& window) {
  // For example, row 3 column 7 gives 0307h, which is 775.
  return uint16_t(uint8_t(window.cursor_row) << 8 | uint8_t(window.cursor_col));
}

int16_t window_refresh() {
  if (!active_window) return -1;
  // Only the interior is redrawn, from the contents buffer; the frame and the title stay as they
  // are.
  show_contents(*active_window);
  window_goto(active_window, active_window->cursor_row, active_window->cursor_col);
  return 0;
}

int16_t window_clear() {
  if (!active_window) return -1;
  const Window& w = *active_window;
  // The interior is blanked on screen with a zero-line scroll in the text attribute. The contents
  // buffer keeps its cells, so a later refresh shows them again.
  bios_scroll(uint8_t(w.top + 1), uint8_t(w.left + 1), uint8_t(w.bottom - 1), uint8_t(w.right - 1),
              0, 0, uint8_t(w.text_attr));
  window_goto(active_window, 0, 0);
  return 0;
}

void draw_frame(int top, int left, int bottom, int right, const char* frame_chars,
                uint16_t attribute) {
  // Width and height are the interior sizes, so the horizontal lines run between the corners and
  // the sides start below the top line.
  const int width = right - left - 1, height = bottom - top - 1;
  const Cell horizontal = make_cell(attribute, frame_chars[HORIZONTAL]);
  const Cell vertical = make_cell(attribute, frame_chars[VERTICAL]);
  // The attribute stays set in toolkit_video after the frame is drawn, and the unrolling effect
  // relies on that.
  video_set_attr(attribute, toolkit_video);
  put_frame_char(top, left, frame_chars[TOP_LEFT]);
  // The fill begins after the corner, because video_putc has moved the offset one cell on.
  video_fill(1, width, horizontal, toolkit_video);
  put_frame_char(top, right, frame_chars[TOP_RIGHT]);
  put_frame_char(bottom, left, frame_chars[BOTTOM_LEFT]);
  video_fill(1, width, horizontal, toolkit_video);
  put_frame_char(bottom, right, frame_chars[BOTTOM_RIGHT]);
  go(top + 1, left);
  video_fill(height, 1, vertical, toolkit_video);
  go(top + 1, right);
  video_fill(height, 1, vertical, toolkit_video);
}

int16_t draw_title() {
  if (!active_window) return -2;
  const Window& w = *active_window;
  if (w.title_position == TITLE_NONE) return -1;
  const int length = int(std::strlen(w.title));
  // Any position code without a case of its own keeps the top line, two columns in from the left
  // corner.
  int row = w.top, column = w.left + 2;
  switch (w.title_position) {
    // For example, with left 10, right 40 and the five-letter title "Files", the column is 25 − 2
    // = 23, so the title covers columns 23-27.
    case TITLE_TOP_CENTER: column = (w.left + w.right) / 2 - length / 2; break;
    // Right-aligned titles end one column inside the corner. For example, with right 40 and a
    // length of 5, the title covers columns 34-38.
    case TITLE_TOP_RIGHT: column = w.right - length - 1; break;
    case TITLE_BOTTOM_CENTER:
      row = w.bottom;
      column = (w.left + w.right) / 2 - length / 2;
      break;
    case TITLE_BOTTOM_RIGHT:
      row = w.bottom;
      column = w.right - length - 1;
      break;
    default: break;
  }
  go(row, column);
  // The title is written in the frame attribute and is not clipped to the frame.
  video_set_attr(w.frame_attr, toolkit_video);
  video_puts(w.title, toolkit_video);
  return 0;
}

void bios_scroll(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t lines,
                 uint8_t direction, uint8_t attribute) {
  bios_video_scroll(uint8_t(6 + direction), lines, attribute, top, left, bottom, right);
}
