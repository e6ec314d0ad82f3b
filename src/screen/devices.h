// Keyboard, timer, speaker and memory figures.
//
// Key codes are 16-bit: the character code (1-255) of a key that has one,
// otherwise the keyboard scan code × 256.
#pragma once

#include <cstdint>

#include "pc/keys.h"

// Waits for a keystroke and takes it.
uint16_t read_key();
// 1 when a keystroke waits (it stays in the buffer), else 0.
int16_t key_available();
// Returns once more than `ticks` BIOS timer ticks (1/18.2 s) have passed.
void delay_ticks(uint16_t ticks);
// Sets timer channel 2 to a square wave of `frequency` Hz; the speaker gate
// is left as it is.
void speaker_tone(uint16_t frequency);
// The largest block DOS could still allocate, in kilobytes.
uint32_t free_memory_kb();
