/*
 * Puts the BIOS diskette services in front of two drives and times them. Read, write and verify go
 * through sector_call, which checks the call, charges drive time from the head's last cylinder,
 * lets the drive serve it and reports it through done; format does the same with its address
 * fields. done keeps the busy time, the last call and the moment the motors fall idle, which
 * stop_idle_motors later compares with the parameter table's motor-off delay. Successful transfers
 * are mirrored into each drive's capture.
 */
#include "pc/diskette_controller.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace pc {

namespace {

constexpr int FIELD_BYTES = 4;

// Two names are one file when they are equivalent, or when their weakly canonical forms match and
// neither lookup failed.
bool same_file(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec, ec2;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec2) && !ec && !ec2;
}

}  // namespace

uint8_t DisketteSystem::other_drive(uint8_t drive) { return drive == 0 ? 1 : 0; }

bool DisketteSystem::valid(uint8_t drive, uint8_t head, uint8_t sector, uint8_t count) {
  return drive < DRIVES && head < media::MEDIUM_HEADS && sector > 0 && count > 0;
}

void DisketteSystem::set_timing(const Clock& clock, DriveSpeed speed) {
  clock_ = &clock;
  speed_ = speed;
}

// A call the BIOS refused, or one on an empty drive (no diskette turns in
// it), takes no drive time.
uint8_t DisketteSystem::done(const DiskCall& call, uint64_t busy_us) {
  // A 01h or 80h status means no diskette turned, so the call's busy time is zero.
  const bool reached =
      call.status != media::DISK_BAD_COMMAND && call.status != media::DISK_NOT_READY;
  busy_us_ = reached ? busy_us : 0;
  // The motors count as idle from the end of this call, which is now plus its busy time. Without a
  // clock no idle moment is set, so stop_idle_motors returns at once.
  if (clock_) motors_idle_since_us_ = clock_->now_us() + busy_us_;
  last_call_ = call;
  if (observer) observer(call);
  return call.status;
}

// The head seeks from where it stood, then waits for the sector slots. The rotation is read at now
// plus the seek time, because the transfer starts after the seek. The head position is updated
// before the drive serves the call, so it moves even when the drive then refuses the call.
uint64_t DisketteSystem::drive_time(uint8_t drive, uint8_t cylinder, int first, int count) {
  if (!clock_) return 0;
  const DriveFigures figures = drive_figures(speed_, parameters());
  const uint64_t seek = seek_us(figures, head_cylinder_[drive], cylinder);
  head_cylinder_[drive] = cylinder;
  return seek + transfer_us(figures, clock_->now_us() + seek, first, count);
}

// Recalibrates both drives, one after the other.
const uint8_t* DisketteSystem::parameters() const {
  if (!memory_) return DOS_DISK_PARAMETERS;
  // In segment 0, the vector at DISK_PARAMETER_VECTOR·4 holds the table's offset in bytes 0–1 and
  // its segment in bytes 2–3, low byte first.
  const uint8_t* vector = memory_->at(0, uint16_t(DISK_PARAMETER_VECTOR * 4));
  return memory_->at(uint16_t(vector[2] | vector[3] << 8), uint16_t(vector[0] | vector[1] << 8));
}

void DisketteSystem::stop_idle_motors() {
  // No idle moment means the motors have already stopped.
  if (!motors_idle_since_us_) return;
  // The table's delay is in timer ticks, and it is scaled to microseconds through the ticks in a
  // day.
  const uint64_t motor_off_us =
      uint64_t(parameters()[DISK_PARAMETER_MOTOR_OFF]) * MICROSECONDS_PER_DAY / TICKS_PER_DAY;
  if (clock_->now_us() < *motors_idle_since_us_ + motor_off_us) return;
  motors_idle_since_us_.reset();
  // Clearing the motor bits and telling each drive ends any copy that was left unfinished.
  digital_output_ &= uint8_t(~DISKETTE_OUTPUT_MOTORS);
  for (DisketteDrive& d : drives_) d.motor_stopped();
}

uint8_t DisketteSystem::reset() {
  uint64_t busy_us = 0;
  // Each head steps back to cylinder 0 in turn, so the reset's time is the sum of both seeks.
  if (clock_)
    for (uint8_t& cylinder : head_cylinder_) {
      busy_us += seek_us(drive_figures(speed_, parameters()), cylinder, 0);
      cylinder = 0;
    }
  return done({DISK_FUNCTION_RESET, 0, 0, 0, 0, 0, media::DISK_OK}, busy_us);
}

template <typename Serve>
uint8_t DisketteSystem::sector_call(uint8_t function, uint8_t drive, uint8_t head, uint8_t cylinder,
                                    uint8_t sector, uint8_t count, Serve serve) {
  DiskCall call{function, drive, cylinder, head, sector, count, media::DISK_BAD_COMMAND};
  uint64_t busy_us = 0;
  if (valid(drive, head, sector, count)) {
    busy_us = drive_time(drive, cylinder, sector, count);
    call.status = serve(drives_[drive]);
  }
  return done(call, busy_us);
}

uint8_t DisketteSystem::read(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                             uint8_t count, uint8_t* buffer) {
  return sector_call(DISK_FUNCTION_READ, drive, head, cylinder, sector, count,
                     [&](DisketteDrive& d) {
                       const uint8_t status = d.read(head, cylinder, sector, count, buffer);
                       // Only the diskette loaded last is the source.
                       if (d.source()) drives_[other_drive(drive)].succeed_source();
                       // Only a read that returned OK is captured.
                       if (status == media::DISK_OK)
                         capture_[drive].read(cylinder, head, sector, count, buffer);
                       return status;
                     });
}

uint8_t DisketteSystem::write(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                              uint8_t count, const uint8_t* buffer) {
  return sector_call(DISK_FUNCTION_WRITE, drive, head, cylinder, sector, count,
                     [&](DisketteDrive& d) {
                       // The medium is noted before the write, so the note names what the write
                       // reached even when it fails or when a later verify brings in the next
                       // blank.
                       written_to_[drive] = held(drive);
                       const uint8_t status = d.write(head, cylinder, sector, count, buffer);
                       if (status == media::DISK_OK)
                         capture_[drive].wrote(cylinder, head, sector, count, buffer);
                       return status;
                     });
}

uint8_t DisketteSystem::verify(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                               uint8_t count) {
  return sector_call(DISK_FUNCTION_VERIFY, drive, head, cylinder, sector, count,
                     [&](DisketteDrive& d) {
                       written_to_[drive] = held(drive);
                       const uint8_t status = d.verify(head, cylinder, sector, count);
                       if (status == media::DISK_OK)
                         capture_[drive].verified(cylinder, head, sector, count);
                       return status;
                     });
}

uint8_t DisketteSystem::format(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t count,
                               const uint8_t* fields) {
  DiskCall call{DISK_FUNCTION_FORMAT, drive, cylinder, head, 0, count, media::DISK_BAD_COMMAND};
  uint64_t busy_us = 0;
  std::vector<media::AddressField> parsed;
  for (int i = 0; i < count; ++i, fields += FIELD_BYTES)
    parsed.push_back({fields[0], fields[1], fields[2], fields[3]});
  const bool sizes_ok = std::all_of(parsed.begin(), parsed.end(), [](const media::AddressField& f) {
    return f.size_code <= media::LARGEST_SIZE_CODE;
  });
  if (valid(drive, head, 1, count) && sizes_ok) {
    // A format lets a whole track's sector slots pass from sector 1, whatever the field count.
    busy_us = drive_time(drive, cylinder, 1, SLOTS_PER_TRACK);
    written_to_[drive] = held(drive);
    call.status = drives_[drive].format(head, cylinder, parsed);
  }
  return done(call, busy_us);
}

bool DisketteSystem::insert(uint8_t drive, const std::string& spec, std::string& error) {
  media::DriveArgument parsed;
  // The drive number is checked first because it indexes drives_ below.
  if (drive >= DRIVES) {
    error = "there is no drive " + std::string(1, char('A' + drive));
    return false;
  }
  if (!media::parse_drive_argument(spec, parsed, error)) return false;
  const DisketteDrive& other = drives_[other_drive(drive)];
  if (!parsed.numbered && other.path() && same_file(*other.path(), parsed.path)) {
    error = parsed.path + " is in drive " + char('A' + other_drive(drive)) + ": already";
    return false;
  }
  return drives_[drive].insert(parsed, error);
}

void DisketteSystem::eject(uint8_t drive) { drives_[drive].eject(); }

void DisketteSystem::add_fault(const DiskFault& fault) { drives_[fault.drive].add_fault(fault); }

DisketteSystem::MediumName DisketteSystem::held(uint8_t drive) const {
  const DisketteDrive& d = drives_[drive];
  return {d.path() ? *d.path() : std::string(), d.format_name()};
}

DriveDescription DisketteSystem::describe(uint8_t drive, bool name_raw) const {
  return drives_[drive].describe(name_raw);
}

}  // namespace pc
