#include "pc/drive_timing.h"

#include <cstdlib>

namespace pc {

namespace {

// A 5¼-inch double-density drive turns 300 times a minute.
constexpr uint64_t REVOLUTION_US = 200'000;
// Gap 3 (50h bytes as the format writes it) and the sync bytes ahead of
// each address mark, about 90 bytes at 32 µs a byte (250 kbit/s).
constexpr uint64_t ADDRESS_GAP_US = 2'900;
// The controller's step-rate code n steps every (16 − n) units, of 2 ms
// at the 250 kbit/s of a double-density diskette.
constexpr uint64_t STEP_UNIT_US = 2'000;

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

DriveFigures drive_figures(DriveSpeed speed, const uint8_t* parameters) {
  const DriveFigures real = {
      .revolution_us = REVOLUTION_US,
      .step_us = (16 - uint64_t(parameters[DISK_PARAMETER_STEP_RATE] >> 4)) * STEP_UNIT_US,
      .settle_us = uint64_t(parameters[DISK_PARAMETER_HEAD_SETTLE]) * 1'000,
      .address_gap_us = ADDRESS_GAP_US,
  };
  switch (speed) {
    case DriveSpeed::Real: return real;
    case DriveSpeed::Fast:
      return {FAST_SCALE.of(real.revolution_us), FAST_SCALE.of(real.step_us),
              FAST_SCALE.of(real.settle_us), FAST_SCALE.of(real.address_gap_us)};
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
