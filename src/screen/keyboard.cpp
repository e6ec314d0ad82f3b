/*
 * Takes BIOS keystrokes and reduces a key that has a character code to that code alone.
 */
#include "screen/keyboard.h"

#include "pc/pc.h"

uint16_t read_key() {
  const uint16_t key = bios_key_read();
  return (key & 0xFF) ? uint16_t(key & 0xFF) : key;
}

int16_t key_available() {
  uint16_t key = 0;
  return bios_key_available(&key) ? 1 : 0;
}
