// The user's settings: colours, error beep, help path, forced format. The
// record is also, byte for byte, the configuration file.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

constexpr int CONFIG_FILE_SIZE = 74;
constexpr int HELP_PATH_SIZE = 61;  // 60 characters and the NUL
constexpr uint16_t BEEP_FREQUENCY = 350;

struct ConfigRecord {
  uint8_t format_byte;  // 0, or the record is refused
  uint8_t border_text_color;
  uint8_t main_background;
  uint8_t secondary_background;
  uint8_t alternate_background;
  uint8_t main_text_color;
  uint8_t secondary_text_color;
  uint8_t spare_byte;
  uint16_t reserved_word;
  uint8_t sound_flag;  // 'Y': beep sounds
  char help_path[HELP_PATH_SIZE];
  uint16_t force_format;  // 1: every destination track is formatted while copying
  bool operator==(const ConfigRecord&) const = default;
};
static_assert(sizeof(ConfigRecord) == CONFIG_FILE_SIZE);
static_assert(offsetof(ConfigRecord, reserved_word) == 8 &&
              offsetof(ConfigRecord, sound_flag) == 10 && offsetof(ConfigRecord, help_path) == 11 &&
              offsetof(ConfigRecord, force_format) == 72);
// The file stores 16-bit values little-endian, as this record does in memory.
static_assert(std::endian::native == std::endian::little);

// The layer's program-wide variables, in one record that a reset
// (app/program_state.h) puts back whole; the code uses each by its name.
struct ConfigState {
  ConfigRecord live_config{};     // what every part reads
  ConfigRecord pending_config{};  // what the Install dialogs edit until Retain
  bool operator==(const ConfigState&) const = default;
};
extern ConfigState config_state;
inline ConfigRecord& live_config = config_state.live_config;
inline ConfigRecord& pending_config = config_state.pending_config;

// An attribute from two colours: background × 16 + foreground.
constexpr uint16_t color_attr(uint8_t background, uint8_t foreground) {
  return uint16_t(background * 16 + foreground);
}

void set_default_config();
void beep();
