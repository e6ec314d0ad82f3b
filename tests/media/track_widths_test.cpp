// Tracks of as many sectors as a byte can number: every loop over them ends
// and every sector is where it should be.
#include <gtest/gtest.h>

#include <vector>

#include "media/diskette_tracks.h"

namespace {

TEST(TrackWidths, ATrackOf255SectorsIsLaidOutAndReadBackWhole) {
  const media::DiskGeometry geometry{1, 1, 255};
  std::vector<uint8_t> bytes(geometry.bytes());
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i / media::SECTOR_BYTES);
  const media::Diskette diskette(geometry, bytes.data());
  const media::Sector* last = diskette.find(0, 0, {0, 0, 255, media::SECTOR_SIZE_CODE});
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->data, std::vector<uint8_t>(media::SECTOR_BYTES, 254));
  std::vector<uint8_t> track(geometry.track_bytes());
  diskette.track_image(geometry, 0, 0, track.data());
  EXPECT_EQ(track, bytes);
}

}  // namespace
