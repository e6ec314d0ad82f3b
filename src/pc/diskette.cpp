#include "pc/diskette.h"

namespace pc {

// No drive holds a diskette yet.
uint8_t DisketteSystem::reset() { return DISK_OK; }

uint8_t DisketteSystem::read(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t*) {
  return DISK_NOT_READY;
}

uint8_t DisketteSystem::write(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t*) {
  return DISK_NOT_READY;
}

uint8_t DisketteSystem::verify(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {
  return DISK_NOT_READY;
}

std::string DisketteSystem::describe(uint8_t) const { return "empty"; }

uint8_t DisketteSystem::format(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t*) {
  return DISK_NOT_READY;
}

}  // namespace pc
