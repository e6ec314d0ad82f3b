#include "help/key_wait.h"

#include "help/context_help.h"
#include "help/help_state.h"
#include "screen/keyboard.h"

namespace {

// The viewer never runs inside itself: there F1 only turns the page.
void open_help_viewer() {
  help_active = 1;
  show_context_help();
  help_active = 0;
}

}  // namespace

uint16_t get_key() {
  for (;;) {
    const uint16_t key = read_key();
    if (key != key::F1 || help_active) return key;
    open_help_viewer();
  }
}

uint16_t get_key_upper() {
  const uint16_t key = get_key();
  return key >= 'a' && key <= 'z' ? uint16_t(key - ('a' - 'A')) : key;
}

// Reads with read_key rather than get_key: after a waiting F1 has shown its
// help, get_key would wait for one more key and throw it away.
void flush_keys() {
  while (key_available())
    if (read_key() == key::F1 && !help_active) open_help_viewer();
}
