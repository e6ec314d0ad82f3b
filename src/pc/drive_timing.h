// How long a 5¼-inch double-density drive takes: the time a head step, a
// head settle and the spinning diskette cost the controller's calls.
//
// The diskette turns at 300 RPM. A track is nine sector slots that fill one
// revolution, gaps included; slot 1 begins at the index hole. A read, write
// or verify waits for its first sector to come under the head and then
// takes one slot per sector; a format waits for the index hole and takes
// one revolution. The rotational position follows from the clock. Pure
// functions: the drives keep the head positions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/hardware.h"

namespace pc {

enum class DriveSpeed {
  Real,     // the drive as it is
  Fast,     // the same drive, every figure times FAST_SCALE
  Instant,  // no drive time at all
};
constexpr DriveSpeed DEFAULT_DRIVE_SPEED = DriveSpeed::Fast;
// Makes a whole 360K load, a verified copy, and a copy that formats every
// track take from 1.5 to 3 seconds (2/43, about a twenty-first and a half),
// so that every track number and activity letter can be seen.
struct Scale {
  uint64_t numerator, denominator;
  uint64_t of(uint64_t us) const { return us * numerator / denominator; }
};
constexpr Scale FAST_SCALE{2, 43};

// "real", "fast", "instant".
const char* drive_speed_name(DriveSpeed speed);
std::optional<DriveSpeed> parse_drive_speed(const std::string& name);

constexpr int SLOTS_PER_TRACK = 9;

struct DriveFigures {
  uint64_t revolution_us;   // one turn of the diskette
  uint64_t step_us;         // moving the head by one cylinder
  uint64_t settle_us;       // after the last step, before the head reads
  uint64_t address_gap_us;  // the gap that opens each slot, ahead of its address mark
};

// The figures of a drive running at `speed` (all 0 for Instant), stepping
// and settling as the diskette parameter table `parameters` says, as the
// BIOS programs the controller from it.
DriveFigures drive_figures(DriveSpeed speed, const uint8_t* parameters = DOS_DISK_PARAMETERS);

// Moving the head from cylinder `from` to `to`: the steps and the settle
// (nothing when it stays).
uint64_t seek_us(const DriveFigures& figures, int from, int to);

// From `at_us` on the clock until `count` sector slots from sector `first` on
// have passed the head: the wait for sector `first` (still in time when it
// arrives during the gap ahead of the address mark) and one slot per sector.
// A format is the nine slots from sector 1, which begin at the index hole.
uint64_t transfer_us(const DriveFigures& figures, uint64_t at_us, int first, int count);

}  // namespace pc
