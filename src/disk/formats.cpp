/*
 * The data-bytes column equals (highest cluster − 1) times the cluster size: 360K gives 354 × 1024
 * = 362496, and 180K gives 351 × 512 = 179712.
 */
#include "disk/formats.h"

#include "disk/disk_state.h"
#include "pc/pc.h"

const DiskFormat disk_format_table[FORMAT_COUNT] = {
    // sides tracks bytes sectors data-bytes dir-sector clusters/track highest dir-sectors
    {2, 40, 512, 8, 322560, 3, 8, 316, 7},  // 320K
    {1, 40, 512, 8, 160256, 3, 8, 314, 4},  // 160K
    {2, 40, 512, 9, 362496, 5, 9, 355, 7},  // 360K
    {1, 40, 512, 9, 179712, 5, 9, 352, 4},  // 180K
};

int16_t allocate_track_image() {
  int16_t result = 1;
  // All 80 requests of 4609 bytes each are made, even after one fails, about 369,000 bytes in all.
  for (int c = 0; c < CYLINDERS; ++c) {
    track_image.head0[c] = static_cast<uint8_t*>(dos_malloc(TRACK_BUFFER_SIZE));
    if (!track_image.head0[c]) result = 0;
    track_image.head1[c] = static_cast<uint8_t*>(dos_malloc(TRACK_BUFFER_SIZE));
    if (!track_image.head1[c]) result = 0;
  }
  return result;
}
