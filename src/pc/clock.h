// The virtual PC's sense of time.
//
// Time advances by what the program does (each port read or BIOS call costs
// a few microseconds, as it would on the PC) and jumps ahead when the program
// idles. In real-time mode the virtual clock is kept from running ahead of
// the host's clock by sleeping, so drawing and the program's timed waits run
// at period speed without burning a core; after a blocking wait it catches up
// with the host. In virtual mode it never sleeps: tests run at full speed and
// still see the timing the program relies on.
#pragma once

#include <chrono>
#include <cstdint>

#include "pc/hardware.h"

namespace pc {

constexpr uint64_t MICROSECONDS_PER_DAY = 86'400'000'000ULL;

class Clock {
 public:
  enum class Mode { RealTime, Virtual };
  explicit Clock(Mode mode);

  Mode mode() const { return mode_; }
  uint64_t now_us() const { return now_us_; }

  // The program spent `us` microseconds of work.
  void spend(uint64_t us);
  // The program waited for the outside world (keyboard, host files): in
  // real-time mode, bring the virtual clock up to the host's.
  void catch_up();

  // BIOS tick count since midnight (int 1Ah function 00h).
  uint32_t ticks() const;
  // Idle until the tick count changes.
  void skip_to_next_tick();
  // Test aid: make the tick count `t`, just after the tick began.
  void set_ticks(uint32_t t);

 private:
  uint64_t host_us() const;

  Mode mode_;
  uint64_t now_us_ = 0;     // virtual time since the machine started
  uint64_t origin_us_ = 0;  // time of day, in microseconds, when the machine started
  std::chrono::steady_clock::time_point host_start_;
};

}  // namespace pc
