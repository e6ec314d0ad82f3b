#include "screen/timer.h"

#include "pc/hardware.h"
#include "pc/pc.h"

void delay_ticks(uint16_t ticks) {
  // Counted in whole ticks from the first reading; a count that went back
  // has passed midnight.
  const uint32_t start = bios_ticks();
  for (;;) {
    const uint32_t now = bios_ticks();
    const uint32_t elapsed = now >= start ? now - start : now + pc::TICKS_PER_DAY - start;
    if (elapsed > ticks) return;
  }
}

void speaker_tone(uint16_t frequency) {
  const uint32_t divisor = frequency ? pc::PIT_HZ / frequency : 0;
  port_out(pc::PIT_MODE_PORT, pc::CHANNEL2_SQUARE_WAVE);
  port_out(pc::PIT_CHANNEL2_PORT, uint8_t(divisor & 0xFF));
  port_out(pc::PIT_CHANNEL2_PORT, uint8_t((divisor >> 8) & 0xFF));
}
