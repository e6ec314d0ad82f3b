// What Linux's diskette driver says about a failure of a real drive, as the
// BIOS status bytes the program expects: the kernel log's messages, the
// errno and drive flags of a call, and the FDRAWCMD probe.
#include "media/floppy_status.h"

#include <gtest/gtest.h>
#include <linux/fd.h>

#include <cerrno>

namespace {

using media::FloppyOperation;
using media::FloppyReport;

// Short names so each row of the tables fits on a line.
constexpr FloppyOperation READ = FloppyOperation::Read, WRITE = FloppyOperation::Write,
                          VERIFY = FloppyOperation::Verify, FORMAT = FloppyOperation::Format;

// A diskette in the drive that may be written, as a poll leaves it.
constexpr unsigned long WRITABLE = FD_DISK_WRITABLE;

// floppy_report_of_message takes a kernel log line and reports it only when its "floppyN:" prefix
// names the given drive exactly. So "floppy1" is not drive 0 and "floppy10" is not drive 1.
// Several wordings share one report: "wrong cylinder", "bad cylinder", "seek failed" and
// "Recalibrate failed!" all give SeekError. Retry notices, lines with no drive prefix, other
// devices and an empty line give None.
TEST(FloppyStatus, TheDriversMessagesAboutItsOwnDriveAreReports) {
  const struct {
    const char* message;
    int drive;
    FloppyReport report;
  } cases[] = {
      {"floppy0: Drive is write protected", 0, FloppyReport::WriteProtected},
      {"floppy1: sector not found: track 3, head 1, sector 9, size 2", 1,
       FloppyReport::SectorNotFound},
      {"floppy0: probe failed...", 0, FloppyReport::SectorNotFound},
      {"floppy0: CRC error: track 12, head 0, sector 4, size 2", 0, FloppyReport::CrcError},
      {"floppy0: data CRC error: track 12, head 0, sector 4, size 2", 0, FloppyReport::CrcError},
      {"floppy0: wrong cylinder", 0, FloppyReport::SeekError},
      {"floppy0: bad cylinder", 0, FloppyReport::SeekError},
      {"floppy0: seek failed", 0, FloppyReport::SeekError},
      {"floppy0: Recalibrate failed!", 0, FloppyReport::SeekError},
      {"floppy0: disk absent or changed during operation", 0, FloppyReport::Changed},
      {"floppy0: disk removed during i/o", 0, FloppyReport::Changed},
      {"floppy0: floppy timeout called", 0, FloppyReport::Timeout},
      {"floppy0: -- FDC reply error", 0, FloppyReport::ControllerFailure},
      {"floppy0: Getstatus times out (90) on fdc 0", 0, FloppyReport::ControllerFailure},
      {"floppy0: Unable to send byte 13 to FDC. Fdc=0 Status=90", 0,
       FloppyReport::ControllerFailure},
      {"floppy0: get result error. Fdc=0 Last status=d0 Read bytes=3", 0,
       FloppyReport::ControllerFailure},
      {"floppy0: Invalid FDC command given!", 0, FloppyReport::ControllerFailure},
      {"floppy0: Abnormal termination caused by polling", 0, FloppyReport::ControllerFailure},
      {"floppy0: unknown error. ST[0..2] are: 0x40 0x0 0x0: track 0, head 0, sector 1, size 2", 0,
       FloppyReport::ControllerFailure},
      // Another drive's fault, messages that report none, other sources.
      {"floppy1: sector not found: track 3, head 1, sector 9, size 2", 0, FloppyReport::None},
      {"floppy10: sector not found: track 3, head 1, sector 9, size 2", 1, FloppyReport::None},
      {"floppy0: Over/Underrun - retrying", 0, FloppyReport::None},
      {"floppy0: Disk type is undefined after disk change", 0, FloppyReport::None},
      {"Floppy drive(s): fd0 is 360K PC, fd1 is 360K PC", 0, FloppyReport::None},
      {"usb 1-1: sector not found", 0, FloppyReport::None},
      {"", 0, FloppyReport::None},
  };
  // Each failure prints the message and the drive it was checked against.
  for (const auto& c : cases)
    EXPECT_EQ(media::floppy_report_of_message(c.message, c.drive), c.report)
        << c.message << " (drive " << c.drive << ")";
}

// bios_status_of_floppy weighs the operation, the errno, the drive flags after the call and the
// log's report together. In the table, a missing drive or diskette, EBUSY, ETIMEDOUT and EINTR
// give 0x80 whatever the flags. With EIO, FD_VERIFY still set gives 0x80 even over a Changed
// report. FD_DISK_CHANGED alone gives 0x06 even on a write to a protected diskette. A write or
// format without FD_DISK_WRITABLE gives 0x03 whatever the report. Reads and verifies keep their
// own fault. On a writable diskette, an unread log gives 0x20, while None gives 0x04.
TEST(FloppyStatus, EachFailureGivesTheStatusAPcDriveGivesForIt) {
  const struct {
    const char* what;
    FloppyOperation operation;
    media::FloppyReply reply;
    uint8_t status;
  } cases[] = {
      {"success", READ, {0, 0, FloppyReport::Unread}, 0x00},
      {"success whatever the flags", WRITE, {0, FD_VERIFY, FloppyReport::None}, 0x00},
      // No drive, no diskette, no answer.
      {"drive found empty before the call", READ, {ENOMEDIUM, 0, FloppyReport::None}, 0x80},
      {"no such drive", READ, {ENXIO, 0, FloppyReport::Unread}, 0x80},
      {"format begun without a diskette", FORMAT, {ENODEV, 0, FloppyReport::Unread}, 0x80},
      {"another program holds the drive", FORMAT, {EBUSY, WRITABLE, FloppyReport::None}, 0x80},
      {"timed out", READ, {ETIMEDOUT, WRITABLE, FloppyReport::None}, 0x80},
      {"interrupted", READ, {EINTR, WRITABLE, FloppyReport::None}, 0x80},
      {"change line stays on after the poll", READ, {EIO, FD_VERIFY, FloppyReport::None}, 0x80},
      {"empty drive: its change line wins over the report",
       WRITE,
       {EIO, FD_VERIFY | FD_DISK_CHANGED, FloppyReport::Changed},
       0x80},
      {"the drive never answered", READ, {EIO, WRITABLE, FloppyReport::Timeout}, 0x80},
      // Another diskette.
      {"changed diskette", READ, {EIO, FD_DISK_CHANGED | WRITABLE, FloppyReport::None}, 0x06},
      {"changed diskette, write-protected",
       WRITE,
       {EIO, FD_DISK_CHANGED, FloppyReport::Unread},
       0x06},
      {"changed during the call", VERIFY, {EIO, WRITABLE, FloppyReport::Changed}, 0x06},
      // Write protection.
      {"opened for writing, protected", WRITE, {EROFS, 0, FloppyReport::Unread}, 0x03},
      {"format begun on a protected diskette", FORMAT, {EROFS, 0, FloppyReport::None}, 0x03},
      {"write refused: the drive says protected", WRITE, {EIO, 0, FloppyReport::Unread}, 0x03},
      {"format refused: the drive says protected", FORMAT, {EIO, 0, FloppyReport::None}, 0x03},
      {"write refused, reported", WRITE, {EIO, 0, FloppyReport::WriteProtected}, 0x03},
      // A read of a protected diskette is no write: its fault is its own.
      {"read of a protected diskette", READ, {EIO, 0, FloppyReport::CrcError}, 0x10},
      {"verify of a protected diskette", VERIFY, {EIO, 0, FloppyReport::None}, 0x04},
      // The driver's reports.
      {"sector not found", READ, {EIO, WRITABLE, FloppyReport::SectorNotFound}, 0x04},
      {"nothing said: no address field", READ, {EIO, WRITABLE, FloppyReport::None}, 0x04},
      {"nothing said, on a write", WRITE, {EIO, WRITABLE, FloppyReport::None}, 0x04},
      {"CRC error", VERIFY, {EIO, WRITABLE, FloppyReport::CrcError}, 0x10},
      {"seek error", WRITE, {EIO, WRITABLE, FloppyReport::SeekError}, 0x40},
      {"controller failure", FORMAT, {EIO, WRITABLE, FloppyReport::ControllerFailure}, 0x20},
      {"log unreadable: unexplained", READ, {EIO, WRITABLE, FloppyReport::Unread}, 0x20},
      // Requests the drive cannot take.
      {"invalid format request", FORMAT, {EINVAL, WRITABLE, FloppyReport::None}, 0x01},
      {"short transfer", READ, {ENOSPC, WRITABLE, FloppyReport::None}, 0x04},
      {"another host error", READ, {ENOMEM, WRITABLE, FloppyReport::None}, 0x20},
      {"another host error, reported", READ, {EFAULT, WRITABLE, FloppyReport::CrcError}, 0x20},
  };
  // Each failure prints the row's description.
  for (const auto& c : cases)
    EXPECT_EQ(media::bios_status_of_floppy(c.operation, c.reply), c.status) << c.what;
}

// raw_commands_of_probe turns the errno of an FDRAWCMD probe into an answer. EFAULT and EIO count
// as Available, and EOPNOTSUPP, EINVAL and ENOTTY as Missing. A denied permission or an
// interrupted call leaves it Unknown, so the probe can be tried again later.
TEST(FloppyStatus, TheProbeOfFdrawcmdTellsWhetherTheKernelHasIt) {
  const struct {
    int error;
    media::RawCommands answer;
  } cases[] = {
      {EFAULT, media::RawCommands::Available},   {EIO, media::RawCommands::Available},
      {EOPNOTSUPP, media::RawCommands::Missing}, {EINVAL, media::RawCommands::Missing},
      {ENOTTY, media::RawCommands::Missing},     {EPERM, media::RawCommands::Unknown},
      {EACCES, media::RawCommands::Unknown},     {EINTR, media::RawCommands::Unknown},
  };
  // Each failure prints the errno number that was mapped.
  for (const auto& c : cases)
    EXPECT_EQ(media::raw_commands_of_probe(c.error), c.answer) << "errno " << c.error;
}

}  // namespace
