// Diskette images for the tests of drives and media: images in which every
// sector can be told from every other, and the copier's road through a
// drive, track by track.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/geometry.h"

constexpr size_t SECTOR = 512;
constexpr size_t SIZE_160K = 163840, SIZE_320K = 327680, SIZE_360K = 368640;

// An image in which every sector can be told from every other.
inline std::vector<uint8_t> patterned_image(size_t bytes) {
  std::vector<uint8_t> image(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    const size_t sector = i / SECTOR;
    image[i] = uint8_t(sector * 37 + (sector >> 8) * 101 + i % SECTOR);
  }
  return image;
}

inline std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t offset, size_t length) {
  return {bytes.begin() + long(offset), bytes.begin() + long(offset + length)};
}

// The fields a format gives sectors 1 to `sectors` of a track, naming
// `cylinder` (normally the track's own) and `head`.
inline std::vector<media::AddressField> address_fields(uint8_t cylinder, uint8_t head,
                                                       uint8_t sectors, uint8_t size_code = 2) {
  std::vector<media::AddressField> fields;
  for (uint8_t s = 1; s <= sectors; ++s) fields.push_back({cylinder, head, s, size_code});
  return fields;
}

// What the copier does: every track of `geometry` from `from_cylinder` on
// formatted with nine sectors (when `format_first`), written from `image`
// and verified, head 0 before head 1. `drive` takes format(cylinder, head,
// fields), write(cylinder, head, first, count, data) and verify(cylinder,
// head, first, count), each giving a status. The status of the first call
// that failed, or 0.
template <typename Drive>
uint8_t copy_tracks(Drive& drive, const std::vector<uint8_t>& image,
                    const media::DiskGeometry& geometry, bool format_first = true,
                    uint8_t from_cylinder = 0) {
  for (uint8_t c = from_cylinder; c < geometry.cylinders; ++c)
    for (uint8_t h = 0; h < geometry.heads; ++h) {
      if (format_first)
        if (const uint8_t status = drive.format(c, h, address_fields(c, h, 9))) return status;
      const uint8_t* track = image.data() + geometry.track_offset(c, h);
      if (const uint8_t status = drive.write(c, h, 1, geometry.sectors, track)) return status;
      if (const uint8_t status = drive.verify(c, h, 1, geometry.sectors)) return status;
    }
  return 0;
}
