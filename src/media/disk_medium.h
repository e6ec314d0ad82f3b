// What a diskette drive holds, as the drive uses it: a diskette kept in an
// image file (media/disk_image.h: raw, or an archive read and written
// through libdsk), or a real diskette drive of the host
// (media/block_floppy.h, media/floppy_device.h); media/medium.h opens the
// right one. Results of the sector operations are int 13h status bytes.
//
// An image file keeps what a copy writes apart until the copy is whole and
// verified, and only then puts it under the file's name; a real drive
// writes the diskette at once. Three calls exist for that difference and
// say what a real drive answers: blank(), the `finished` of verify() and
// end_unfinished_copy().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/disk_status.h"
#include "media/diskette_tracks.h"

namespace media {

class DiskMedium {
 public:
  virtual ~DiskMedium() = default;

  // The file or device, as the person named it.
  virtual const std::string& path() const = 0;
  // The kind of medium in a word: "raw", "IMD", "TD0", "drive".
  virtual std::string format_name() const = 0;
  virtual bool write_protected() const = 0;
  // The file holds no diskette yet (nothing there, or an autoloader's
  // empty claim), so the status line can say the drive holds a blank; a
  // real drive holds whatever diskette is in it: never.
  virtual bool blank() const = 0;
  // false when the medium can no longer be read as a diskette at all (an
  // image file replaced by something else): the drive then reads as not
  // ready. A real drive tells such things by its status bytes: always true.
  virtual bool readable() const = 0;
  // Takes notice of a diskette changed behind the program's back (an image
  // file rewritten by another program, a diskette swapped in a real
  // drive); true when it was.
  virtual bool refresh() = 0;
  virtual bool has_track(uint8_t cylinder, uint8_t head) const = 0;

  // Sectors `first` to first + count − 1 of physical track (cylinder,
  // head), found by their address fields; a read or write stops at the
  // first sector missing.
  virtual uint8_t read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                       uint8_t* buffer) = 0;
  virtual uint8_t write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                        const uint8_t* buffer) = 0;
  // `finished` when this verify made a copy in progress whole: the image
  // file holds it under its name now (an autoloader then moves on). A real
  // drive's copy is on the diskette as it is written: never finished here.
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

}  // namespace media
