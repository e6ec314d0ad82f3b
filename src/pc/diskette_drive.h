// One 5¼-inch diskette drive: empty, or holding a diskette kept in an image
// file, or a real drive of the host; or an autoloader that feeds numbered
// blanks.
//
// What the person gives a drive is described in media/drive_argument.h; a
// numbered name makes the drive an autoloader. It claims the first number
// from 1 whose file does not exist by creating that file, empty (or whose
// file is a claim that a killed run left: empty, and unlocked); once a copy
// has reached that file, it claims the next free number, so N copies make
// N files, also when several Vantrels share the folder.
//
// A diskette that has just been read through to its last cylinder (loaded
// as the source) is write-protected until another diskette goes into the
// drive, or another diskette is loaded as the source from the other drive
// (pc/diskette_controller.h moves the mark): nothing can write the master
// over itself. A diskette whose file
// someone else has changed or replaced is a changed diskette: the drive
// answers 06h to anything but cylinder 0 until the program starts again
// from there, so that no load or copy goes on across the change.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/disk_medium.h"
#include "media/drive_argument.h"
#include "pc/disk_fault.h"

namespace pc {

// What a drive holds, for the status line: the file name of its image and
// short notes on it, comma-separated: the format ("raw", "IMD"), the
// autoloader's number ("auto 3"), "blank" until its file holds a diskette,
// "src" for the diskette just loaded, "ro" for write-protected, "not an
// image" for a file that has become something else. An empty drive has no
// name and the note "empty".
struct DriveDescription {
  std::string name;
  std::string notes;
  // "copy-03.img [auto 3, blank]", "master.img", "empty".
  std::string text() const;
};

class DisketteDrive {
 public:
  // Takes out what the drive held and puts in what `spec` names; when that
  // is refused, returns false with the reason and keeps what it held.
  bool insert(const media::DriveArgument& spec, std::string& error);
  void eject();
  // The motor has stopped: a copy left unfinished is over, and the drive
  // holds what its file holds.
  void motor_stopped();
  bool empty() const { return !image_; }
  // The file of the diskette in the drive, or null.
  const std::string* path() const { return image_ ? &image_->path() : nullptr; }
  // The kind of medium in the drive ("raw", "IMD", "drive", ...), or empty.
  std::string format_name() const { return image_ ? image_->format_name() : std::string(); }
  // What the drive holds, in a few words: "copy-03.img [auto 3, blank]",
  // "master.imd [IMD, src, ro]"; a raw image's format, the rule, is named
  // only when `name_raw`: "master.img [raw]".
  DriveDescription describe(bool name_raw) const;
  void add_fault(const DiskFault& fault) { faults_.add(fault); }
  // Whether the diskette in the drive is the source: read through to its
  // last cylinder since it went in, and not succeeded by another.
  bool source() const { return source_; }
  // Another diskette has been loaded as the source since this one.
  void succeed_source() { source_ = false; }

  // The operations of int 13h on physical track (cylinder, head); the
  // results are BIOS status bytes.
  uint8_t read(uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count, uint8_t* buffer);
  uint8_t write(uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count,
                const uint8_t* buffer);
  uint8_t verify(uint8_t head, uint8_t cylinder, uint8_t sector, uint8_t count);
  uint8_t format(uint8_t head, uint8_t cylinder, const std::vector<media::AddressField>& fields);

 private:
  uint8_t begin(DiskOperation operation, uint8_t cylinder, uint8_t head, int first, int last);
  // Notes how a write, verify or format ended; its status.
  uint8_t wrote(uint8_t status);
  // The autoloader's next blank, from number `from` on; false and the
  // reason when there is none.
  bool claim_blank(int from, std::string& error);

  std::unique_ptr<media::DiskMedium> image_;
  std::optional<media::NumberedName> autoloader_;
  std::string type_;             // the autoloader's image type
  int number_ = 0;               // the autoloader's current number
  bool source_ = false;          // read through to its last cylinder since it went in
  bool changed_ = false;         // its file changed; cylinder 0 has not been asked for since
  bool writing_failed_ = false;  // the last write, verify or format failed
  DiskFaults faults_;
};

}  // namespace pc
