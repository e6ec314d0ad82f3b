// Faults injected into a diskette drive, so that tests and people can watch
// the program cope with a diskette that fails.
//
// A fault names a drive and a physical track (cylinder, head), optionally one
// sector, and the operation it spoils. While it lasts, every matching call
// fails with the fault's status before touching the medium.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

enum class DiskOperation { Read, Write, Verify, Format, Any };

struct DiskFault {
  static constexpr int ALWAYS = -1;

  uint8_t drive = 0;
  uint8_t cylinder = 0;
  uint8_t head = 0;
  uint8_t sector = 0;  // 0: every sector of the track
  DiskOperation operation = DiskOperation::Any;
  uint8_t status = 0x10;  // CRC error
  int count = ALWAYS;     // calls it still spoils
  bool operator==(const DiskFault&) const = default;
};

// Reads DRIVE:CYLINDER:HEAD[:SECTOR]:OPERATION[:STATUS[:COUNT]]: drive a or
// b, operation read, write, verify, format or any, status in hex (not 0),
// count a positive number. false and the reason when the text is not of
// that form.
bool parse_disk_fault(const std::string& text, DiskFault& fault, std::string& error);

// The faults of one drive (their drive numbers are not looked at), spent
// as they strike.
class DiskFaults {
 public:
  void add(const DiskFault& fault) { faults_.push_back(fault); }
  // The status of the first fault matching a call on track (`cylinder`,
  // `head`) that covers sectors `first` to `last`, or 0 when none does.
  uint8_t strike(uint8_t cylinder, uint8_t head, int first, int last, DiskOperation operation);

 private:
  std::vector<DiskFault> faults_;
};

}  // namespace pc
