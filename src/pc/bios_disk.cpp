// int 13h (diskette) and the ports: the program's access to the hardware.
#include "pc/hardware.h"
#include "pc/machine.h"
#include "pc/pc.h"

using pc::machine;

namespace {

// Makes the call on the diskette system and waits for the drive.
template <typename Call>
uint8_t disk_call(Call call) {
  // Each diskette call spends the BIOS-call time first, is counted in the reports, and then runs
  // on the shared diskette system. The busy time is read only after the call has returned and is
  // handed to drive_busy before the status goes back to the caller.
  pc::Machine& m = machine();
  m.spend(pc::BIOS_CALL_US);
  m.reports.disk_call();
  // The status byte from the diskette system is returned unchanged.
  const uint8_t status = call(m.diskettes);
  m.drive_busy(m.diskettes.busy_us());
  return status;
}
}  // namespace

uint8_t bios_disk_reset() {
  return disk_call([](pc::DisketteSystem& d) { return d.reset(); });
}

// The lambda captures the arguments by reference, which holds because disk_call runs it before
// this function returns.
uint8_t bios_disk_read(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
                       uint8_t* buffer) {
  return disk_call(
      [&](pc::DisketteSystem& d) { return d.read(drive, head, cylinder, sector, count, buffer); });
}

uint8_t bios_disk_write(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                        uint8_t count, const uint8_t* buffer) {
  return disk_call(
      [&](pc::DisketteSystem& d) { return d.write(drive, head, cylinder, sector, count, buffer); });
}

uint8_t bios_disk_verify(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                         uint8_t count) {
  return disk_call(
      [&](pc::DisketteSystem& d) { return d.verify(drive, head, cylinder, sector, count); });
}

uint8_t bios_disk_format(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t count,
                         const uint8_t* address_fields) {
  // Unlike the other calls, format takes no starting sector; the address fields describe the
  // sectors to lay down.
  return disk_call([&](pc::DisketteSystem& d) {
    return d.format(drive, head, cylinder, count, address_fields);
  });
}

// Port access goes straight to the machine, without the BIOS-call time the int 13h functions
// spend.
uint8_t port_in(uint16_t port) { return machine().port_in(port); }
void port_out(uint16_t port, uint8_t value) { machine().port_out(port, value); }
