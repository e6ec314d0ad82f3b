// int 16h (keyboard) and int 1Ah (time of day).
#include "pc/hardware.h"
#include "pc/machine.h"
#include "pc/pc.h"

using pc::machine;

namespace {
// Virtual time charged for each key poll the keyboard judges idle, so a program spinning on a key
// check moves the clock forward quickly.
constexpr uint64_t IDLE_KEY_POLL_US = 10'000;
}  // namespace

uint16_t bios_key_read() {
  pc::Machine& m = machine();
  m.spend(pc::BIOS_CALL_US);
  // Blocks in the frontend until a key arrives, then catch_up brings the virtual clock up to the
  // host's after the wait.
  if (m.keyboard.empty()) {
    m.reports.key_wait();
    m.frontend().wait_for_key();
    m.clock.catch_up();
  }
  return m.keyboard.pop();
}

bool bios_key_available(uint16_t* key) {
  pc::Machine& m = machine();
  m.spend(pc::BIOS_CALL_US);
  if (m.keyboard.empty()) m.frontend().poll_keys();
  if (m.keyboard.poll_idle()) {  // an empty buffer, polled again and again
    m.spend(IDLE_KEY_POLL_US);
    return false;
  }
  // The key is peeked rather than popped, so it stays buffered for the next bios_key_read.
  if (m.keyboard.empty()) return false;
  *key = m.keyboard.peek();
  return true;
}

uint32_t bios_ticks() {
  pc::Machine& m = machine();
  m.spend(pc::BIOS_CALL_US);
  uint32_t ticks = m.clock.ticks();
  // When the tick count keeps being polled without progress, the clock jumps to the start of the
  // next tick and the keyboard learns the new count.
  if (m.keyboard.tick_poll_idle(ticks)) {
    m.clock.skip_to_next_tick();
    m.frontend().on_activity();
    ticks = m.clock.ticks();
    m.keyboard.ticks_skipped_to(ticks);
  }
  return ticks;
}
