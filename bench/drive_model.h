// What the drive model (pc/drive_timing.h) says a whole 360K load and a
// verified copy take, from a start where a BIOS tick and a turn of the
// diskette begin together and both heads stand at cylinder 0. The
// copy-speed benchmark prints them beside what it measures, and the tests
// hold the program to them.
#pragma once

#include <cstdint>

#include "disk/diskette_access.h"
#include "pc/clock.h"
#include "pc/drive_timing.h"
#include "pc/machine.h"

namespace drive_model {

// The spin-up waits until more than 6 ticks have passed: from the start of
// a tick, 7 of them.
constexpr uint64_t SPIN_UP_US = 7 * pc::MICROSECONDS_PER_DAY / pc::TICKS_PER_DAY;
// Between the drive check's probe and the FAT, the loader draws its window:
// about 9 ms of work on the PC.
constexpr uint64_t WINDOW_DRAWING_US = 9'000;
constexpr int CYLINDERS = 40;

// `t` rounded up to a whole number of `revolution`s.
inline uint64_t next_turn(uint64_t t, uint64_t revolution) {
  return revolution ? (t + revolution - 1) / revolution * revolution : t;
}

// Brings both heads to cylinder 0, without drive time, and the clock to the
// start of a tick and of a turn, and lets the drives run at `speed`.
inline void start_even(pc::Machine& machine, pc::DriveSpeed speed) {
  machine.diskettes.set_timing(machine.clock, pc::DriveSpeed::Instant);
  reset_disk_system();
  machine.diskettes.set_timing(machine.clock, speed);
  const uint64_t now = machine.clock.now_us();
  machine.clock.spend(next_turn(now, pc::drive_figures(pc::DriveSpeed::Real).revolution_us) - now);
  machine.clock.set_ticks(1000);
}

inline uint64_t load_us(pc::DriveSpeed speed) {
  const pc::DriveFigures drive = pc::drive_figures(speed);
  // The probe reads sector 1 after the spin-up; the FAT, sectors 2 to 5,
  // after the window is drawn (at real speed sector 2 has gone by then).
  uint64_t t = SPIN_UP_US;
  t += pc::transfer_us(drive, t, 1, 1) + WINDOW_DRAWING_US;
  t += pc::transfer_us(drive, t, 2, 4);
  // Cylinder 0 waits for sector 1 and reads both sides; each further
  // cylinder's step lets sector 1 go by: three turns a cylinder.
  t += pc::transfer_us(drive, t, 1, 9) + drive.revolution_us;
  return t + (CYLINDERS - 1) * 3 * drive.revolution_us;
}

inline uint64_t copy_us(pc::DriveSpeed speed, bool formatted) {
  const uint64_t turn = pc::drive_figures(speed).revolution_us;
  // Each side written and verified (and formatted first): two (three)
  // turns; each step costs one more.
  const uint64_t side = formatted ? 3 * turn : 2 * turn;
  return next_turn(SPIN_UP_US, turn) + 2 * side + (CYLINDERS - 1) * (2 * side + turn);
}

}  // namespace drive_model
