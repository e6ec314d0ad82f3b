/*
 * Holds a diskette as a vector of tracks indexed cylinder × 2 + head, each a list of sectors found
 * only by their address field. The image constructor formats each track the geometry holds with
 * fields naming their own place and copies the raw bytes in. track_image turns tracks back into
 * raw bytes, and media_byte reads the first byte of the FAT; both check has_track before calling
 * find.
 */
#include "media/diskette_tracks.h"

#include <algorithm>
#include <cstring>

namespace media {

namespace {
// Matched field for field, so a sector 2 there with a size code other than 2 is not taken as the
// FAT.
constexpr AddressField FIRST_FAT_SECTOR{0, 0, 2, SECTOR_SIZE_CODE};
}

Diskette::Diskette(uint8_t cylinders) : tracks_(size_t(cylinders) * MEDIUM_HEADS) {}

Diskette::Diskette(const DiskGeometry& geometry, const uint8_t* bytes)
    : Diskette(geometry.cylinders) {
  for (uint8_t c = 0; c < geometry.cylinders; ++c) {
    for (uint8_t h = 0; h < geometry.heads; ++h) {
      std::vector<AddressField> fields;
      for (unsigned s = 1; s <= geometry.sectors; ++s)
        fields.push_back({c, h, uint8_t(s), SECTOR_SIZE_CODE});
      format(c, h, fields);
      // For 360K, track (1, 0) starts at (1 × 2 + 0) × 4608 = 9216 bytes, and its sectors follow
      // in the ascending order format laid them.
      const uint8_t* source = bytes + geometry.track_offset(c, h);
      for (Sector& sector : track(c, h)) {
        std::memcpy(sector.data.data(), source, SECTOR_BYTES);
        source += SECTOR_BYTES;
      }
    }
  }
}

Sector* Diskette::find(uint8_t cylinder, uint8_t head, const AddressField& field) {
  Track& t = track(cylinder, head);
  auto it = std::find_if(t.begin(), t.end(), [&](const Sector& s) { return s.field == field; });
  return it == t.end() ? nullptr : &*it;
}

const Sector* Diskette::find(uint8_t cylinder, uint8_t head, const AddressField& field) const {
  return const_cast<Diskette*>(this)->find(cylinder, head, field);
}

void Diskette::format(uint8_t cylinder, uint8_t head, const std::vector<AddressField>& fields) {
  Track& t = track(cylinder, head);
  // Clearing first drops every old sector, so an empty list leaves the track unformatted.
  t.clear();
  for (const AddressField& field : fields)
    t.push_back({field, std::vector<uint8_t>(size_t(128) << field.size_code, FORMAT_FILL)});
}

void Diskette::track_image(const DiskGeometry& geometry, uint8_t cylinder, uint8_t head,
                           uint8_t* out) const {
  for (unsigned s = 1; s <= geometry.sectors; ++s, out += SECTOR_BYTES) {
    const Sector* sector =
        has_track(cylinder, head)
            ? find(cylinder, head, {cylinder, head, uint8_t(s), SECTOR_SIZE_CODE})
            : nullptr;
    if (sector)
      std::memcpy(out, sector->data.data(), SECTOR_BYTES);
    else
      std::memset(out, FORMAT_FILL, SECTOR_BYTES);
  }
}

std::optional<uint8_t> Diskette::media_byte() const {
  if (!has_track(0, 0)) return std::nullopt;
  const Sector* sector = find(0, 0, FIRST_FAT_SECTOR);
  if (!sector) return std::nullopt;
  return sector->data[0];
}

}  // namespace media
