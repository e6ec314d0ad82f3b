/*
 * Checks the keyboard, timer, memory and speaker helpers against a freshly built simulated PC.
 * Each test builds its own FreshPc and feeds it keys or clock time through the simulator. It then
 * compares what the helper returns, or what it programs into the machine, with fixed values.
 * Delays are measured on the machine's microsecond clock and expressed in timer tick periods.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "pc/pc.h"
#include "screen/dos_memory.h"
#include "screen/keyboard.h"
#include "screen/timer.h"
#include "support/fresh_pc.h"
#include "support/key_script.h"

namespace {
// Microseconds per timer tick, used here only to turn elapsed clock time into tick periods.
constexpr double TICK_US = 54925.4;

// The BIOS calls themselves cost a few microseconds beyond the tick edge.
constexpr double CALL_SLACK = 0.005;

// The simulated time one delay_ticks(n) call takes, in tick periods; the call itself advances pc's
// clock, so the difference is the delay.
double ticks_spent(FreshPc& pc, uint16_t n) {
  const uint64_t start = pc.machine.clock.now_us();
  delay_ticks(n);
  return double(pc.machine.clock.now_us() - start) / TICK_US;
}
}  // namespace

TEST(ReadKey, GivesTheCharacterOrTheScanCodeTimes256) {
  FreshPc pc;
  // Key words carry the scan code in the high byte and the character in the low one: 0x1E61 reads
  // back as 0x61, while 0x3B00, having no character, reads back whole as 0x3B times 256.
  pc.screen.type({0x3B00, 0x1E61, 0x011B, 0x4700});
  EXPECT_EQ(key_available(), 1);
  EXPECT_EQ(key_available(), 1);  // looking does not take it
  EXPECT_EQ(read_key(), 0x3B00);
  EXPECT_EQ(read_key(), 0x61);
  EXPECT_EQ(read_key(), 0x1B);
  EXPECT_EQ(read_key(), 0x4700);
  EXPECT_EQ(key_available(), 0);
}

TEST(ReadKey, AKeyScriptAnswersTheWaitsWhileItLivesAndNoLonger) {
  // A script can't be copied, so its lifetime alone decides when it stops answering waits.
  static_assert(!std::is_copy_constructible_v<KeyScript> && !std::is_copy_assignable_v<KeyScript>);
  FreshPc pc;
  for (const uint16_t key : {uint16_t('a'), key::ESCAPE}) {
    KeyScript script(pc, {key});
    EXPECT_EQ(read_key(), key);
    EXPECT_EQ(script.waits(), 1u);
  }
  EXPECT_THROW(read_key(), frontend::NoMoreKeys) << "no script is left to answer";
}

TEST(DelayTicks, LastsOneToTwoTickPeriodsAlsoAcrossWraps) {
  // Starts just below 0x10000, just below 0x20000 and at the last tick of the day, so the delay's
  // tick edge carries out of a 16-bit word or wraps the day.
  for (uint32_t start : {1000u, 0xFFFFu, 0x1FFFFu, pc::TICKS_PER_DAY - 1}) {
    SCOPED_TRACE(start);
    FreshPc pc;
    pc.machine.clock.set_ticks(start);
    pc.machine.clock.spend(20'000);  // part way into the tick
    // The delay starts 20 000 µs into a tick, and one requested tick must still last at least a
    // full period and at most two.
    const double one = ticks_spent(pc, 1);
    EXPECT_GE(one, 1.0);
    EXPECT_LE(one, 2.0 + CALL_SLACK);
  }
  FreshPc pc;
  pc.machine.clock.spend(30'000);
  // Even zero ticks takes some time, but never more than one period.
  const double zero = ticks_spent(pc, 0);
  EXPECT_GT(zero, 0.0);
  EXPECT_LE(zero, 1.0 + CALL_SLACK);
  const double six = ticks_spent(pc, 6);
  EXPECT_GE(six, 6.0);
  EXPECT_LE(six, 7.0 + CALL_SLACK);
}

TEST(FreeMemory, DividesParagraphsBy64Point125) {
  pc::MachineOptions o;
  o.free_paragraphs = 0x9000;
  FreshPc pc(o);
  // 0x9000 is 36864 paragraphs; divided by 64.125 that gives 574.9, which is truncated to 574.
  EXPECT_EQ(free_memory_kb(), 574u);
}

TEST(SpeakerTone, ProgramsTimerChannel2WithoutSwitchingTheSpeakerOn) {
  FreshPc pc;
  speaker_tone(350);
  // A 350 tone gives divisor 3409. Bits 0 and 1 of the speaker gate stay clear and no tone is
  // recorded, so nothing sounds.
  EXPECT_EQ(pc.machine.timer2_divisor(), 3409);
  EXPECT_EQ(pc.machine.speaker_gate() & 3, 0);
  EXPECT_TRUE(pc.screen.tones().empty());
}
