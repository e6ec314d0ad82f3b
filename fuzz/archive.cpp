// Archive images through libdsk's confined worker: whatever the bytes, the
// program survives, and an image it takes reads as a diskette of the
// geometry it was checked for: every request ends in a sector or "sector
// not found".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "media/disk_image.h"
#include "support/temp_dir.h"

namespace {

// The cylinders an archive may hold: those of an 80-track diskette and a
// few over, which the program reads to refuse it.
constexpr unsigned MOST_CYLINDERS = 84;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempDir folder;
  // Not named as a raw image: libdsk decides what it is.
  const std::string path = folder.file("archive.dat");
  write_file(path, std::vector<uint8_t>(data, data + size));
  std::string error;
  const std::unique_ptr<media::DiskImage> image = media::DiskImage::open(path, "", true, error);
  if (!image) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (image->medium().cylinders() > MOST_CYLINDERS) std::abort();
  uint8_t sector[media::SECTOR_BYTES];
  for (uint8_t c = 0; c < image->medium().cylinders(); ++c)
    for (uint8_t h = 0; h < media::MEDIUM_HEADS; ++h)
      for (unsigned s = 1; s <= 0xFF; ++s) {
        const uint8_t status = image->read(c, h, uint8_t(s), 1, sector);
        if (status != media::DISK_OK && status != media::DISK_SECTOR_NOT_FOUND) std::abort();
      }
  return 0;
}
