// What Linux's diskette driver tells about a failed read, write, verify or
// format of a block device (media/block_floppy.h), as the int 13h status byte
// a PC's BIOS gives for the same fault of the drive.
//
// Without FDRAWCMD the controller's result bytes never reach the program.
// The driver keeps what they said in three places: the errno of the call,
// the flags of the drive's state (FDGETDRVSTAT: no diskette, a changed one,
// write protection) and the one-line report it prints to the kernel log
// ("floppy0: data CRC error: ...") for most other faults. It prints
// nothing when a sector's address field is not on the track, so a failure
// with nothing reported, where the log can be read, is a sector not found.
#pragma once

#include <cstdint>
#include <string_view>

namespace media {

enum class FloppyOperation { Read, Write, Verify, Format };

// The driver's report of a failure, from the kernel log.
enum class FloppyReport {
  Unread,            // the log cannot be read here (it needs CAP_SYSLOG on most systems)
  None,              // nothing said about this drive
  WriteProtected,    // "Drive is write protected"
  SectorNotFound,    // "sector not found", "probe failed..."
  CrcError,          // "CRC error" in an address field, "data CRC error" in the data
  SeekError,         // "wrong cylinder", "bad cylinder", "seek failed", "Recalibrate failed!"
  Changed,           // "disk absent or changed during operation", "disk removed during i/o"
  Timeout,           // "floppy timeout called": the drive never answered
  ControllerFailure  // a reply the driver could not use or wait for, an invalid command, an
                     // unknown error
};

// The report a kernel log message gives of a failure of drive `drive`
// (the driver's number, 0 for /dev/fd0): None for messages about other
// drives or about no failure.
FloppyReport floppy_report_of_message(std::string_view message, int drive);

struct FloppyReply {
  int error = 0;                  // errno of the call; 0 when it did all it was asked
  unsigned long drive_flags = 0;  // the drive's FD_* flags (linux/fd.h), polled after the call
  FloppyReport report = FloppyReport::Unread;
};

// 00h when `reply.error` is 0. ENOMEDIUM stands for a drive found empty
// before the call, ENOSPC for a transfer that ended short.
uint8_t bios_status_of_floppy(FloppyOperation operation, const FloppyReply& reply);

// Whether the kernel's driver has FDRAWCMD (so that libdsk's floppy driver
// works), from the errno of FDRAWCMD with no command: a kernel built
// without it answers EOPNOTSUPP (EINVAL once it is removed), one with it
// fails to read the missing command (EFAULT).
enum class RawCommands { Available, Missing, Unknown };
RawCommands raw_commands_of_probe(int error);

}  // namespace media
