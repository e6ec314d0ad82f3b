#include "pc/drive_timing.h"

#include <cstdlib>

namespace pc {

namespace {

// A 5¼-inch double-density drive on the PC.
constexpr DriveFigures REAL_DRIVE = {
    // 300 revolutions a minute.
    .revolution_us = 200'000,
    // Step rate Dh in the diskette parameter table: (16 - 13) × 2 ms at 250 kbit/s.
    .step_us = 6'000,
    // Head settle time in the same table: 0Fh, 15 ms.
    .settle_us = 15'000,
    // Gap 3 (50h bytes as the format writes it) and the sync bytes ahead of
    // each address mark, about 90 bytes at 32 µs a byte (250 kbit/s).
    .address_gap_us = 2'900,
};

}  // namespace

const char* drive_speed_name(DriveSpeed speed) {
  switch (speed) {
    case DriveSpeed::Real: return "real";
    case DriveSpeed::Fast: return "fast";
    case DriveSpeed::Instant: return "instant";
  }
  return "";
}

std::optional<DriveSpeed> parse_drive_speed(const std::string& name) {
  for (const DriveSpeed speed : {DriveSpeed::Real, DriveSpeed::Fast, DriveSpeed::Instant})
    if (name == drive_speed_name(speed)) return speed;
  return std::nullopt;
}

DriveFigures drive_figures(DriveSpeed speed) {
  switch (speed) {
    case DriveSpeed::Real: return REAL_DRIVE;
    case DriveSpeed::Fast:
      return {FAST_SCALE.of(REAL_DRIVE.revolution_us), FAST_SCALE.of(REAL_DRIVE.step_us),
              FAST_SCALE.of(REAL_DRIVE.settle_us), FAST_SCALE.of(REAL_DRIVE.address_gap_us)};
    case DriveSpeed::Instant: break;
  }
  return {0, 0, 0, 0};
}

uint64_t seek_us(const DriveFigures& figures, int from, int to) {
  if (from == to) return 0;
  return uint64_t(std::abs(to - from)) * figures.step_us + figures.settle_us;
}

uint64_t transfer_us(const DriveFigures& figures, uint64_t at_us, int first, int count) {
  const uint64_t revolution = figures.revolution_us;
  if (revolution == 0) return 0;
  const uint64_t slot = uint64_t((first - 1) % SLOTS_PER_TRACK);
  const uint64_t start = slot * revolution / SLOTS_PER_TRACK;
  const uint64_t end = (slot + uint64_t(count)) * revolution / SLOTS_PER_TRACK;
  const uint64_t phase = at_us % revolution;
  // Time until the address mark of slot `start` next passes, less the gap
  // ahead of it: a call arriving inside that gap starts with the slot.
  const uint64_t to_mark = (start + figures.address_gap_us + revolution - phase) % revolution;
  return to_mark + (end - start) - figures.address_gap_us;
}

}  // namespace pc
