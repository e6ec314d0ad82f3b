/*
 * Sorts a path into one of three openers: an image file, a drive driven by raw controller
 * commands, or a drive driven through its block device.
 */
#include "media/medium.h"

#include <linux/major.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "media/block_floppy.h"
#include "media/disk_image.h"
#include "media/floppy_device.h"

namespace media {

namespace {

bool names_drive(const std::string& path) {
  struct stat s {};
  // A path that exists is a drive only as a diskette-driver block device. A /dev name that stat
  // cannot find still counts as one, so it is never opened as an image file.
  if (stat(path.c_str(), &s) == 0) return S_ISBLK(s.st_mode) && major(s.st_rdev) == FLOPPY_MAJOR;
  return path.starts_with("/dev/");
}

}  // namespace

std::unique_ptr<DiskMedium> open_medium(const std::string& path, const std::string& type,
                                        bool read_only, std::string& error) {
  if (!names_drive(path)) return DiskImage::open(path, type, read_only, error);
  if (raw_commands(path) == RawCommands::Available)
    return FloppyDevice::open(path, read_only, error);
  return BlockFloppy::open(path, read_only, error);
}

}  // namespace media
