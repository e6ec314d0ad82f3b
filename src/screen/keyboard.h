// The keyboard through the BIOS.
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
