/*
 * Reads and writes images that hold nothing but sector data, with the geometry taken from the
 * file's length alone. read() loads the whole file into a Diskette. On writing, begin() sizes the
 * file once, and store() then puts each track at its fixed offset, so complete() has nothing left
 * to do. holds() reads a track back from the file to check it against the medium.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "media/file_io.h"
#include "media/geometry.h"
#include "media/image_format.h"

namespace media {

namespace {

class RawFormat : public ImageFormat {
 public:
  // `guessed` changes only the wording of the size error: the file is then called neither a libdsk
  // archive nor a raw image.
  explicit RawFormat(bool guessed) : guessed_(guessed) {}

  std::string name() const override { return RAW_FORMAT_NAME; }
  bool writable() const override { return true; }

  std::optional<DiskGeometry> read(int fd, const struct stat& file, const std::string& path,
                                   Diskette& medium, std::string& error) override {
    // Only an exact length picks a geometry: a file one byte longer or shorter than every known
    // size is refused.
    const std::optional<DiskGeometry> geometry = geometry_of_size(uintmax_t(file.st_size));
    if (!geometry) {
      const std::string size = std::to_string(file.st_size) +
                               " bytes long, not the size of a raw image of a " +
                               raw_sizes_known() + " diskette";
      error = guessed_
                  ? path + " is neither an archive libdsk can read nor a raw image: it is " + size
                  : path + " is " + size;
      return std::nullopt;
    }
    std::vector<uint8_t> bytes(geometry->bytes());
    if (!read_all(fd, bytes.data(), bytes.size(), 0)) {
      error = path + " cannot be read: " + std::strerror(errno);
      return std::nullopt;
    }
    medium = Diskette(*geometry, bytes.data());
    return geometry;
  }

  bool begin(int fd, const DiskGeometry& geometry) override {
    // The file takes the geometry's full size up front, and any tail of a longer old image is
    // dropped. Each track store() writes then lands inside a file of the right length.
    return ftruncate(fd, off_t(geometry.bytes())) == 0;
  }

  bool store(int fd, const DiskGeometry& geometry, const Diskette& medium, uint8_t cylinder,
             uint8_t head) override {
    // A track outside the geometry has no place in a raw file and is passed over as if written.
    if (!geometry.holds(cylinder, head)) return true;
    std::vector<uint8_t> track(geometry.track_bytes());
    medium.track_image(geometry, cylinder, head, track.data());
    return write_all(fd, track.data(), track.size(), off_t(geometry.track_offset(cylinder, head)));
  }

  bool holds(int fd, const DiskGeometry& geometry, const Diskette& medium, uint8_t cylinder,
             uint8_t head, uint8_t first, uint8_t count) override {
    std::vector<uint8_t> track(geometry.track_bytes());
    if (!read_all(fd, track.data(), track.size(), off_t(geometry.track_offset(cylinder, head))))
      return false;
    // Sector ids start at 1, so sector s begins (s - 1) sector lengths into the track; s = 3
    // begins at 2 * SECTOR_BYTES. A sector missing from the medium, or one differing in any byte,
    // fails the check.
    for (int s = first; s < first + count; ++s) {
      const Sector* sector =
          medium.find(cylinder, head, {cylinder, head, uint8_t(s), SECTOR_SIZE_CODE});
      if (!sector || std::memcmp(sector->data.data(), track.data() + size_t(s - 1) * SECTOR_BYTES,
                                 SECTOR_BYTES))
        return false;
    }
    return true;
  }

  // Each track went to the file as it was written.
  bool complete(int, const DiskGeometry&, const Diskette&) override { return true; }

 private:
  bool guessed_;
};

}  // namespace

std::unique_ptr<ImageFormat> raw_format(bool guessed) {
  return std::make_unique<RawFormat>(guessed);
}

}  // namespace media
