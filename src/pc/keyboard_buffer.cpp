/*
 * Queues waiting keys and counts runs of fruitless key and tick polls; a pop or a waiting key ends
 * the key-poll run.
 */
#include "pc/keyboard_buffer.h"

namespace pc {

uint16_t KeyboardBuffer::pop() {
  empty_key_polls_ = 0;
  const uint16_t key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyboardBuffer::poll_idle() {
  if (!empty()) {
    empty_key_polls_ = 0;
    return false;
  }
  return ++empty_key_polls_ >= IDLE_POLLS;
}

bool KeyboardBuffer::tick_poll_idle(uint32_t ticks) {
  if (ticks != last_tick_polled_) {
    same_tick_polls_ = 0;
    last_tick_polled_ = ticks;
    return false;
  }
  // After a new count, the third repeated read returns true and starts the run over.
  if (++same_tick_polls_ < IDLE_POLLS) return false;
  same_tick_polls_ = 0;
  return true;
}

}  // namespace pc
