/*
 * Opens a host diskette drive and accepts it only as a block device of the floppy major. It then
 * hands the descriptor to a LibdskWorker that opens it with libdsk's floppy driver. Each read,
 * write and format later goes to that worker with the 360K geometry, whatever diskette is in the
 * drive.
 */
#include "media/floppy_device.h"

#include <fcntl.h>
#include <linux/major.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "media/file_descriptor.h"
#include "media/geometry.h"

namespace media {

FloppyDevice::FloppyDevice(std::string path, bool read_only)
    : path_(std::move(path)), read_only_(read_only) {}

std::unique_ptr<FloppyDevice> FloppyDevice::open(const std::string& path, bool read_only,
                                                 std::string& error) {
  // Every refusal starts with this prefix, naming the path that failed.
  const std::string refused = path + " cannot be used as a diskette drive: ";
  // O_NONBLOCK: a drive without a diskette opens all the same.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat s {};
  if (!fd.open() || fstat(fd.get(), &s) != 0) {
    error = refused + std::strerror(errno);
    return nullptr;
  }
  // An image file or another kind of disk fails here.
  if (!S_ISBLK(s.st_mode) || major(s.st_rdev) != FLOPPY_MAJOR) {
    error = refused + "it is no longer a diskette drive";
    return nullptr;
  }
  // The worker keeps the drive open; the program need not.
  std::unique_ptr<FloppyDevice> device(new FloppyDevice(path, read_only));
  device->drive_ = LibdskWorker::start(WorkerTask::Drive, fd.get(), path, error);
  if (!device->drive_) {
    error = refused + error;
    return nullptr;
  }
  // libdsk's own printed output, when there is any, is added in parentheses after the worker's
  // reason.
  if (!device->drive_->open("floppy", false, error)) {
    const std::string printed = device->drive_->messages();
    error = refused + error + (printed.empty() ? "" : " (libdsk: " + printed + ")");
    return nullptr;
  }
  return device;
}

bool FloppyDevice::has_track(uint8_t cylinder, uint8_t head) const {
  // Answers for a drive of 40 cylinders and two heads, whatever diskette is in it.
  return cylinder < DRIVE_CYLINDERS && head < MEDIUM_HEADS;
}

uint8_t FloppyDevice::read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                           uint8_t* buffer) {
  return drive_->read(GEOMETRY_360K, cylinder, head, first, count, buffer);
}

uint8_t FloppyDevice::write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                            const uint8_t* buffer) {
  return drive_->write(GEOMETRY_360K, cylinder, head, first, count, buffer);
}

uint8_t FloppyDevice::verify(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                             bool& finished) {
  finished = false;
  // The sectors read are thrown away and only the read's status byte counts; finished is always
  // false.
  std::vector<uint8_t> sectors(size_t(count) * SECTOR_BYTES);
  return read(cylinder, head, first, count, sectors.data());
}

uint8_t FloppyDevice::format(uint8_t cylinder, uint8_t head,
                             const std::vector<AddressField>& fields) {
  return drive_->format(GEOMETRY_360K, cylinder, head, fields);
}

}  // namespace media
