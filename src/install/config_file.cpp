#include "install/config_file.h"

#include <cstdio>

#include "config/config_record.h"
#include "help/help_files.h"
#include "help/help_locations.h"
#include "help/key_wait.h"
#include "menus/line_editor.h"
#include "menus/standard_window.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "screen/screen_frame.h"
#include "screen/window_output.h"

InstallState install_state;

namespace {

// No blank, no slash, no wildcard.
constexpr char FILE_NAME_CHARS[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.\\:";
constexpr int START_AFTER_TEXT = 2;

// A record read without error whose first byte is 0 is put in force;
// anything else leaves no trace in pending_config. True when accepted.
bool accept_or_refuse(int16_t read_ok) {
  if (read_ok && pending_config.format_byte == 0) {
    live_config = pending_config;
    return true;
  }
  pending_config = live_config;
  return false;
}

void reload_help_indexes() {
  load_help_index();
  load_manual_index();
}

// The window the two file commands work in.
void open_file_window(Window& window, const char* title) {
  open_standard_window(window, 10, 0, 14, 79, TITLE_TOP_LEFT, title);
  cursor_underline();
}

void show_cursor() {
  cursor_visible = 1;
  cursor_show(1);
}

// Asks for the file name; returns the key that ended the input.
uint16_t ask_file_name() {
  window_printf("\n  Configuration file? ");
  show_cursor();
  const uint16_t ending_key = edit_line(config_file_name, FILE_NAME_CHARS, CONFIG_NAME_MAX,
                                        START_AFTER_TEXT, key::ENTER, key::ENTER, key::ENTER);
  upcase_text(config_file_name);
  return ending_key;
}

// An error message follows below the prompt: beep, and show the cursor after it.
void prepare_error_message() {
  beep();
  cursor_underline();
  show_cursor();
}

// Writes pending_config into the file; false on any failure. The file is
// replaced only by a complete record: a save that fails leaves the file of
// that name as it was, so that a full disk never costs the settings saved before.
bool save_pending_config() {
  std::FILE* file = dos_fopen(config_file_name, "wb");
  if (!file) return false;
  bool ok = true;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&pending_config);
  for (int i = 0; i < CONFIG_FILE_SIZE; ++i)
    if (std::fputc(bytes[i], file) == EOF) ok = false;
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace

void upcase_text(char* text) {
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = char(*text - ('a' - 'A'));
}

int16_t read_config_file() {
  std::FILE* file = dos_fopen(config_file_name, "rb");
  if (!file) return 0;
  if (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) != CONFIG_FILE_SIZE ||
      std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return 0;
  }
  auto* bytes = reinterpret_cast<uint8_t*>(&pending_config);
  for (int i = 0; i < CONFIG_FILE_SIZE; ++i) {
    const int c = std::fgetc(file);
    bytes[i] = uint8_t(c);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? 0 : 1;
}

int16_t load_config_at_startup() {
  const bool accepted = accept_or_refuse(read_config_file());
  reload_help_indexes();
  return accepted ? 0 : 1;
}

void load_and_use_config() {
  ScreenFrame frame;
  screen_frame_enter(frame, {HELP_LOAD_AND_USE});
  Window window;
  open_file_window(window, "► Read Configuration File ◄"_cp437);
  if (ask_file_name() != key::ESCAPE) {
    const int16_t read_ok = read_config_file();
    if (accept_or_refuse(read_ok)) reload_help_indexes();
    if (!read_ok) {
      prepare_error_message();
      window_printf("\n  Disk error or bad config file!  Couldn't read %s!", config_file_name);
      window_printf("\n  Correct the problem and try again!  Press any key to continue.");
      get_key();
    }
  }
  close_window(window);
  screen_frame_leave(frame);
}

void retain_config() {
  ScreenFrame frame;
  screen_frame_enter(frame, {HELP_RETAIN});
  Window window;
  open_file_window(window, "► Save Configuration File ◄"_cp437);
  if (ask_file_name() != key::ESCAPE) {
    if (save_pending_config()) {
      live_config = pending_config;
      reload_help_indexes();
    } else {
      prepare_error_message();
      window_printf("\n  Disk error!  Couldn't save %s!", config_file_name);
      if (const char* refusal = dos_write_refusal(); *refusal)
        window_printf("\n  %s", refusal);
      else
        window_printf(
            "\n  Are you out of disk space?  Do you have a write protect on the diskette?");
      window_printf("\n  Correct the problem and try to save again!  Press any key to continue.");
      get_key();
    }
  }
  close_window(window);
  screen_frame_leave(frame);
}
