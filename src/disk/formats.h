// The four 5¼-inch DOS diskette formats and the records of the source
// diskette held in memory; the variables are in disk/disk_state.h.
#pragma once

#include <cstdint>

// One row of the format table.
struct DiskFormat {
  uint16_t sides;   // 2 for two-sided; anything else one-sided
  uint16_t tracks;  // cylinders per side
  uint16_t bytes_per_sector;
  uint16_t sectors_per_track;
  uint32_t data_bytes;              // (highest cluster − 1) × bytes per cluster
  uint16_t first_directory_sector;  // 0-based, counted from cylinder 0 head 0 sector 1
  uint16_t clusters_per_track;
  uint16_t highest_cluster;  // clusters run from 2 to this
  uint16_t directory_sectors;
};

// Indexed by the format type, 255 − the media descriptor byte:
// 0 320K (FFh), 1 160K (FEh), 2 360K (FDh), 3 180K (FCh).
constexpr int FORMAT_COUNT = 4;
extern const DiskFormat disk_format_table[FORMAT_COUNT];

constexpr int16_t NO_FORMAT = 99;
constexpr int TRACK_BUFFER_SIZE = 4609;  // nine 512-byte sectors and a spare byte
constexpr int CYLINDERS = 40;

// The source diskette in memory: one buffer per cylinder and head, sector s
// at byte (s − 1) × 512. Allocated once at start-up and never freed.
struct TrackImage {
  uint8_t* head0[CYLINDERS];
  uint8_t* head1[CYLINDERS];
  bool operator==(const TrackImage&) const = default;
};

// Allocates all 80 buffers of track_image (both heads, whatever is later
// loaded); 1 when every one was obtained, else 0. A failed request leaves a
// null slot and the others are still made.
int16_t allocate_track_image();

// The volume label and first four names shown on the main screen.
constexpr int ABBREV_SLOT_SIZE = 20;
struct AbbreviatedDirectory {
  char volume_label[ABBREV_SLOT_SIZE];
  char file_names[4][ABBREV_SLOT_SIZE];
  bool operator==(const AbbreviatedDirectory&) const = default;
};
