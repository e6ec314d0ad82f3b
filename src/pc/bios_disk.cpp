// int 13h (diskette) and the ports: the program's access to the hardware.
#include "pc/machine.h"
#include "pc/pc.h"

using pc::machine;

namespace {
constexpr uint64_t BIOS_CALL_US = 20;

pc::DisketteSystem& disk_call() {
  machine().spend(BIOS_CALL_US);
  return machine().diskettes;
}
}  // namespace

uint8_t bios_disk_reset() { return disk_call().reset(); }

uint8_t bios_disk_read(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                       uint8_t count, uint8_t* buffer) {
  return disk_call().read(drive, head, cylinder, sector, count, buffer);
}

uint8_t bios_disk_write(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                        uint8_t count, const uint8_t* buffer) {
  return disk_call().write(drive, head, cylinder, sector, count, buffer);
}

uint8_t bios_disk_verify(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                         uint8_t count) {
  return disk_call().verify(drive, head, cylinder, sector, count);
}

uint8_t bios_disk_format(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t count,
                         const uint8_t* address_fields) {
  return disk_call().format(drive, head, cylinder, count, address_fields);
}

uint8_t port_in(uint16_t port) { return machine().port_in(port); }
void port_out(uint16_t port, uint8_t value) { machine().port_out(port, value); }
