// How long a load and a copy take on drives of each speed: what the program
// does around the drive adds only microseconds, so the whole command takes
// what the drive model says, and the spin-up waits the program asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "disk/copier.h"
#include "disk/disk_state.h"
#include "disk/loader.h"
#include "disk_command_fixture.h"
#include "drive_model.h"
#include "pc/drive_timing.h"

namespace {

namespace fs = std::filesystem;
using namespace disk_test;
using pc::DriveSpeed;
using namespace drive_model;

constexpr uint64_t TICK_US = 54'925;  // 1/18.2 s

class DriveTime : public DiskCommand {
 protected:
  DriveTime() {
    insert(A, sample("360k") + ":ro");
    fs::copy_file(sample("360k"), dir.file("copy.img"));
    insert(B, dir.file("copy.img"));
  }
  // Runs `command` with the drives at `speed`, started where a tick and a
  // turn of the diskette begin and the heads at cylinder 0; its time.
  uint64_t timed(DriveSpeed speed, const std::function<int16_t()>& command) {
    start_even(pc.machine, speed);
    const uint64_t start = pc.machine.clock.now_us();
    EXPECT_EQ(command(), 0);
    return pc.machine.clock.now_us() - start;
  }
  uint64_t timed_load(DriveSpeed speed) {
    return timed(speed, [] { return load_source_disk(A); });
  }
  uint64_t timed_copy(DriveSpeed speed, bool formatted) {
    timed_load(DriveSpeed::Instant);
    return timed(speed, [formatted] {
      format_before_write = formatted;
      return copy_disk(B, source_format);
    });
  }
};

const DriveSpeed SPEEDS[] = {DriveSpeed::Real, DriveSpeed::Fast, DriveSpeed::Instant};

TEST_F(DriveTime, LoadTakesWhatTheModelSays) {
  for (const DriveSpeed speed : SPEEDS) {
    SCOPED_TRACE(pc::drive_speed_name(speed));
    EXPECT_NEAR(double(timed_load(speed)), double(load_us(speed)), double(TICK_US));
  }
  EXPECT_EQ(load_us(DriveSpeed::Real), 24'600'000u) << "24.6 s, as a real drive";
  EXPECT_EQ(load_us(DriveSpeed::Instant), SPIN_UP_US + WINDOW_DRAWING_US)
      << "only the program's own waits";
}

TEST_F(DriveTime, CopyTakesWhatTheModelSaysWithAndWithoutFormatting) {
  for (const bool formatted : {false, true})
    for (const DriveSpeed speed : SPEEDS) {
      SCOPED_TRACE(std::string(pc::drive_speed_name(speed)) + (formatted ? " formatted" : ""));
      EXPECT_NEAR(double(timed_copy(speed, formatted)), double(copy_us(speed, formatted)),
                  double(TICK_US));
    }
  EXPECT_EQ(copy_us(DriveSpeed::Real, false), 40'200'000u);
  EXPECT_EQ(copy_us(DriveSpeed::Real, true), 56'200'000u);
  EXPECT_EQ(copy_us(DriveSpeed::Instant, true), SPIN_UP_US);
}

TEST_F(DriveTime, FastShowsEveryTrackInAboutTwoSeconds) {
  for (const uint64_t us : {timed_load(DriveSpeed::Fast), timed_copy(DriveSpeed::Fast, false),
                            timed_copy(DriveSpeed::Fast, true)}) {
    EXPECT_GE(us, 1'500'000u);
    EXPECT_LE(us, 3'000'000u);
  }
}

// Each failed write is a turn spent, and the reset after it steps the head
// back to cylinder 0, from where it comes back too late for sector 1: two
// turns for each retry.
TEST_F(DriveTime, RetriesAfterAFaultCostTwoTurnsEach) {
  const uint64_t clean = timed_copy(DriveSpeed::Real, false);
  fault(B, 5, 0, pc::DiskOperation::Write, media::DISK_CRC_ERROR, 2);
  const uint64_t retried = timed_copy(DriveSpeed::Real, false);
  // Give or take the program's own microseconds around the calls.
  EXPECT_NEAR(double(retried - clean),
              double(2 * 2 * pc::drive_figures(DriveSpeed::Real).revolution_us), 1'000.0);
}

}  // namespace
