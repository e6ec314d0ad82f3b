/*
 * Shows a framed box of text lines and waits for its answer: any key, Y or N, or a line of text
 * edited in place. message_box saves the window, cursor and help state, sizes the box through
 * box_frame, writes the lines, adds the prompt of the answer kind and hands the keyboard to
 * answer_yes_no, answer_text or get_key, restoring the saved state before returning. The room
 * box_frame reserves after the last line matches what each answer kind writes there.
 */
#include "menus/message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/config_record.h"
#include "help/key_wait.h"
#include "menus/line_editor.h"
#include "pc/keys.h"
#include "screen/screen_state.h"
#include "screen/window_output.h"

namespace {

constexpr int TITLE_SIZE = 84;  // a title as wide as the screen, its framing and the NUL
constexpr int YES_NO_QUESTION_WIDTH = 9;
constexpr int ANY_KEY_MIN_WIDTH = 32;  // room for the "Press any key" line
constexpr int LAST_TOP_ROW = 22;

// The decimal number at the start of `text`, after blanks and tabs.
int parse_line_count(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  // A text with no digits gives 0, and a leading sign is read, so "-3" gives −3, which message_box
  // raises to 0 lines.
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) n = n * 10 + (*text - '0');
  return negative ? -n : n;
}

struct BoxFrame {
  int top, left, bottom, right;
};

BoxFrame box_frame(char answer_kind, int16_t top_row, const char* title, int line_count,
                   const char* const* lines, int16_t field_length) {
  const bool any_key = answer_kind == ANSWER_ANY_KEY;
  const int height = line_count + (any_key ? 2 : 0);
  BoxFrame frame{};
  // Integer division truncates toward zero, also for boxes taller than the screen.
  frame.top = top_row < 0 || top_row > LAST_TOP_ROW ? (25 - height) / 2 - 1 : top_row;
  frame.top = std::max(frame.top, 0);
  frame.bottom = std::min(frame.top + height + 1, 24);

  int width = int(std::strlen(title));
  for (int i = 0; i < line_count; ++i) {
    int length = int(std::strlen(lines[i]));
    if (i == line_count - 1) {
      // The last line carries the answer, " (Y/N)? " or the edit field, so its width includes it.
      if (answer_kind == ANSWER_YES_NO) length += YES_NO_QUESTION_WIDTH;
      if (answer_kind == ANSWER_TEXT) length += field_length;
    }
    width = std::max(width, length);
  }
  if (any_key) width = std::max(width, ANY_KEY_MIN_WIDTH);
  // Example: a longest line of 40 gives width 43, left (80 − 43) / 2 − 1 = 17 and right 60; any
  // width of 77 or more fills columns 0 to 79.
  width = std::min(width + 3, 80);
  frame.left = std::max((80 - width) / 2 - 1, 0);
  frame.right = std::min(frame.left + width, 79);
  return frame;
}

uint16_t answer_yes_no() {
  for (;;) {
    const uint16_t key = get_key_upper();
    if (key == 'Y' || key == 'N' || key == key::ESCAPE) return key;
    beep();
  }
}

uint16_t answer_text(const DialogDescriptor& descriptor, char* text, int16_t field_length) {
  // The old text is cut to the field length, and all three exit keys are Enter, so only Enter and
  // Escape end the edit.
  const int length = std::clamp<int>(field_length, 0, EDIT_FIELD_MAX);
  char working[EDIT_FIELD_MAX + 1] = {};
  std::memcpy(working, text, strnlen(text, size_t(length)));
  if (edit_line(working, descriptor.allowed_chars, uint16_t(length), 1, key::ENTER, key::ENTER,
                key::ENTER) == key::ESCAPE)
    return key::ESCAPE;
  // On Enter `text` receives the edited line, so it needs room for the field length and its NUL;
  // Escape leaves it untouched.
  std::strcpy(text, working);
  return 0;
}

}  // namespace

uint16_t message_box(char answer_kind, int16_t top_row, const DialogDescriptor& descriptor,
                     const HelpContext& help, uint16_t color_choice, char* text,
                     int16_t field_length) {
  const uint8_t background = color_choice == BOX_ERROR_COLORS ? live_config.secondary_background
                                                              : live_config.alternate_background;
  const uint16_t text_attr = color_attr(background, live_config.main_text_color);
  const uint16_t frame_attr = color_attr(background, live_config.border_text_color);
  WindowState window_state;
  CursorState cursor_state;
  HelpContext saved_help;
  window_state_save(window_state);
  cursor_state_save(cursor_state);
  help_context_save(saved_help);
  help_context_set(help);
  cursor_visible = 0;
  cursor_show(0);

  const int line_count = std::max(parse_line_count(descriptor.line_count_text), 0);
  char title[TITLE_SIZE];
  std::snprintf(title, sizeof title, "%s%s%s", "► "_cp437, descriptor.title, " ◄"_cp437);
  const BoxFrame frame =
      box_frame(answer_kind, top_row, title, line_count, descriptor.lines, field_length);
  Window window;
  window_define(window, OPEN_AT_ONCE, int8_t(frame.top), int8_t(frame.left), int8_t(frame.bottom),
                int8_t(frame.right), text_attr, DOUBLE_FRAME, frame_attr);
  window_title(window, TITLE_TOP_CENTER, title);
  for (int i = 0; i < line_count; ++i)
    window_printf_attr(window, text_attr, i == 0 ? " %s" : "\n %s", descriptor.lines[i]);
  cursor_underline();
  cursor_visible = 1;
  cursor_show(1);

  uint16_t result;
  switch (answer_kind) {
    case ANSWER_YES_NO:
      window_printf_attr(window, text_attr, " (Y/N)? ");
      window_open(window);
      result = answer_yes_no();
      break;
    case ANSWER_TEXT:
      window_open(window);
      // The edit field starts at the active window's cursor, after the last line, where box_frame
      // left it room.
      result = answer_text(descriptor, text, field_length);
      break;
    default:
      // Every answer kind other than 'Y' and 'S' lands here, which is why box_frame adds two rows
      // only for 'A'.
      window_printf_attr(window, text_attr, "\n\n Press any key to continue ... ");
      window_open(window);
      result = get_key();
      break;
  }

  close_window(window);
  window_state_restore(window_state);
  cursor_state_restore(cursor_state);
  help_context_restore(saved_help);
  return result;
}
