/*
 * Tests set_default_config, which fills live_config with colours chosen by the current video mode
 * and fixed values for the other fields, and beep, which plays a tone through PIT channel 2 and
 * port 0x61 only when the sound flag is 'Y'.
 */
#include "config/config_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pc/pc.h"
#include "support/fresh_pc.h"

namespace {
// One BIOS timer tick, about 18.2 per second, in microseconds.
constexpr double TICK_US = 54925.4;
}  // namespace

TEST(SetDefaultConfig, TakesTheColumnOfTheDisplayAndLeavesPendingAlone) {
  struct Case {
    bool monochrome;
    uint8_t border_text, main_background, secondary_background, alternate_background, main_text,
        secondary_text;
  } cases[] = {{false, 3, 0, 4, 1, 14, 3}, {true, 15, 1, 7, 1, 8, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.monochrome ? "monochrome" : "colour");
    pc::MachineOptions options;
    options.monochrome = k.monochrome;
    FreshPc pc(options);
    // Filling with 0xEE makes any field the defaults skip show up as wrong.
    std::memset(&live_config, 0xEE, sizeof live_config);
    // pending_config must come through set_default_config untouched.
    pending_config.sound_flag = 'N';
    set_default_config();
    EXPECT_EQ(live_config.format_byte, 0);
    EXPECT_EQ(live_config.border_text_color, k.border_text);
    EXPECT_EQ(live_config.main_background, k.main_background);
    EXPECT_EQ(live_config.secondary_background, k.secondary_background);
    EXPECT_EQ(live_config.alternate_background, k.alternate_background);
    EXPECT_EQ(live_config.main_text_color, k.main_text);
    EXPECT_EQ(live_config.secondary_text_color, k.secondary_text);
    EXPECT_EQ(live_config.spare_byte, 0);
    EXPECT_EQ(live_config.reserved_word, 4);
    EXPECT_EQ(live_config.sound_flag, 'Y');
    for (char c : live_config.help_path) EXPECT_EQ(c, 0);
    EXPECT_EQ(live_config.force_format, 0);
    EXPECT_EQ(pending_config.sound_flag, 'N');
    EXPECT_EQ(pending_config.border_text_color, 0);
  }
}

// Forcing mode 7 on the default colour adapter still yields the monochrome border colour.
TEST(SetDefaultConfig, FollowsTheVideoModeNotTheAdapter) {
  FreshPc pc;
  pc.machine.video.force_mode(7);
  set_default_config();
  EXPECT_EQ(live_config.border_text_color, 15);
}

// Only an exact 'Y' sounds; lowercase 'y' and zero stay silent.
TEST(Beep, AnythingButYTouchesNoPort) {
  for (uint8_t flag : {uint8_t('N'), uint8_t('y'), uint8_t(0), uint8_t('X')}) {
    SCOPED_TRACE(int(flag));
    FreshPc pc;
    live_config.sound_flag = flag;
    // Every port access costs the PC time, so an unchanged clock means none happened.
    const uint64_t start = pc.machine.clock.now_us();
    beep();
    EXPECT_EQ(pc.machine.clock.now_us(), start);
    EXPECT_EQ(pc.machine.timer2_divisor(), 0);
    EXPECT_EQ(pc.machine.speaker_gate(), 0);
    EXPECT_TRUE(pc.screen.tones().empty());
  }
}

TEST(Beep, SoundsOneToneOf350HzForOneToTwoTicks) {
  FreshPc pc;
  live_config.sound_flag = 'Y';
  // These bits of port 0x61 must still be set after the beep has switched the speaker on and off.
  port_out(0x61, 0x4C);  // bits the beep must keep
  beep();
  ASSERT_EQ(pc.screen.tones().size(), 1u);
  const frontend::Tone& tone = pc.screen.tones()[0];
  EXPECT_EQ(tone.frequency_hz, 350u);
  EXPECT_GE(double(tone.length_us), TICK_US);
  EXPECT_LE(double(tone.length_us), 2 * TICK_US);
  // 1193182 Hz divided by 350 is 3409.09, loaded as 3409.
  EXPECT_EQ(pc.machine.timer2_divisor(), 3409);
  EXPECT_EQ(pc.machine.speaker_gate(), 0x4C);
}
