// A real 5¼-inch diskette drive of the host (/dev/fd0) through Linux's
// diskette block device, with nothing but what the stock driver offers:
// Debian's kernels leave out FDRAWCMD, which libdsk's floppy driver needs
// for everything (raw_commands() tells which kernel this is).
//
// The drive is given the geometry of the diskette with FDSETPRM: 40
// cylinders of two tracks, which holds all four formats (a single-sided
// diskette is read and written on its one side). A 360K drive (40 tracks)
// reads it at 250 kbps; a 1.2 MB drive (80 tracks) as a PC AT does,
// stepping twice a cylinder at 300 kbps, and a diskette written there may
// not read back in a 360K drive. Other drives are refused.
//
// A read takes the tracks to end with the last sector it asks for, the
// eighth at least: the driver reads on from the sectors asked for to the
// end of the cylinder, and a controller asked for a ninth sector that an
// eight-sector track lacks may run on into the other side without a fault
// (QEMU's does). A format makes the tracks nine sectors long; a write
// keeps them as they are where its sectors fit, else nine.
//
// A read or write moves the sectors asked for, a track at most, with
// pread or pwrite at their place in that geometry, past the page cache
// (O_DIRECT): the call returns once the sectors are on the diskette. A
// verify first drops the driver's buffer of the last cylinder read
// (FDFLUSH), then reads the sectors from the diskette. A format (FDFMTBEG,
// FDFMTTRK, FDFMTEND) lays the address fields the driver makes: the
// track's own cylinder and head, sectors 1 to 9 of 512 bytes, filled with
// F6h; it answers 01h to a table of other fields, which the driver cannot
// write.
//
// refresh() polls the drive: a diskette taken out or put in since the last
// look is a change, after which the geometry is set anew (the driver
// forgets it with the diskette). Write protection is the diskette's, as
// the drive last reported it. Each failure is explained by
// bios_status_of_floppy (media/floppy_status.h) from the errno, the drive's
// state polled after it and the driver's report in the kernel log, where
// the program may read that log.
//
// The drive is opened for reading and writing without waiting for a
// diskette (O_NONBLOCK): setting the geometry needs write access to the
// device file, also for a drive used write-protected. No data of the
// diskette is interpreted here.
#pragma once

#include <linux/fd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/disk_medium.h"
#include "media/file_descriptor.h"
#include "media/floppy_status.h"
#include "media/geometry.h"

namespace media {

// Whether the kernel's driver for the drive `path` has FDRAWCMD; Unknown
// when the device cannot be opened for writing, which asking needs.
RawCommands raw_commands(const std::string& path);

class BlockFloppy : public DiskMedium {
 public:
  // Null and the reason when `path` is not a 5¼-inch diskette drive this
  // program may set up. `read_only`: write-protected whatever the diskette.
  static std::unique_ptr<BlockFloppy> open(const std::string& path, bool read_only,
                                           std::string& error);
  BlockFloppy(const BlockFloppy&) = delete;
  BlockFloppy& operator=(const BlockFloppy&) = delete;

  const std::string& path() const override { return path_; }
  std::string format_name() const override { return "drive"; }
  bool write_protected() const override { return read_only_ || !writable_; }
  bool blank() const override { return false; }
  bool readable() const override { return true; }
  bool refresh() override;
  bool has_track(uint8_t cylinder, uint8_t head) const override;

  uint8_t read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
               uint8_t* buffer) override;
  uint8_t write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                const uint8_t* buffer) override;
  uint8_t verify(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                 bool& finished) override;
  uint8_t format(uint8_t cylinder, uint8_t head, const std::vector<AddressField>& fields) override;
  void end_unfinished_copy() override {}

  // A diskette in the drive, as last polled.
  bool present() const { return present_; }

 private:
  BlockFloppy(std::string path, bool read_only);
  // Gives the drive the geometry and polls it into `state`; the errno of
  // what failed.
  int set_up(floppy_drive_struct& state);
  // Gives the drive's tracks `sectors` sectors, when they have not.
  uint8_t track_sectors(FloppyOperation operation, unsigned sectors);
  // pread or pwrite of sectors first to first + count − 1 of the track
  // through the aligned buffer.
  uint8_t transfer(FloppyOperation operation, uint8_t cylinder, uint8_t head, uint8_t first,
                   uint8_t count);
  // The status of an operation that failed with `error`.
  uint8_t failure(FloppyOperation operation, int error);
  // Skips the kernel log's records so far: what follows is about the next
  // call.
  void mark_log();
  FloppyReport read_log();

  std::string path_;
  bool read_only_;
  FileDescriptor fd_;
  FileDescriptor log_;  // /dev/kmsg, where this user may read it
  int drive_ = 0;       // the driver's number of the drive, as its messages name it
  floppy_struct geometry_{};
  bool present_ = false;
  bool writable_ = false;
  int generation_ = 0;  // the driver's count of diskette changes, as refresh() last saw it
  struct alignas(SECTOR_BYTES) Track {
    uint8_t bytes[GEOMETRY_360K.sectors * SECTOR_BYTES];
  };
  std::unique_ptr<Track> track_ = std::make_unique<Track>();
};

}  // namespace media
