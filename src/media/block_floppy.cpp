#include "media/block_floppy.h"

#include <fcntl.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace media {

namespace {

// The geometry a drive of the firmware's type `cmos` reads a 360K
// diskette with: Linux's own "d360" and "h360".
constexpr struct {
  int cmos;
  floppy_struct geometry;
} DRIVE_TYPES[] = {
    {1, {720, 9, 2, 40, 0, 0x2A, 0x02, 0xDF, 0x50, nullptr}},           // 360K: 250 kbps
    {2, {720, 9, 2, 40, FD_STRETCH, 0x23, 0x01, 0xDF, 0x50, nullptr}},  // 1.2M: 300 kbps, two steps
};

constexpr unsigned FULL_TRACK = GEOMETRY_360K.sectors;
constexpr unsigned SHORT_TRACK = GEOMETRY_320K.sectors;

// The driver's drive number and format type in a minor number.
int drive_of_minor(unsigned minor) { return int((minor & 3) | ((minor & 0x80) >> 5)); }
bool format_node(unsigned minor) { return ((minor >> 2) & 0x1F) != 0; }

uint8_t status_of_empty_drive(FloppyOperation operation) {
  return bios_status_of_floppy(operation, {ENOMEDIUM, 0, FloppyReport::None});
}

bool same_geometry(const floppy_struct& a, const floppy_struct& b) {
  return a.size == b.size && a.sect == b.sect && a.head == b.head && a.track == b.track &&
         a.stretch == b.stretch && a.rate == b.rate;
}

}  // namespace

RawCommands raw_commands(const std::string& path) {
  const FileDescriptor fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (!fd.open()) return RawCommands::Unknown;
  // No command at all: a driver with FDRAWCMD fails to read it.
  return raw_commands_of_probe(ioctl(fd.get(), FDRAWCMD, nullptr) == 0 ? 0 : errno);
}

BlockFloppy::BlockFloppy(std::string path, bool read_only)
    : path_(std::move(path)), read_only_(read_only) {}

std::unique_ptr<BlockFloppy> BlockFloppy::open(const std::string& path, bool read_only,
                                               std::string& error) {
  std::unique_ptr<BlockFloppy> drive(new BlockFloppy(path, read_only));
  const std::string refused = path + " cannot be used as a diskette drive: ";
  drive->fd_.reset(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (!drive->fd_.open()) {
    error = refused + std::strerror(errno);
    return nullptr;
  }
  struct stat s {};
  if (fstat(drive->fd_.get(), &s) != 0 || !S_ISBLK(s.st_mode) || major(s.st_rdev) != FLOPPY_MAJOR) {
    error = refused + "it is no drive of the kernel's diskette driver";
    return nullptr;
  }
  if (fcntl(drive->fd_.get(), F_SETFL, O_RDWR | O_NONBLOCK | O_DIRECT) != 0) {
    error = refused + std::strerror(errno);
    return nullptr;
  }
  if (format_node(minor(s.st_rdev))) {
    error = refused + "it names one format of a drive; give the drive itself (/dev/fd0)";
    return nullptr;
  }
  drive->drive_ = drive_of_minor(minor(s.st_rdev));

  floppy_drive_params params{};
  if (ioctl(drive->fd_.get(), FDGETDRVPRM, &params) != 0) {
    error = refused + std::strerror(errno);
    return nullptr;
  }
  const floppy_struct* geometry = nullptr;
  for (const auto& t : DRIVE_TYPES)
    if (t.cmos == params.cmos) geometry = &t.geometry;
  if (!geometry) {
    error = refused + (params.cmos == 0 ? "the firmware names no type for it"
                                        : "it is no 5¼-inch drive (a 360K or 1.2M one)");
    return nullptr;
  }
  drive->geometry_ = *geometry;

  drive->log_.reset(::open("/dev/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  floppy_drive_struct state{};
  if (const int e = drive->set_up(state)) {
    error = refused + std::strerror(e);
    return nullptr;
  }
  drive->generation_ = state.generation;
  return drive;
}

int BlockFloppy::set_up(floppy_drive_struct& state) {
  int error = 0;
  // The driver sizes the device anew only when it revalidates the drive,
  // which FDFLUSH makes it do.
  if (ioctl(fd_.get(), FDSETPRM, &geometry_) != 0 || ioctl(fd_.get(), FDFLUSH) != 0) error = errno;
  if (ioctl(fd_.get(), FDGETDRVSTAT, &state) != 0 && !error) error = errno;
  // A poll leaves FD_VERIFY set when it could not clear the change line.
  present_ = !error && !(state.flags & (FD_VERIFY | FD_DISK_CHANGED));
  writable_ = present_ && (state.flags & FD_DISK_WRITABLE);
  return error;
}

bool BlockFloppy::refresh() {
  // FDGETPRM polls the drive; on seeing its change line the driver drops
  // the geometry along with the diskette.
  floppy_struct now{};
  floppy_drive_struct state{};
  if (ioctl(fd_.get(), FDGETPRM, &now) == 0 && same_geometry(now, geometry_) &&
      ioctl(fd_.get(), FDGETDRVSTAT, &state) == 0 && state.generation == generation_ &&
      !(state.flags & (FD_VERIFY | FD_DISK_CHANGED)))
    return false;
  set_up(state);
  generation_ = state.generation;
  return true;
}

uint8_t BlockFloppy::track_sectors(FloppyOperation operation, unsigned sectors) {
  if (geometry_.sect == sectors) return DISK_OK;
  geometry_.sect = sectors;
  geometry_.size = sectors * geometry_.head * geometry_.track;
  mark_log();
  // A change of diskette seen here is left for the next refresh() to tell.
  floppy_drive_struct state{};
  if (const int error = set_up(state)) return failure(operation, error);
  return DISK_OK;
}

bool BlockFloppy::has_track(uint8_t cylinder, uint8_t head) const {
  return cylinder < geometry_.track && head < geometry_.head;
}

void BlockFloppy::mark_log() {
  if (log_.open()) lseek(log_.get(), 0, SEEK_END);
}

// Each read of /dev/kmsg gives one record: "PRIORITY,SEQUENCE,TIME,FLAGS;
// MESSAGE\n", maybe followed by lines of properties.
FloppyReport BlockFloppy::read_log() {
  if (!log_.open()) return FloppyReport::Unread;
  FloppyReport found = FloppyReport::None;
  char record[8192];
  for (;;) {
    const ssize_t n = ::read(log_.get(), record, sizeof record - 1);
    if (n < 0 && errno == EPIPE) continue;  // records lost to newer ones: read on
    if (n <= 0) break;
    const std::string_view text(record, size_t(n));
    const size_t start = text.find(';');
    if (start == std::string_view::npos) continue;
    const std::string_view message = text.substr(start + 1, text.find('\n') - start - 1);
    if (const FloppyReport r = floppy_report_of_message(message, drive_); r != FloppyReport::None)
      found = r;
  }
  return found;
}

uint8_t BlockFloppy::failure(FloppyOperation operation, int error) {
  FloppyReply reply{error, 0, read_log()};
  floppy_drive_struct state{};
  if (ioctl(fd_.get(), FDPOLLDRVSTAT, &state) == 0) {
    // A change the driver has taken in since shows only in its count.
    reply.drive_flags = state.flags | (state.generation != generation_ ? FD_DISK_CHANGED : 0);
    present_ = !(state.flags & FD_VERIFY);
    writable_ = present_ && (state.flags & FD_DISK_WRITABLE);
  }
  return bios_status_of_floppy(operation, reply);
}

uint8_t BlockFloppy::transfer(FloppyOperation operation, uint8_t cylinder, uint8_t head,
                              uint8_t first, uint8_t count) {
  if (!present_) return status_of_empty_drive(operation);
  const unsigned last = first + count - 1u;
  if (first == 0 || last > FULL_TRACK) return DISK_SECTOR_NOT_FOUND;
  // How long the driver is to take the tracks: see the header.
  const bool reads = operation != FloppyOperation::Write;
  const unsigned sectors =
      reads ? std::max(last, SHORT_TRACK) : (last <= geometry_.sect ? geometry_.sect : FULL_TRACK);
  if (const uint8_t status = track_sectors(operation, sectors)) return status;
  const size_t bytes = size_t(count) * SECTOR_BYTES;
  const off_t offset =
      ((off_t(cylinder) * geometry_.head + head) * geometry_.sect + first - 1) * SECTOR_BYTES;
  mark_log();
  const ssize_t done = reads ? pread(fd_.get(), track_->bytes, bytes, offset)
                             : pwrite(fd_.get(), track_->bytes, bytes, offset);
  if (done == ssize_t(bytes)) return DISK_OK;
  return failure(operation, done < 0 ? errno : ENOSPC);
}

uint8_t BlockFloppy::read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                          uint8_t* buffer) {
  const uint8_t status = transfer(FloppyOperation::Read, cylinder, head, first, count);
  if (status == DISK_OK) std::memcpy(buffer, track_->bytes, size_t(count) * SECTOR_BYTES);
  return status;
}

uint8_t BlockFloppy::write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                           const uint8_t* buffer) {
  if (count <= FULL_TRACK) std::memcpy(track_->bytes, buffer, size_t(count) * SECTOR_BYTES);
  return transfer(FloppyOperation::Write, cylinder, head, first, count);
}

uint8_t BlockFloppy::verify(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                            bool& finished) {
  finished = false;
  // The driver keeps the last track it read, and a write goes through it.
  if (present_ && ioctl(fd_.get(), FDFLUSH) != 0) return failure(FloppyOperation::Verify, errno);
  return transfer(FloppyOperation::Verify, cylinder, head, first, count);
}

uint8_t BlockFloppy::format(uint8_t cylinder, uint8_t head,
                            const std::vector<AddressField>& fields) {
  if (fields.size() != FULL_TRACK) return DISK_BAD_COMMAND;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i] != AddressField{cylinder, head, uint8_t(i + 1), SECTOR_SIZE_CODE})
      return DISK_BAD_COMMAND;
  if (!present_) return status_of_empty_drive(FloppyOperation::Format);
  if (const uint8_t status = track_sectors(FloppyOperation::Format, FULL_TRACK)) return status;
  mark_log();
  if (ioctl(fd_.get(), FDFMTBEG) != 0) return failure(FloppyOperation::Format, errno);
  format_descr track{0, head, cylinder};
  const int error = ioctl(fd_.get(), FDFMTTRK, &track) == 0 ? 0 : errno;
  // FDFMTEND drops the driver's buffer, which may hold the old track.
  const int ended = ioctl(fd_.get(), FDFMTEND) == 0 ? 0 : errno;
  if (error || ended) return failure(FloppyOperation::Format, error ? error : ended);
  return DISK_OK;
}

}  // namespace media
