// What crossed int 13h for each track of one drive: the sectors a read
// brought in, and the sectors a write put out that the verify after it
// confirmed. From them the platform knows what a load took in and what a
// copy left on its diskette without reading any diskette again.
//
// Only whole-track calls count: those from sector 1 on. The last one of
// each kind for a track is kept; a load or copy that succeeded has made
// such a call for every track of its format.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "media/geometry.h"

namespace pc {

class TrackCapture {
 public:
  // A read of `count` sectors from sector `first` on succeeded into `buffer`.
  void read(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count, const uint8_t* buffer);
  // A write from `buffer` succeeded; it counts once the same sectors verify.
  void wrote(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count, const uint8_t* buffer);
  void verified(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count);

  // A raw image of `geometry` from the tracks last read whole with
  // geometry.sectors sectors, or from those last written and verified so;
  // nothing when a track of it is missing.
  std::optional<std::vector<uint8_t>> read_image(const media::DiskGeometry& geometry) const;
  std::optional<std::vector<uint8_t>> verified_image(const media::DiskGeometry& geometry) const;

 private:
  struct Track {
    uint8_t count = 0;
    std::vector<uint8_t> bytes;
  };
  using Tracks = std::map<int, Track>;  // by cylinder × 2 + head
  static int key(uint8_t cylinder, uint8_t head) { return cylinder * 2 + head; }
  static void keep(Tracks& tracks, uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count,
                   const uint8_t* buffer);
  static std::optional<std::vector<uint8_t>> image(const Tracks& tracks,
                                                   const media::DiskGeometry& geometry);

  Tracks read_, written_, verified_;
};

}  // namespace pc
