/*
 * Drives a host diskette drive through libdsk with a fixed 40-cylinder geometry. open checks the
 * host's read permission first, so a refusal carries the system's reason, and then opens the
 * libdsk handle. Reads and writes then go one sector at a time and stop at the first libdsk error,
 * which is returned as a BIOS status byte. verify reads into a scratch buffer, and format hands
 * the address fields to libdsk as the track layout.
 */
#include "pc/floppy_device.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/disk_image.h"
#include "pc/libdsk_status.h"

namespace pc {

// A drive is a device file; a name under /dev that names nothing is taken
// for a drive too, so that a mistyped one is refused as a drive.
bool device_path(const std::string& path) {
  struct stat s {};
  // For a path that exists, only a block or character device counts as a drive.
  if (stat(path.c_str(), &s) == 0) return S_ISBLK(s.st_mode) || S_ISCHR(s.st_mode);
  return path.starts_with("/dev/");
}

FloppyDevice::FloppyDevice(std::string path, bool read_only)
    : path_(std::move(path)),
      read_only_(read_only),
      geometry_(libdsk_geometry(DRIVE_CYLINDERS, MEDIUM_HEADS, GEOMETRY_360K.sectors)) {}

std::unique_ptr<FloppyDevice> FloppyDevice::open(const std::string& path, bool read_only,
                                                 std::string& error) {
  std::unique_ptr<FloppyDevice> device(new FloppyDevice(path, read_only));
  const std::string refused = path + " cannot be opened as a diskette drive: ";
  // The host's reason where there is one: libdsk only says it rejects it.
  if (access(path.c_str(), R_OK) != 0) {
    error = refused + std::strerror(errno);
    return nullptr;
  }
  if (const dsk_err_t e = device->drive_.open(path, "floppy", false)) {
    error = refused + dsk_strerror(e);
    return nullptr;
  }
  return device;
}

bool FloppyDevice::has_track(uint8_t cylinder, uint8_t head) const {
  return cylinder < DRIVE_CYLINDERS && head < MEDIUM_HEADS;
}

uint8_t FloppyDevice::read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                           uint8_t* buffer) {
  // Sectors first through first + count − 1, advancing the buffer SECTOR_BYTES each. After a
  // failure, the sectors before it are already in the buffer. A count of 0 reads nothing and gives
  // DISK_OK.
  for (int s = first; s < first + count; ++s, buffer += SECTOR_BYTES)
    if (const dsk_err_t e = dsk_pread(drive_.get(), &geometry_, buffer, cylinder, head, s))
      return bios_status_of_libdsk(e);
  return DISK_OK;
}

uint8_t FloppyDevice::write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                            const uint8_t* buffer) {
  for (int s = first; s < first + count; ++s, buffer += SECTOR_BYTES)
    if (const dsk_err_t e = dsk_pwrite(drive_.get(), &geometry_, buffer, cylinder, head, s))
      return bios_status_of_libdsk(e);
  return DISK_OK;
}

uint8_t FloppyDevice::verify(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                             bool& finished) {
  finished = false;
  // The data read is thrown away; only the status of the read matters.
  std::vector<uint8_t> sectors(size_t(count) * SECTOR_BYTES);
  return read(cylinder, head, first, count, sectors.data());
}

uint8_t FloppyDevice::format(uint8_t cylinder, uint8_t head,
                             const std::vector<AddressField>& fields) {
  std::vector<DSK_FORMAT> layout;
  for (const AddressField& f : fields)
    layout.push_back({f.cylinder, f.head, f.sector, size_t(128) << f.size_code});
  DSK_GEOMETRY geometry = geometry_;
  // The sector count comes from the fields given. It is set on a copy, so geometry_ keeps the 360K
  // count for reads and writes.
  geometry.dg_sectors = dsk_psect_t(fields.size());
  return bios_status_of_libdsk(
      dsk_pformat(drive_.get(), &geometry, cylinder, head, layout.data(), FORMAT_FILL));
}

}  // namespace pc
