// The timer: the BIOS tick count for waits, and channel 2 for the speaker.
#pragma once

#include <cstdint>

// Returns once more than `ticks` BIOS timer ticks (1/18.2 s) have passed.
void delay_ticks(uint16_t ticks);
// Sets timer channel 2 to a square wave of `frequency` Hz; the speaker gate
// is left as it is.
void speaker_tone(uint16_t frequency);
