// The program's reports of its loads and copies, to the platform's record.
#include "pc/hardware.h"
#include "pc/machine.h"
#include "pc/pc.h"

using pc::machine;

namespace {

// Fields go in the order cylinders, heads, sectors. Any side count other than 2 is taken as
// single-sided, so sides 0 gives one head.
media::DiskGeometry geometry_of(uint8_t sides, uint8_t tracks, uint8_t sectors) {
  return {tracks, uint8_t(sides == 2 ? 2 : 1), sectors};
}

}  // namespace

void platform_load_ended(uint8_t drive, int16_t result, uint8_t sides, uint8_t tracks,
                         uint8_t sectors) {
  pc::Machine& m = machine();
  m.spend(pc::BIOS_CALL_US);
  // Out-of-range drive numbers are dropped without a report, but the BIOS-call time has already
  // been spent.
  if (drive < pc::DisketteSystem::DRIVES)
    m.reports.load_ended(m.diskettes, drive, result, geometry_of(sides, tracks, sectors));
}

void platform_copy_ended(uint8_t drive, int16_t copy, int16_t error, uint8_t sides, uint8_t tracks,
                         uint8_t sectors) {
  pc::Machine& m = machine();
  m.spend(pc::BIOS_CALL_US);
  if (drive < pc::DisketteSystem::DRIVES)
    m.reports.copy_ended(m.diskettes, drive, copy, error, geometry_of(sides, tracks, sectors));
}
