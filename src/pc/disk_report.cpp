/*
 * Builds a diskette's report contents from a raw sector image: the SHA-256 of the whole image in
 * hex, and the volume label, found by walking the DOS root directory at the offset that the
 * geometry implies.
 */
#include "pc/disk_report.h"

#include "media/sha256.h"
#include "pc/cp437.h"

namespace pc {

namespace {

constexpr size_t ENTRY_BYTES = 32;
constexpr size_t LABEL_BYTES = 11;
constexpr size_t ATTRIBUTE_OFFSET = 11;
constexpr uint8_t ATTRIBUTE_MASK = 0x1E;  // hidden, system, volume label, subdirectory
constexpr uint8_t VOLUME_LABEL = 0x08;
constexpr uint8_t END_OF_DIRECTORY = 0x00;
constexpr uint8_t DELETED = 0xE5;

}  // namespace

std::optional<std::string> volume_label(const std::vector<uint8_t>& image,
                                        const media::DiskGeometry& geometry) {
  const size_t fat_sectors = geometry.sectors == 8 ? 1 : 2;
  const size_t root_entries = geometry.heads == 1 ? 64 : 112;
  // The boot sector comes first, then two FATs, so with eight sectors a track the directory starts
  // at sector 3 (1 + 2·1), and with nine at sector 5 (1 + 2·2).
  const size_t start = (1 + 2 * fat_sectors) * media::SECTOR_BYTES;
  for (size_t offset = start; offset < start + root_entries * ENTRY_BYTES; offset += ENTRY_BYTES) {
    // A truncated image or a never-used entry ends the search, and the first label entry found
    // wins.
    if (offset + ENTRY_BYTES > image.size() || image[offset] == END_OF_DIRECTORY) break;
    if (image[offset] == DELETED ||
        (image[offset + ATTRIBUTE_OFFSET] & ATTRIBUTE_MASK) != VOLUME_LABEL)
      continue;
    std::string name(image.begin() + long(offset), image.begin() + long(offset + LABEL_BYTES));
    const size_t last = name.find_last_not_of(' ');
    if (last == std::string::npos) break;  // a label of blanks is none
    return cp437::to_utf8(name.substr(0, last + 1));
  }
  return std::nullopt;
}

DisketteContents contents_of(const std::vector<uint8_t>& image,
                             const media::DiskGeometry& geometry) {
  return {media::sha256_hex(image), volume_label(image, geometry)};
}

}  // namespace pc
