/*
 * Passes the end of a load or copy to the platform, together with the format's sides, tracks and
 * sectors per track as bytes.
 */
#include "disk/work_report.h"

#include "disk/formats.h"
#include "pc/pc.h"

namespace {

const DiskFormat NO_DISK_FORMAT = {};

// An out-of-range type, such as −1 after a failed load, gives an all-zero format, so the platform
// then receives 0 for each figure.
const DiskFormat& format_of(int16_t format_type) {
  return format_type >= 0 && format_type < FORMAT_COUNT ? disk_format_table[format_type]
                                                        : NO_DISK_FORMAT;
}

}  // namespace

void report_load_end(uint8_t drive, int16_t result, int16_t format_type) {
  const DiskFormat& format = format_of(format_type);
  platform_load_ended(drive, result, uint8_t(format.sides), uint8_t(format.tracks),
                      uint8_t(format.sectors_per_track));
}

void report_copy_end(uint8_t drive, int16_t copy_number, int16_t error, int16_t format_type) {
  const DiskFormat& format = format_of(format_type);
  platform_copy_ended(drive, copy_number, error, uint8_t(format.sides), uint8_t(format.tracks),
                      uint8_t(format.sectors_per_track));
}
