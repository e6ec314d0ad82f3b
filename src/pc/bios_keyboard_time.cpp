// int 16h (keyboard) and int 1Ah (time of day).
#include "pc/hardware.h"
#include "pc/machine.h"
#include "pc/pc.h"

using pc::machine;

namespace {
// After this many fruitless polls in a row the program is taken to be idle.
constexpr unsigned IDLE_POLLS = 3;
constexpr uint64_t IDLE_KEY_POLL_US = 10'000;
}  // namespace

uint16_t bios_key_read() {
  pc::Machine& m = machine();
  m.spend(pc::BIOS_CALL_US);
  if (m.keyboard.empty()) {
    m.frontend().wait_for_key();
    m.clock.catch_up();
  }
  m.empty_key_polls = 0;
  const uint16_t key = m.keyboard.front();
  m.keyboard.pop_front();
  return key;
}

bool bios_key_available(uint16_t* key) {
  pc::Machine& m = machine();
  m.spend(pc::BIOS_CALL_US);
  if (m.keyboard.empty()) m.frontend().poll_keys();
  if (m.keyboard.empty()) {
    if (++m.empty_key_polls >= IDLE_POLLS) m.spend(IDLE_KEY_POLL_US);
    return false;
  }
  m.empty_key_polls = 0;
  *key = m.keyboard.front();
  return true;
}

uint32_t bios_ticks() {
  pc::Machine& m = machine();
  m.spend(pc::BIOS_CALL_US);
  uint32_t ticks = m.clock.ticks();
  if (ticks != m.last_tick_polled) {
    m.same_tick_polls = 0;
  } else if (++m.same_tick_polls >= IDLE_POLLS) {
    m.clock.skip_to_next_tick();
    m.frontend().on_activity();
    ticks = m.clock.ticks();
    m.same_tick_polls = 0;
  }
  m.last_tick_polled = ticks;
  return ticks;
}
