#include "menus/line_editor.h"

#include <algorithm>
#include <cstring>

#include "config/config_record.h"
#include "help/key_wait.h"
#include "pc/keys.h"
#include "screen/direct_video.h"
#include "screen/screen_state.h"
#include "screen/timer.h"
#include "screen/window_output.h"

namespace {

// The pause after each key lasts until the next timer tick. A pause of
// "more than one tick" would last two whenever keys wait: the pause before
// it ended on a tick, so it would have to see two ticks go by, and typed
// text would appear at half the pace of the keys.
constexpr uint16_t KEY_PAUSE_TICKS = 0;

// The text being edited, its field and the cursor in it (pos ≤ len ≤ max).
struct Field {
  char text[EDIT_FIELD_MAX + 1];
  int len;
  int max;
  int pos;
  bool insert;
};

void set_cursor_visible(int16_t visible) {
  cursor_visible = visible;
  cursor_show(visible);
}

// Codes that may be typed: printable ASCII and the line and block drawing
// characters of code page 437.
bool is_typeable(uint16_t key) {
  return (key >= 0x20 && key <= 0x7E) || (key >= 0xB0 && key <= 0xEE);
}

bool is_allowed(uint16_t key, const char* allowed_chars) {
  if (allowed_chars[0] == '\0') return true;
  return key != 0 && key <= 0xFF && std::strchr(allowed_chars, char(key)) != nullptr;
}

void type_character(Field& field, uint16_t key, const char* allowed_chars) {
  if (!is_allowed(key, allowed_chars) || !is_typeable(key)) {
    beep();
    return;
  }
  // A character that does not fit is dropped without a beep.
  if (field.insert) {
    if (field.len == field.max) return;
    std::memmove(field.text + field.pos + 1, field.text + field.pos, size_t(field.len - field.pos));
    ++field.len;
  } else if (field.pos == field.len) {
    if (field.len == field.max) return;
    ++field.len;
  }
  field.text[field.pos++] = char(key);
}

void edit_key(Field& field, uint16_t key, const char* allowed_chars, bool exit_key) {
  switch (key) {
    case key::LEFT:
      if (field.pos > 0) --field.pos;
      break;
    case key::RIGHT:
      if (field.pos < field.len) ++field.pos;
      break;
    case key::HOME: field.pos = 0; break;
    case key::END: field.pos = field.len; break;
    case key::CTRL_HOME: field.len = field.pos = 0; break;
    case key::CTRL_END:
      // After the last character there is nothing to cut.
      if (field.pos < field.len) field.len = field.pos + 1;
      break;
    case key::INS:
      field.insert = !field.insert;
      if (field.insert)
        cursor_block();
      else
        cursor_underline();
      break;
    case key::DEL:
      if (field.pos < field.len) {
        std::memmove(field.text + field.pos, field.text + field.pos + 1,
                     size_t(field.len - field.pos - 1));
        --field.len;
      }
      break;
    case key::BACKSPACE:
      if (field.pos > 0) {
        std::memmove(field.text + field.pos - 1, field.text + field.pos,
                     size_t(field.len - field.pos));
        --field.pos;
        --field.len;
      }
      break;
    case key::ENTER:
    case key::ESCAPE: break;
    default:
      if (!exit_key) type_character(field, key, allowed_chars);
      break;
  }
  field.text[field.len] = '\0';
}

}  // namespace

uint16_t edit_line(char* text, const char* allowed_chars, uint16_t max, int16_t start_mode,
                   uint16_t exit_key_1, uint16_t exit_key_2, uint16_t exit_key_3) {
  CursorState cursor_state;
  WindowState window_state;
  cursor_state_save(cursor_state);
  window_state_save(window_state);
  cursor_underline();
  set_cursor_visible(0);

  // The working field holds EDIT_FIELD_MAX characters; a longer text or
  // field is cut to that size rather than overrun it.
  Field field{};
  field.len = int(strnlen(text, EDIT_FIELD_MAX));
  field.max = std::min(std::max<int>(max, field.len), EDIT_FIELD_MAX);
  field.pos = start_mode == 1 ? 0 : field.len;
  std::memcpy(field.text, text, size_t(field.len));
  Window* window = window_activate(nullptr);
  const uint16_t origin = window ? window_get_cursor(*window) : 0;
  const int origin_row = origin >> 8, origin_column = origin & 0xFF;

  uint16_t key;
  bool exit_key;
  do {
    set_cursor_visible(0);
    char fill[EDIT_FIELD_MAX + 1] = {};
    std::memset(fill, EDIT_FILL_CHAR, size_t(field.max - field.len));
    window_goto(window, origin_row, origin_column);
    window_printf("%s%s", field.text, fill);
    window_goto(window, origin_row, origin_column + field.pos);
    set_cursor_visible(1);
    delay_ticks(KEY_PAUSE_TICKS);
    key = get_key();
    exit_key = key == exit_key_1 || key == exit_key_2 || key == exit_key_3;
    edit_key(field, key, allowed_chars, exit_key);
  } while (!exit_key && key != key::ENTER && key != key::ESCAPE);

  set_cursor_visible(0);
  if (key != key::ESCAPE) std::strcpy(text, field.text);
  // Blanks over the fill marks; after Escape this shows the old text again.
  const int shown = int(strnlen(text, EDIT_FIELD_MAX));
  window_goto(window, origin_row, origin_column);
  window_printf("%.*s%*s", shown, text, std::max(field.max - shown, 0), "");
  window_state_restore(window_state);
  cursor_state_restore(cursor_state);
  return key;
}
