// The BIOS keyboard buffer, and how the program has been polling it and the
// tick count: a program that keeps asking for a key or for the time is idle,
// and the machine lets the host rest meanwhile.
#pragma once

#include <cstdint>
#include <deque>

namespace pc {

class KeyboardBuffer {
 public:
  // After this many fruitless polls in a row the program is taken to be idle.
  static constexpr unsigned IDLE_POLLS = 3;

  // BIOS key codes: scan code × 256 + character, first in, first out.
  void push(uint16_t key) { keys_.push_back(key); }
  bool empty() const { return keys_.empty(); }
  // The first waiting key; the buffer must not be empty.
  uint16_t peek() const { return keys_.front(); }
  // Takes the first waiting key, which ends a run of empty polls.
  uint16_t pop();

  // A poll for a key: true when the buffer is empty for the IDLE_POLLS-th
  // time in a row or more; a waiting key ends the run.
  bool poll_idle();
  // A poll of the tick count that read `ticks`: true when it read the same
  // count for the IDLE_POLLS-th time in a row, which starts the run again.
  bool tick_poll_idle(uint32_t ticks);
  // The machine moved the clock on to `ticks` after an idle tick poll.
  void ticks_skipped_to(uint32_t ticks) { last_tick_polled_ = ticks; }

 private:
  std::deque<uint16_t> keys_;
  unsigned empty_key_polls_ = 0;
  unsigned same_tick_polls_ = 0;
  uint32_t last_tick_polled_ = 0;
};

}  // namespace pc
