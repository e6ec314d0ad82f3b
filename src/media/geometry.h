// The shape of a 5¼-inch diskette: sectors, tracks and the four DOS
// formats a drive of 40 cylinders holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace media {

constexpr int SECTOR_BYTES = 512;
constexpr uint8_t SECTOR_SIZE_CODE = 2;  // 128 << 2 = 512 bytes, the only size DOS uses
constexpr uint8_t LARGEST_SIZE_CODE = 7;
constexpr uint8_t FORMAT_FILL = 0xF6;  // what a fresh format leaves in every sector
constexpr int MEDIUM_HEADS = 2;
constexpr uint8_t DRIVE_CYLINDERS = 40;  // a 5¼-inch double-density drive; blanks have as many

// The layout of a raw image: sector s of cylinder c, head h at
// ((c × heads + h) × sectors + s − 1) × 512.
struct DiskGeometry {
  uint8_t cylinders, heads, sectors;
  size_t track_bytes() const { return size_t(sectors) * SECTOR_BYTES; }
  size_t bytes() const { return size_t(cylinders) * heads * track_bytes(); }
  size_t track_offset(uint8_t cylinder, uint8_t head) const {
    return (size_t(cylinder) * heads + head) * track_bytes();
  }
  bool holds(uint8_t cylinder, uint8_t head) const { return cylinder < cylinders && head < heads; }
  bool operator==(const DiskGeometry&) const = default;
};

constexpr DiskGeometry GEOMETRY_160K{40, 1, 8};
constexpr DiskGeometry GEOMETRY_180K{40, 1, 9};
constexpr DiskGeometry GEOMETRY_320K{40, 2, 8};
constexpr DiskGeometry GEOMETRY_360K{40, 2, 9};

// What the controller finds ahead of each sector on a track.
struct AddressField {
  uint8_t cylinder, head, sector, size_code;
  bool operator==(const AddressField&) const = default;
};

// The bytes of a sector of size code `code`.
constexpr size_t sector_bytes(uint8_t code) { return size_t(128) << code; }

// The geometry of a raw image of `bytes` bytes: 160K, 180K, 320K, 360K,
// 720K, 1.2M or 1.44M.
std::optional<DiskGeometry> geometry_of_size(uintmax_t bytes);
// Those sizes, for a message: "160K, 180K, ... or 1.44M".
std::string raw_sizes_known();
// The 5¼-inch format a FAT media byte names, for every media byte a DOS
// reads such a diskette by: FFh 320K, FEh 160K, FDh and FBh 360K, FCh and
// FAh 180K. A copy is saved in this format.
std::optional<DiskGeometry> geometry_of_media_byte(uint8_t media);

}  // namespace media
