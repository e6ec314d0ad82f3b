// The diskette controller and drives A: and B: behind int 13h and port 3F2h.
//
// Each call is checked the way the BIOS checks it (drive 0 or 1, head 0 or
// 1, a first sector and a count of at least 1, size codes up to 7: else
// 01h) and then served by the drive. The status codes are in
// pc/diskette_drive.h: 80h empty drive, 03h write-protected, 04h sector not
// found, 10h CRC error (injected), 20h the image file could not be written.
//
// The diskette loaded last (read through to its last cylinder) is the
// source, write-protected for copying; loading the other drive's diskette
// makes that one the source instead.
//
// Each call that reaches a drive keeps the controller busy for as long as
// pc/drive_timing.h says: the head moves from where the drive's last call
// left it, and a reset steps every head back to cylinder 0.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pc/clock.h"
#include "pc/diskette_drive.h"
#include "pc/drive_timing.h"
#include "pc/memory.h"
#include "pc/track_capture.h"

namespace pc {

// int 13h functions.
constexpr uint8_t DISK_FUNCTION_RESET = 0x00;
constexpr uint8_t DISK_FUNCTION_READ = 0x02;
constexpr uint8_t DISK_FUNCTION_WRITE = 0x03;
constexpr uint8_t DISK_FUNCTION_VERIFY = 0x04;
constexpr uint8_t DISK_FUNCTION_FORMAT = 0x05;

// One int 13h call as it was made, and the status it returned. A reset
// carries only its function; a format its cylinder, head and field count.
struct DiskCall {
  uint8_t function = 0;
  uint8_t drive = 0, cylinder = 0, head = 0, sector = 0, count = 0;
  uint8_t status = 0;
  bool operator==(const DiskCall&) const = default;
};

class DisketteSystem {
 public:
  static constexpr int DRIVES = 2;

  uint8_t reset();
  uint8_t read(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
               uint8_t* buffer);
  uint8_t write(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
                const uint8_t* buffer);
  uint8_t verify(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count);
  // `fields` holds `count` address fields of 4 bytes: cylinder, head, sector, size code.
  uint8_t format(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t count,
                 const uint8_t* fields);

  // Media: `spec` as pc/diskette_drive.h describes it. A refused one leaves
  // the drive as it was and gives the reason. One file cannot be in both
  // drives at once.
  bool insert(uint8_t drive, const std::string& spec, std::string& error);
  void eject(uint8_t drive);
  void add_fault(const DiskFault& fault);
  // What a drive holds, in a few words for the status line; a raw image is
  // called one only when `name_raw`.
  DriveDescription describe(uint8_t drive, bool name_raw = false) const;

  // The drives run at `speed`, their diskettes turning with `clock`. Until
  // this is called they take no time.
  void set_timing(const Clock& clock, DriveSpeed speed);
  DriveSpeed speed() const { return speed_; }
  // How long the last call kept the controller busy (an observer reads it
  // for the call it is told of).
  uint64_t busy_us() const { return busy_us_; }

  // The drives step, settle and stop their motors as the diskette
  // parameter table that int 1Eh points at in `memory` says, which the
  // program may tune; until this is called, as DOS's own table says.
  void take_parameters_from(AddressSpace& memory) { memory_ = &memory; }
  // The BIOS stops the motors the table's motor-off delay after the last
  // call; a copy left unfinished then is over. Looked at whenever the PC
  // spends time.
  void stop_idle_motors();

  void set_digital_output(uint8_t value) { digital_output_ = value; }
  uint8_t digital_output() const { return digital_output_; }

  // The file or device a drive holds and its kind, as a report names them.
  struct MediumName {
    std::string path, format;  // empty for an empty drive
  };
  MediumName held(uint8_t drive) const;
  // What the last write, verify or format on `drive` reached: the file of
  // a copy, also once an autoloader has brought in the next blank.
  const MediumName& written_to(uint8_t drive) const { return written_to_[drive]; }
  // The tracks read, and written and verified, through each drive.
  const TrackCapture& capture(uint8_t drive) const { return capture_[drive]; }
  // The last int 13h call, done.
  const DiskCall& last_call() const { return last_call_; }

  // Told of every int 13h call once it is done (tests record the program's
  // calls with it).
  std::function<void(const DiskCall&)> observer;

 private:
  // Reports the call; `busy_us` is the drive time it took.
  uint8_t done(const DiskCall& call, uint64_t busy_us);
  // The time of a call on `drive` that moves its head to `cylinder` and lets
  // `count` sector slots from sector `first` on pass.
  uint64_t drive_time(uint8_t drive, uint8_t cylinder, int first, int count);
  static bool valid(uint8_t drive, uint8_t head, uint8_t sector, uint8_t count);
  static uint8_t other_drive(uint8_t drive);
  // A read, write or verify of `count` sectors from `sector` on: checked,
  // timed, served by `serve` on the drive, and reported.
  template <typename Serve>
  uint8_t sector_call(uint8_t function, uint8_t drive, uint8_t head, uint8_t cylinder,
                      uint8_t sector, uint8_t count, Serve serve);

  DisketteDrive drives_[DRIVES];
  TrackCapture capture_[DRIVES];
  MediumName written_to_[DRIVES];
  DiskCall last_call_;
  uint8_t head_cylinder_[DRIVES] = {};  // where each head stands
  // The diskette parameter table in force.
  const uint8_t* parameters() const;

  const Clock* clock_ = nullptr;
  AddressSpace* memory_ = nullptr;
  DriveSpeed speed_ = DriveSpeed::Instant;
  uint64_t busy_us_ = 0;
  std::optional<uint64_t> motors_idle_since_us_;  // while they run: the end of the last call
  uint8_t digital_output_ = 0x0C;                 // controller enabled, DMA on, motors off
};

}  // namespace pc
