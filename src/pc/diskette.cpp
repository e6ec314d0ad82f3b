/*
 * Serves int 13h diskette calls on two drives. Each read, write, verify or format is first checked
 * against the BIOS bounds and goes to the drive only if it passes; otherwise its status stays 01h.
 * Either way, done hands the call to the observer and then returns its status. Inserting a
 * diskette parses the spec first and refuses a file that is already in the other drive.
 */
#include "pc/diskette.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace pc {

namespace {

constexpr int FIELD_BYTES = 4;

// fs::equivalent finds two names for one existing file. Comparing weakly canonical paths also
// covers files that do not exist yet, and an error from either lookup makes the result false.
bool same_file(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec, ec2;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec2) && !ec && !ec2;
}

}  // namespace

// The cylinder is not checked here. Sector numbers start at 1, so sector 0 is refused, and so is a
// count of 0.
bool DisketteSystem::valid(uint8_t drive, uint8_t head, uint8_t sector, uint8_t count) {
  return drive < DRIVES && head < MEDIUM_HEADS && sector > 0 && count > 0;
}

uint8_t DisketteSystem::done(const DiskCall& call) {
  if (observer) observer(call);
  return call.status;
}

// Nothing to recalibrate: the drives keep no head position.
uint8_t DisketteSystem::reset() { return done({DISK_FUNCTION_RESET, 0, 0, 0, 0, 0, DISK_OK}); }

uint8_t DisketteSystem::read(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                             uint8_t count, uint8_t* buffer) {
  DiskCall call{DISK_FUNCTION_READ, drive, cylinder, head, sector, count, DISK_BAD_COMMAND};
  if (valid(drive, head, sector, count))
    call.status = drives_[drive].read(head, cylinder, sector, count, buffer);
  return done(call);
}

uint8_t DisketteSystem::write(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                              uint8_t count, const uint8_t* buffer) {
  DiskCall call{DISK_FUNCTION_WRITE, drive, cylinder, head, sector, count, DISK_BAD_COMMAND};
  if (valid(drive, head, sector, count))
    call.status = drives_[drive].write(head, cylinder, sector, count, buffer);
  return done(call);
}

uint8_t DisketteSystem::verify(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t sector,
                               uint8_t count) {
  DiskCall call{DISK_FUNCTION_VERIFY, drive, cylinder, head, sector, count, DISK_BAD_COMMAND};
  if (valid(drive, head, sector, count))
    call.status = drives_[drive].verify(head, cylinder, sector, count);
  return done(call);
}

uint8_t DisketteSystem::format(uint8_t drive, uint8_t head, uint8_t cylinder, uint8_t count,
                               const uint8_t* fields) {
  DiskCall call{DISK_FUNCTION_FORMAT, drive, cylinder, head, 0, count, DISK_BAD_COMMAND};
  std::vector<AddressField> parsed;
  // All `count` fields are parsed even when the call will then be refused, so `fields` must hold
  // 4·count bytes.
  for (int i = 0; i < count; ++i, fields += FIELD_BYTES)
    parsed.push_back({fields[0], fields[1], fields[2], fields[3]});
  const bool sizes_ok = std::all_of(parsed.begin(), parsed.end(), [](const AddressField& f) {
    return f.size_code <= LARGEST_SIZE_CODE;
  });
  // A format has no first sector, so 1 is passed to the check. Only drive, head, count and every
  // size code decide.
  if (valid(drive, head, 1, count) && sizes_ok)
    call.status = drives_[drive].format(head, cylinder, parsed);
  return done(call);
}

bool DisketteSystem::insert(uint8_t drive, const std::string& spec, std::string& error) {
  DiskSpec parsed;
  if (!parse_disk_spec(spec, parsed, error)) return false;
  // `1 - drive` is the other of the two drives. Numbered specs skip the same-file check.
  const DisketteDrive& other = drives_[1 - drive];
  if (!parsed.numbered && other.path() && same_file(*other.path(), parsed.path)) {
    error = parsed.path + " is in drive " + char('A' + 1 - drive) + ": already";
    return false;
  }
  return drives_[drive].insert(parsed, error);
}

void DisketteSystem::eject(uint8_t drive) { drives_[drive].eject(); }

void DisketteSystem::add_fault(const DiskFault& fault) { drives_[fault.drive].add_fault(fault); }

std::string DisketteSystem::describe(uint8_t drive) const { return drives_[drive].describe(); }

}  // namespace pc
