/*
 * Records whole-track int 13h transfers per cylinder and head in three maps: read, written and
 * verified. It joins them into raw images in cylinder-then-head order, with each track's bytes in
 * sector order.
 */
#include "pc/track_capture.h"

namespace pc {

void TrackCapture::keep(Tracks& tracks, uint8_t cylinder, uint8_t head, uint8_t first,
                        uint8_t count, const uint8_t* buffer) {
  // Calls that start past sector 1 are ignored. A later whole-track call replaces the earlier copy
  // of that track.
  if (first != 1) return;
  tracks[key(cylinder, head)] = {count, {buffer, buffer + size_t(count) * media::SECTOR_BYTES}};
}

void TrackCapture::read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                        const uint8_t* buffer) {
  keep(read_, cylinder, head, first, count, buffer);
}

void TrackCapture::wrote(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                         const uint8_t* buffer) {
  keep(written_, cylinder, head, first, count, buffer);
}

void TrackCapture::verified(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count) {
  const auto written = written_.find(key(cylinder, head));
  // The verified bytes are those of the last whole-track write with the same sector count. A
  // verify without such a write is ignored.
  if (first != 1 || written == written_.end() || written->second.count != count) return;
  verified_[written->first] = written->second;
}

std::optional<std::vector<uint8_t>> TrackCapture::image(const Tracks& tracks,
                                                        const media::DiskGeometry& geometry) {
  std::vector<uint8_t> bytes;
  bytes.reserve(geometry.bytes());
  for (uint8_t c = 0; c < geometry.cylinders; ++c)
    for (uint8_t h = 0; h < geometry.heads; ++h) {
      const auto track = tracks.find(key(c, h));
      // A track kept with a different sector count counts as missing, so an image forms only when
      // every track has geometry.sectors sectors.
      if (track == tracks.end() || track->second.count != geometry.sectors) return std::nullopt;
      bytes.insert(bytes.end(), track->second.bytes.begin(), track->second.bytes.end());
    }
  return bytes;
}

std::optional<std::vector<uint8_t>> TrackCapture::read_image(
    const media::DiskGeometry& geometry) const {
  return image(read_, geometry);
}

std::optional<std::vector<uint8_t>> TrackCapture::verified_image(
    const media::DiskGeometry& geometry) const {
  return image(verified_, geometry);
}

}  // namespace pc
