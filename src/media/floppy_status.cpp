#include "media/floppy_status.h"

#include <linux/fd.h>

#include <cerrno>
#include <string>

#include "media/disk_medium.h"

namespace media {

namespace {

// The driver's messages about a failure, after "floppyN: ": each is the
// start of what it prints.
constexpr struct {
  std::string_view text;
  FloppyReport report;
} MESSAGES[] = {
    {"Drive is write protected", FloppyReport::WriteProtected},
    {"sector not found", FloppyReport::SectorNotFound},
    {"probe failed", FloppyReport::SectorNotFound},
    {"CRC error", FloppyReport::CrcError},
    {"data CRC error", FloppyReport::CrcError},
    {"wrong cylinder", FloppyReport::SeekError},
    {"bad cylinder", FloppyReport::SeekError},
    {"seek failed", FloppyReport::SeekError},
    {"Recalibrate failed", FloppyReport::SeekError},
    {"disk absent or changed during operation", FloppyReport::Changed},
    {"disk removed during i/o", FloppyReport::Changed},
    {"floppy timeout called", FloppyReport::Timeout},
    {"-- FDC reply error", FloppyReport::ControllerFailure},
    {"Getstatus times out", FloppyReport::ControllerFailure},
    {"Unable to send byte", FloppyReport::ControllerFailure},
    {"get result error", FloppyReport::ControllerFailure},
    {"Invalid FDC command given", FloppyReport::ControllerFailure},
    {"Abnormal termination caused by polling", FloppyReport::ControllerFailure},
    {"unknown error", FloppyReport::ControllerFailure},
};

constexpr struct {
  FloppyReport report;
  uint8_t status;
} REPORTED[] = {
    {FloppyReport::WriteProtected, DISK_WRITE_PROTECTED},
    {FloppyReport::SectorNotFound, DISK_SECTOR_NOT_FOUND},
    {FloppyReport::CrcError, DISK_CRC_ERROR},
    {FloppyReport::SeekError, DISK_SEEK_FAILURE},
    {FloppyReport::Changed, DISK_MEDIA_CHANGED},
    {FloppyReport::Timeout, DISK_NOT_READY},
    {FloppyReport::ControllerFailure, DISK_CONTROLLER_FAILURE},
    // The driver says nothing when no address field names the sector.
    {FloppyReport::None, DISK_SECTOR_NOT_FOUND},
};

}  // namespace

FloppyReport floppy_report_of_message(std::string_view message, int drive) {
  const std::string prefix = "floppy" + std::to_string(drive) + ": ";
  if (!message.starts_with(prefix)) return FloppyReport::None;
  message.remove_prefix(prefix.size());
  for (const auto& m : MESSAGES)
    if (message.starts_with(m.text)) return m.report;
  return FloppyReport::None;
}

uint8_t bios_status_of_floppy(FloppyOperation operation, const FloppyReply& reply) {
  if (reply.error == 0) return DISK_OK;
  switch (reply.error) {
    case ENOMEDIUM:  // found empty before the call
    case ENXIO:      // no such drive
    case ENODEV:     // FDFMTBEG: no diskette
    case EBUSY:      // another program holds the drive
    case ETIMEDOUT:
    case EINTR: return DISK_NOT_READY;
    case EROFS: return DISK_WRITE_PROTECTED;
    case EINVAL: return DISK_BAD_COMMAND;
    case ENOSPC:  // past the end of the diskette's geometry
      return DISK_SECTOR_NOT_FOUND;
    default: break;
  }
  // The poll after the call could not clear the drive's change line: it is
  // empty. A line that it cleared says another diskette went in.
  if (reply.drive_flags & FD_VERIFY) return DISK_NOT_READY;
  if (reply.drive_flags & FD_DISK_CHANGED) return DISK_MEDIA_CHANGED;
  const bool writes = operation == FloppyOperation::Write || operation == FloppyOperation::Format;
  if (writes && !(reply.drive_flags & FD_DISK_WRITABLE)) return DISK_WRITE_PROTECTED;
  if (reply.error != EIO) return DISK_CONTROLLER_FAILURE;
  for (const auto& r : REPORTED)
    if (r.report == reply.report) return r.status;
  return DISK_CONTROLLER_FAILURE;  // an input/output error the log does not explain
}

RawCommands raw_commands_of_probe(int error) {
  switch (error) {
    case EFAULT:  // it went for the command
    case EIO:     // it would have sent it, but the controller waits for a reset
      return RawCommands::Available;
    case EOPNOTSUPP:
    case EINVAL:
    case ENOTTY: return RawCommands::Missing;
    default:  // not allowed to ask (a descriptor open for reading only), ...
      return RawCommands::Unknown;
  }
}

}  // namespace media
