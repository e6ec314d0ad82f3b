/*
 * Opens a raw diskette image, holds its contents in an in-memory Diskette, and writes changed
 * tracks back to the file. open chooses the geometry from the file size, or starts a blank with no
 * file and no geometry when nothing exists at the path. save_track picks the file's geometry from
 * the medium's media byte. A blank's first save goes to create, which writes a whole image under a
 * temporary name and renames it into place; a change of geometry goes to rewrite; any other change
 * writes just the track at its offset. unsynced_ records writes not yet flushed, and sync clears
 * it with fsync.
 */
#include "pc/disk_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace pc {

namespace fs = std::filesystem;

namespace {

struct SizedGeometry {
  DiskGeometry geometry;
  const char* name;
};
// The larger formats exist so that the program can read their FAT and
// refuse them, as it refuses such diskettes.
constexpr SizedGeometry IMAGE_FORMATS[] = {
    {GEOMETRY_160K, "160K"}, {GEOMETRY_180K, "180K"},    {GEOMETRY_320K, "320K"},
    {GEOMETRY_360K, "360K"}, {{80, 2, 9}, "720K"},       {{80, 2, 15}, "1.2M"},
    {{80, 2, 18}, "1.44M"}};

// Maps media bytes of the first FAT to the four 5¼-inch geometries; geometry_of_media_byte
// searches it in order.
constexpr struct {
  uint8_t media;
  DiskGeometry geometry;
} MEDIA_FORMATS[] = {{0xFF, GEOMETRY_320K},
                     {0xFE, GEOMETRY_160K},
                     {0xFD, GEOMETRY_360K},
                     {0xFC, GEOMETRY_180K}};

// The temporary name create writes to before renaming it onto the real path.
constexpr const char* NEW_FILE_SUFFIX = ".vantrel-new";

// Uses pwrite at an explicit offset, so the file position never matters. Short writes continue the
// loop, EINTR retries, and a zero or failed write returns false.
bool write_all(int fd, const uint8_t* bytes, size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t n = pwrite(fd, bytes, length, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= size_t(n);
    offset += n;
  }
  return true;
}

bool read_all(int fd, uint8_t* bytes, size_t length) {
  off_t offset = 0;
  while (length > 0) {
    const ssize_t n = pread(fd, bytes, length, offset);
    if (n < 0 && errno == EINTR) continue;
    // End of file before the image is complete sets EIO, so the caller's strerror message gives a
    // reason.
    if (n == 0) errno = EIO;  // the file shrank under us
    if (n <= 0) return false;
    bytes += n;
    length -= size_t(n);
    offset += n;
  }
  return true;
}

// Builds the list for the size error, for example "160K, 180K, 320K, 360K, 720K, 1.2M or 1.44M".
std::string sizes_known() {
  std::string names;
  for (size_t i = 0; i < std::size(IMAGE_FORMATS); ++i) {
    if (i > 0) names += i + 1 == std::size(IMAGE_FORMATS) ? " or " : ", ";
    names += IMAGE_FORMATS[i].name;
  }
  return names;
}

// Assembles a full image of geometry.bytes() bytes, placing each track at its file offset.
std::vector<uint8_t> whole_image(const Diskette& medium, const DiskGeometry& geometry) {
  std::vector<uint8_t> bytes(geometry.bytes());
  for (uint8_t c = 0; c < geometry.cylinders; ++c)
    for (uint8_t h = 0; h < geometry.heads; ++h)
      medium.track_image(geometry, c, h, bytes.data() + geometry.track_offset(c, h));
  return bytes;
}

}  // namespace

std::optional<DiskGeometry> geometry_of_size(uintmax_t bytes) {
  for (const SizedGeometry& f : IMAGE_FORMATS)
    if (f.geometry.bytes() == bytes) return f.geometry;
  return std::nullopt;
}

std::optional<DiskGeometry> geometry_of_media_byte(uint8_t media) {
  for (const auto& f : MEDIA_FORMATS)
    if (f.media == media) return f.geometry;
  return std::nullopt;
}

std::unique_ptr<DiskImage> DiskImage::open(const std::string& path, bool read_only,
                                           std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A missing path becomes a blank of DRIVE_CYLINDERS with fd -1 and no geometry. It is protected
  // when read_only is set or access reports the folder as not writable.
  if (!fs::exists(status)) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) {
      error = path + ": there is no folder " + folder.string() + " for it";
      return nullptr;
    }
    const bool protect = read_only || access(folder.c_str(), W_OK) != 0;
    return std::unique_ptr<DiskImage>(
        new DiskImage(path, Diskette(DRIVE_CYLINDERS), -1, std::nullopt, protect));
  }
  if (fs::is_directory(status)) {
    error = path + " is a folder, not a diskette image";
    return nullptr;
  }
  if (!fs::is_regular_file(status)) {
    error = path + " is not a diskette image file";
    return nullptr;
  }
  const uintmax_t size = fs::file_size(path, ec);
  // A failed size query is treated like a size that matches no known format.
  const std::optional<DiskGeometry> geometry = ec ? std::nullopt : geometry_of_size(size);
  if (!geometry) {
    error = path + " is " + std::to_string(size) +
            " bytes long, not the size of a raw image of a " + sizes_known() + " diskette";
    return nullptr;
  }
  bool protect = read_only;
  // Read-write is tried unless read_only is set. If that open fails, the file is opened read-only
  // and the diskette becomes write-protected.
  int fd = read_only ? -1 : ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    protect = true;
  }
  std::vector<uint8_t> bytes(geometry->bytes());
  // The whole file is read into memory once, and errno from either open or read_all supplies the
  // message.
  if (fd < 0 || !read_all(fd, bytes.data(), bytes.size())) {
    error = path + " cannot be read: " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<DiskImage>(
      new DiskImage(path, Diskette(*geometry, bytes.data()), fd, geometry, protect));
}

DiskImage::DiskImage(std::string path, Diskette medium, int fd,
                     std::optional<DiskGeometry> geometry, bool write_protected)
    : path_(std::move(path)),
      medium_(std::move(medium)),
      fd_(fd),
      geometry_(geometry),
      write_protected_(write_protected) {}

DiskImage::~DiskImage() {
  // A blank whose file was never created has nothing to flush or close; otherwise pending writes
  // are flushed first.
  if (fd_ < 0) return;
  sync();
  ::close(fd_);
}

// Priority goes to the geometry named by the media byte, then the file's geometry, then 360K. A
// media byte of FEh gives 160K even when the file is 360K, so the next save rewrites the file at
// 160K.
DiskGeometry DiskImage::target_geometry() const {
  if (const auto media = medium_.media_byte())
    if (const auto named = geometry_of_media_byte(*media)) return *named;
  return geometry_ ? *geometry_ : GEOMETRY_360K;
}

bool DiskImage::save_track(uint8_t cylinder, uint8_t head, bool written) {
  const DiskGeometry target = target_geometry();
  // A blank's first save creates the whole file, whatever track changed.
  if (fd_ < 0) return create(target);
  if (target != *geometry_) return rewrite(target);
  // Tracks outside the file's geometry are not stored and count as saved, for example head 1 of a
  // 180K image.
  if (!target.holds(cylinder, head)) return true;
  std::vector<uint8_t> track(target.track_bytes());
  medium_.track_image(target, cylinder, head, track.data());
  if (!write_all(fd_, track.data(), track.size(), off_t(target.track_offset(cylinder, head))))
    return false;
  unsynced_ = true;
  // The copier's last track: the copy must be on the disk when it is reported done.
  const bool last_track = cylinder + 1 == target.cylinders && head + 1 == target.heads;
  return !(written && last_track) || sync();
}

// The file appears under its name only once it is whole, so that nobody
// ever finds a part of one. It reaches the disk with the last track.
bool DiskImage::create(const DiskGeometry& geometry) {
  const std::string temporary = path_ + NEW_FILE_SUFFIX;
  // O_TRUNC discards any file already at the temporary name before the image is written.
  const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const std::vector<uint8_t> bytes = whole_image(medium_, geometry);
  // Set before the write, so the last-track sync or the destructor flushes the new file once fd_
  // holds it.
  unsynced_ = true;
  // On failure the temporary file is closed and removed, and fd_ stays -1, so the next save tries
  // create again.
  if (!write_all(fd, bytes.data(), bytes.size(), 0) ||
      std::rename(temporary.c_str(), path_.c_str()) != 0) {
    ::close(fd);
    std::remove(temporary.c_str());
    return false;
  }
  fd_ = fd;
  geometry_ = geometry;
  return true;
}

// The size changes first, so that the file has a standard size at every moment.
bool DiskImage::rewrite(const DiskGeometry& geometry) {
  // The file is truncated to the new size before the whole image is written, and the result is
  // synced before returning.
  const std::vector<uint8_t> bytes = whole_image(medium_, geometry);
  if (ftruncate(fd_, off_t(bytes.size())) != 0) return false;
  geometry_ = geometry;
  unsynced_ = true;
  return write_all(fd_, bytes.data(), bytes.size(), 0) && sync();
}

bool DiskImage::sync() {
  // fsync is skipped when nothing was written since the last flush. If fsync fails, unsynced_
  // stays true and a later call retries.
  if (!unsynced_) return true;
  if (fsync(fd_) != 0) return false;
  unsynced_ = false;
  return true;
}

}  // namespace pc
