/*
 * Keeps the program-wide configuration state, loads default settings chosen by display type, and
 * sounds the error beep when the settings allow it.
 */
#include "config/config_record.h"

#include "pc/hardware.h"
#include "pc/pc.h"
#include "screen/direct_video.h"
#include "screen/timer.h"

ConfigState config_state;

namespace {

constexpr uint16_t DEFAULT_RESERVED_WORD = 4;

// format, border text, main/secondary/alternate background, main/secondary
// text, spare, reserved, sound, help path, force format.
constexpr ConfigRecord COLOR_DEFAULTS = {0,   3,  0, 4, 1, 14, 3, 0, DEFAULT_RESERVED_WORD,
                                         'Y', "", 0};
constexpr ConfigRecord MONO_DEFAULTS = {0, 15, 1, 7, 1, 8, 0, 0, DEFAULT_RESERVED_WORD, 'Y', "", 0};

}  // namespace

// Only live_config is set; pending_config keeps whatever it holds.
void set_default_config() { live_config = is_color_display() ? COLOR_DEFAULTS : MONO_DEFAULTS; }

void beep() {
  // Any sound_flag other than 'Y' keeps the beep silent.
  if (live_config.sound_flag != 'Y') return;
  speaker_tone(BEEP_FREQUENCY);
  // Read, change, write: only the SPEAKER_ON bits of the port are set and then cleared after one
  // timer tick, and the port's other bits are kept.
  port_out(pc::SPEAKER_PORT, uint8_t(port_in(pc::SPEAKER_PORT) | pc::SPEAKER_ON));
  delay_ticks(1);
  port_out(pc::SPEAKER_PORT, uint8_t(port_in(pc::SPEAKER_PORT) & ~pc::SPEAKER_ON));
}
