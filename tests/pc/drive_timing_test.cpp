/*
 * Tests of the diskette timing model and of how pc::DisketteSystem charges it. First the speed
 * names round-trip, seeks cost a step per cylinder plus one settle, and transfers wait for their
 * first sector and then take a slot per sector. Then a DisketteSystem on a virtual Clock keeps
 * each drive's head and the rotation phase from call to call. The last test shows step, settle and
 * motor-off times taken from the int 1Eh parameter table in emulated memory, read at each call.
 */
#include "pc/drive_timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "pc/clock.h"
#include "pc/diskette_controller.h"
#include "pc/hardware.h"
#include "pc/memory.h"
#include "support/temp_dir.h"

using pc::DriveSpeed;

namespace {

// 300 RPM is five turns a second, so one turn takes 200,000 µs.
constexpr uint64_t REVOLUTION = 200'000;  // µs at 300 RPM
// Nine sectors share a turn, and integer division makes each 22,222 µs.
constexpr uint64_t SLOT = REVOLUTION / 9;

}  // namespace

TEST(DriveTiming, SpeedsAreNamed) {
  for (const DriveSpeed speed : {DriveSpeed::Real, DriveSpeed::Fast, DriveSpeed::Instant})
    EXPECT_EQ(pc::parse_drive_speed(pc::drive_speed_name(speed)), speed);
  EXPECT_EQ(pc::parse_drive_speed("slow"), std::nullopt);
  // Only the exact names round-trip, so this capitalised spelling is refused.
  EXPECT_EQ(pc::parse_drive_speed("Real"), std::nullopt);
}

TEST(DriveTiming, SeeksStepEachCylinderAndSettleOnce) {
  // Real seeks take 6,000 µs a step plus a 15,000 µs settle, and no settle when the head stays
  // put. For example, 5 to 3 is 2 × 6,000 + 15,000. The Fast figures are the Real ones × 2/43
  // rounded down: 6,000 → 279 and 15,000 → 697.
  struct Case {
    DriveSpeed speed;
    int from, to;
    uint64_t us;
  } cases[] = {
      {DriveSpeed::Real, 0, 0, 0},
      {DriveSpeed::Real, 0, 1, 6'000 + 15'000},
      {DriveSpeed::Real, 5, 3, 12'000 + 15'000},
      {DriveSpeed::Real, 39, 0, 234'000 + 15'000},
      {DriveSpeed::Fast, 0, 1, 279 + 697},
      {DriveSpeed::Fast, 39, 0, 39 * 279 + 697},
      {DriveSpeed::Instant, 39, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(pc::drive_speed_name(c.speed)) + " " + std::to_string(c.from) +
                 " to " + std::to_string(c.to));
    EXPECT_EQ(pc::seek_us(pc::drive_figures(c.speed), c.from, c.to), c.us);
  }
}

TEST(DriveTiming, TransfersWaitForTheirFirstSectorThenTakeASlotEach) {
  // Sector 1 is still caught up to 2,900 µs past the index hole, and a transfer from it ends at
  // the next index. For example, starting at 2,900 leaves 197,100 µs. Sectors 2 to 5 end at 5/9 of
  // a turn, 111,111 µs, so starting from SLOT they take 111,111 − 22,222 = 4 × SLOT + 1. A Fast
  // turn is 200,000 × 2/43 = 9,302 µs, and its window is 134 µs, which 1,050 has passed.
  struct Case {
    const char* name;
    DriveSpeed speed;
    uint64_t at_us;
    int first, count;
    uint64_t us;
  } cases[] = {
      {"a whole track from the index hole", DriveSpeed::Real, 0, 1, 9, REVOLUTION},
      {"in the gap ahead of sector 1: still in time", DriveSpeed::Real, 2'900, 1, 9,
       REVOLUTION - 2'900},
      {"just past sector 1's address mark: a revolution later", DriveSpeed::Real, 2'901, 1, 9,
       2 * REVOLUTION - 2'901},
      {"after a one-cylinder step: sector 1 has gone by", DriveSpeed::Real, 21'000, 1, 9,
       2 * REVOLUTION - 21'000},
      {"the phase follows the clock over whole turns", DriveSpeed::Real, 5 * REVOLUTION + 100, 1, 9,
       REVOLUTION - 100},
      {"sectors 2 to 5 right after sector 1", DriveSpeed::Real, SLOT, 2, 4, 4 * SLOT + 1},
      {"one sector, half a turn away", DriveSpeed::Real, REVOLUTION / 2 + 2'900, 1, 1,
       REVOLUTION / 2 - 2'900 + SLOT},
      {"fast: the same drive scaled by 2/43", DriveSpeed::Fast, 0, 1, 9, 9'302},
      {"fast: a missed sector costs a fast revolution", DriveSpeed::Fast, 1'050, 1, 9,
       2 * 9'302 - 1'050},
      {"instant", DriveSpeed::Instant, 12'345, 1, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pc::transfer_us(pc::drive_figures(c.speed), c.at_us, c.first, c.count), c.us);
  }
}

// The controller keeps each drive's head where its last call left it.
TEST(DriveTiming, DrivesChargeSeeksAndRotationOnTheClock) {
  TempDir dir;
  // 40 cylinders × 2 heads × 9 sectors × 512 bytes.
  write_file(dir.file("disk.img"), std::vector<uint8_t>(368'640));
  pc::Clock clock(pc::Clock::Mode::Virtual);
  pc::DisketteSystem disks;
  disks.set_timing(clock, DriveSpeed::Real);
  std::string error;
  ASSERT_TRUE(disks.insert(0, dir.file("disk.img"), error)) << error;
  ASSERT_TRUE(disks.insert(1, dir.file("other.img"), error)) << error;  // blank
  std::vector<uint8_t> buffer(9 * 512);

  enum class Call { Read, Verify, Format, Reset, ReadEmptyDrive, BadCommand };
  struct Step {
    const char* name;
    Call call;
    uint8_t drive, cylinder;
    uint64_t busy_us;
  } steps[] = {
      {"cylinder 0 from the index hole", Call::Read, 0, 0, REVOLUTION},
      {"head 1 of the same cylinder: no seek, no wait", Call::Verify, 0, 0, REVOLUTION},
      {"the next cylinder misses sector 1", Call::Read, 0, 1, 2 * REVOLUTION},
      {"two cylinders on", Call::Read, 0, 3, 2 * REVOLUTION},
      {"drive B: is still at cylinder 0; a format waits for the index hole", Call::Format, 1, 0,
       REVOLUTION},
      {"a reset steps A:'s head back from cylinder 3", Call::Reset, 0, 0, 3 * 6'000 + 15'000},
      {"an empty drive takes no time", Call::ReadEmptyDrive, 1, 5, 0},
      {"a refused call takes no time", Call::BadCommand, 0, 7, 0},
      {"A: from cylinder 0 again", Call::Read, 0, 1, 2 * REVOLUTION - 3 * 6'000 - 15'000},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Nine address fields of cylinder, head, sector and size code: cylinder 0, head 0, sectors 1
    // to 9, size code 2 (512 bytes).
    const uint8_t fields[9 * 4] = {0, 0, 1, 2, 0, 0, 2, 2, 0, 0, 3, 2, 0, 0, 4, 2, 0, 0,
                                   5, 2, 0, 0, 6, 2, 0, 0, 7, 2, 0, 0, 8, 2, 0, 0, 9, 2};
    switch (s.call) {
      case Call::Read: disks.read(s.drive, 0, s.cylinder, 1, 9, buffer.data()); break;
      case Call::Verify: disks.verify(s.drive, 1, s.cylinder, 1, 9); break;
      case Call::Format: disks.format(s.drive, 0, s.cylinder, 9, fields); break;
      case Call::Reset: disks.reset(); break;
      case Call::ReadEmptyDrive:
        disks.eject(s.drive);
        disks.read(s.drive, 0, s.cylinder, 1, 9, buffer.data());
        break;
      case Call::BadCommand: disks.read(s.drive, 0, s.cylinder, 0, 9, buffer.data()); break;
    }
    EXPECT_EQ(disks.busy_us(), s.busy_us);
    clock.spend(disks.busy_us());
  }
}

// The drives step, settle and stop their motors as the diskette parameter
// table that int 1Eh points at says, as the program tunes it: step-rate
// code Ch steps in 8 ms, a head settle of 0 takes none, a motor-off delay
// of 18 ticks stops the motors a second after the last call.
TEST(DriveTiming, TheLiveParameterTableGovernsStepsSettleAndTheMotors) {
  TempDir dir;
  write_file(dir.file("disk.img"), std::vector<uint8_t>(368'640));
  pc::AddressSpace memory;
  constexpr uint16_t TABLE = 0x0600;
  std::copy(std::begin(pc::DOS_DISK_PARAMETERS), std::end(pc::DOS_DISK_PARAMETERS),
            memory.at(0, TABLE));
  uint8_t* vector = memory.at(0, pc::DISK_PARAMETER_VECTOR * 4);
  // The vector is stored offset first, low byte first, then segment 0, so int 1Eh points at
  // 0000:0600.
  vector[0] = TABLE & 0xFF, vector[1] = TABLE >> 8, vector[2] = vector[3] = 0;
  pc::Clock clock(pc::Clock::Mode::Virtual);
  pc::DisketteSystem disks;
  disks.set_timing(clock, DriveSpeed::Real);
  disks.take_parameters_from(memory);
  std::string error;
  ASSERT_TRUE(disks.insert(0, dir.file("disk.img"), error)) << error;
  std::vector<uint8_t> sector(512);

  // DOS's own table: from cylinder 3 back to 0, three steps of 6 ms and the settle.
  disks.read(0, 0, 3, 1, 1, sector.data());
  disks.reset();
  EXPECT_EQ(disks.busy_us(), 3 * 6'000 + 15'000u);
  // Tuned as the program tunes it.
  memory.at(0, TABLE)[pc::DISK_PARAMETER_STEP_RATE] = 0xCF;
  memory.at(0, TABLE)[pc::DISK_PARAMETER_HEAD_SETTLE] = 0;
  memory.at(0, TABLE)[pc::DISK_PARAMETER_MOTOR_OFF] = 18;
  disks.read(0, 0, 3, 1, 1, sector.data());
  disks.reset();
  EXPECT_EQ(disks.busy_us(), 3 * 8'000u);

  // Spending the busy time first makes the motor-off delay run from the end of the reset.
  clock.spend(disks.busy_us());
  // In the digital output register, bit 4 is drive A's motor and 0x0C keeps the controller
  // enabled. Eighteen timer ticks of about 54,925 µs come to about 988,650 µs, which lies between
  // 900,000 and 1,000,000.
  disks.set_digital_output(0x1C);  // A:'s motor on
  clock.spend(900'000);
  disks.stop_idle_motors();
  EXPECT_EQ(disks.digital_output(), 0x1C) << "still within the motor-off delay";
  clock.spend(100'000);
  disks.stop_idle_motors();
  EXPECT_EQ(disks.digital_output(), 0x0C) << "18 ticks, about a second, after the last call";
}
