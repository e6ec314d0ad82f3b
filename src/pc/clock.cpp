#include "pc/clock.h"

#include <ctime>
#include <thread>

namespace pc {

namespace {
// How far the virtual clock may run ahead of the host before it sleeps, and
// how far it may fall behind (when the host is busy) before it skips ahead.
constexpr uint64_t MAX_LEAD_US = 2000;
constexpr uint64_t MAX_LAG_US = 50'000;

uint64_t tick_start_us(uint64_t tick) {
  // First microsecond of day-time that belongs to `tick`.
  return (tick * MICROSECONDS_PER_DAY + TICKS_PER_DAY - 1) / TICKS_PER_DAY;
}
}  // namespace

Clock::Clock(Mode mode) : mode_(mode), host_start_(std::chrono::steady_clock::now()) {
  if (mode_ == Mode::RealTime) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    origin_us_ =
        (uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec)) *
        1'000'000ULL;
  } else {
    origin_us_ = 12ULL * 3600 * 1'000'000ULL;  // noon
  }
}

uint64_t Clock::host_us() const {
  return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - host_start_)
                      .count());
}

void Clock::spend(uint64_t us) {
  now_us_ += us;
  if (mode_ != Mode::RealTime) return;
  const uint64_t host = host_us();
  if (now_us_ > host + MAX_LEAD_US)
    std::this_thread::sleep_for(std::chrono::microseconds(now_us_ - host));
  else if (host > now_us_ + MAX_LAG_US)
    now_us_ = host - MAX_LAG_US;
}

void Clock::catch_up() {
  if (mode_ != Mode::RealTime) return;
  const uint64_t host = host_us();
  if (host > now_us_) now_us_ = host;
}

uint32_t Clock::ticks() const {
  const uint64_t day_us = (origin_us_ + now_us_) % MICROSECONDS_PER_DAY;
  return uint32_t(day_us * TICKS_PER_DAY / MICROSECONDS_PER_DAY);
}

void Clock::skip_to_next_tick() {
  const uint64_t day_us = (origin_us_ + now_us_) % MICROSECONDS_PER_DAY;
  const uint64_t next = tick_start_us(ticks() + uint64_t{1});
  spend(next - day_us);
}

void Clock::set_ticks(uint32_t t) {
  const uint64_t day_us = tick_start_us(t % TICKS_PER_DAY);
  // Choose the origin so that origin + now lands on the start of tick t.
  origin_us_ =
      (day_us + MICROSECONDS_PER_DAY - now_us_ % MICROSECONDS_PER_DAY) % MICROSECONDS_PER_DAY;
}

}  // namespace pc
