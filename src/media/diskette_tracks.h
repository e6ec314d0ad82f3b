// A diskette as the controller sees it: cylinders of two tracks, each track
// unformatted or holding the sectors it was formatted with. A sector is
// known by its address field (cylinder, head, sector number, size code),
// written by the format and kept as given, so a track may carry fields that
// do not name its own place; a request finds a sector only by its field.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media/geometry.h"

namespace media {

struct Sector {
  AddressField field;
  std::vector<uint8_t> data;  // 128 << size code bytes
};

class Diskette {
 public:
  // A blank diskette: every track unformatted.
  explicit Diskette(uint8_t cylinders);
  // A diskette formatted the standard way for `geometry` and holding the
  // raw image `bytes` (geometry.bytes() of them); tracks of heads the
  // geometry lacks stay unformatted.
  Diskette(const DiskGeometry& geometry, const uint8_t* bytes);

  uint8_t cylinders() const { return uint8_t(tracks_.size() / MEDIUM_HEADS); }
  bool has_track(uint8_t cylinder, uint8_t head) const {
    return cylinder < cylinders() && head < MEDIUM_HEADS;
  }

  // The sector of physical track (cylinder, head) whose field is `field`,
  // or null. The track must exist.
  Sector* find(uint8_t cylinder, uint8_t head, const AddressField& field);
  const Sector* find(uint8_t cylinder, uint8_t head, const AddressField& field) const;

  // Formats physical track (cylinder, head) anew with one sector per field,
  // filled with F6h. The track must exist; size codes are at most 7.
  void format(uint8_t cylinder, uint8_t head, const std::vector<AddressField>& fields);

  // What a raw image of `geometry` holds for track (cylinder, head): each
  // sector that a DOS would read there (its field naming that place), F6h
  // where there is none. `out` takes geometry.track_bytes().
  void track_image(const DiskGeometry& geometry, uint8_t cylinder, uint8_t head,
                   uint8_t* out) const;

  // The first byte of the first FAT (sector 2 of cylinder 0, head 0), which
  // names the format; nothing when that sector does not exist.
  std::optional<uint8_t> media_byte() const;

 private:
  using Track = std::vector<Sector>;  // empty: unformatted
  Track& track(uint8_t cylinder, uint8_t head) {
    return tracks_[size_t(cylinder) * MEDIUM_HEADS + head];
  }
  const Track& track(uint8_t cylinder, uint8_t head) const {
    return tracks_[size_t(cylinder) * MEDIUM_HEADS + head];
  }

  std::vector<Track> tracks_;
};

}  // namespace media
