// What a diskette drive holds, as the drive uses it: a diskette kept in an
// image file (raw, or an archive format read and written through libdsk), or
// a real diskette drive of the host. Results of the sector operations are
// int 13h status bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/disk_status.h"
#include "pc/diskette_tracks.h"

namespace pc {

// int 13h status codes.
using media::DISK_ADDRESS_MARK_NOT_FOUND;
using media::DISK_BAD_COMMAND;
using media::DISK_CONTROLLER_FAILURE;
using media::DISK_CRC_ERROR;
using media::DISK_MEDIA_CHANGED;
using media::DISK_NOT_READY;
using media::DISK_OK;
using media::DISK_SECTOR_NOT_FOUND;
using media::DISK_SEEK_FAILURE;
using media::DISK_WRITE_PROTECTED;

class DiskMedium {
 public:
  virtual ~DiskMedium() = default;

  // The file or device, as the person named it.
  virtual const std::string& path() const = 0;
  // The kind of medium in a word: "raw", "IMD", "TD0", "/dev/fd0".
  virtual std::string format_name() const = 0;
  virtual bool write_protected() const = 0;
  // No diskette image in the file yet.
  virtual bool blank() const = 0;
  // false when the file has become something other than a diskette image.
  virtual bool readable() const = 0;
  // Takes notice of a diskette changed behind the program's back; true
  // when it was.
  virtual bool refresh() = 0;
  virtual bool has_track(uint8_t cylinder, uint8_t head) const = 0;

  // Sectors `first` to first + count − 1 of physical track (cylinder,
  // head), found by their address fields; a read or write stops at the
  // first sector missing.
  virtual uint8_t read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                       uint8_t* buffer) = 0;
  virtual uint8_t write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                        const uint8_t* buffer) = 0;
  // `finished` when this verify made a copy in progress whole: the file
  // holds it under its name now.
  virtual uint8_t verify(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                         bool& finished) = 0;
  virtual uint8_t format(uint8_t cylinder, uint8_t head,
                         const std::vector<AddressField>& fields) = 0;
  // A copy that was being written and is not whole is over (the drive's
  // motor stopped, or the drive is read): an image file throws its writes
  // away and holds what its file holds again; on a real drive they are on
  // the diskette already.
  virtual void end_unfinished_copy() = 0;
};

}  // namespace pc
