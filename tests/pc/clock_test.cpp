/*
 * Checks that a Clock in virtual mode counts 18.2 ticks per second and wraps to tick 0 at midnight
 * when skipped forward.
 */
#include "pc/clock.h"

#include <gtest/gtest.h>

using pc::Clock;

TEST(Clock, CountsEighteenPointTwoTicksASecond) {
  Clock clock(Clock::Mode::Virtual);
  clock.set_ticks(1000);
  EXPECT_EQ(clock.ticks(), 1000u);
  clock.spend(10'000'000);  // ten seconds
  // Ten seconds at 18.2 ticks a second adds 182 ticks.
  EXPECT_EQ(clock.ticks(), 1000u + 182u);
}

TEST(Clock, SkipsToTheNextTickAndWrapsAtMidnight) {
  Clock clock(Clock::Mode::Virtual);
  clock.set_ticks(pc::TICKS_PER_DAY - 1);
  clock.spend(1000);
  // Starting from the day's last tick, the next tick wraps the count to zero instead of reaching
  // TICKS_PER_DAY.
  clock.skip_to_next_tick();
  EXPECT_EQ(clock.ticks(), 0u);
  const uint64_t before = clock.now_us();
  clock.skip_to_next_tick();
  EXPECT_EQ(clock.ticks(), 1u);
  EXPECT_NEAR(double(clock.now_us() - before), 54925.0, 2.0);  // one whole tick period
}
