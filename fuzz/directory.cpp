// The directory scan over a loaded source made from the input: the first
// byte picks the format type (modulo the four), the rest is the diskette
// from its first byte on, as far as it goes (zeros after it). The scan runs
// silently and then with the listing window.
#include "disk/directory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "disk/disk_state.h"
#include "disk/formats.h"
#include "fuzz_pc.h"

namespace {

void load_track_image(const DiskFormat& format, const uint8_t* data, size_t size) {
  const size_t track_bytes = size_t(format.sectors_per_track) * format.bytes_per_sector;
  const int heads = format.sides == 2 ? 2 : 1;
  size_t offset = 0;
  for (int cylinder = 0; cylinder < format.tracks; ++cylinder) {
    for (int head = 0; head < heads; ++head) {
      uint8_t* track = (head == 0 ? track_image.head0 : track_image.head1)[cylinder];
      std::memset(track, 0, TRACK_BUFFER_SIZE);
      if (offset < size) std::memcpy(track, data + offset, std::min(track_bytes, size - offset));
      offset += track_bytes;
    }
  }
}

void check_abbreviated_directory() {
  if (strnlen(abbreviated_directory.volume_label, ABBREV_SLOT_SIZE) == ABBREV_SLOT_SIZE)
    std::abort();
  for (const char* name : abbreviated_directory.file_names)
    if (strnlen(name, ABBREV_SLOT_SIZE) == ABBREV_SLOT_SIZE) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzPc fuzz;
  source_format = int16_t(data[0] % FORMAT_COUNT);
  load_track_image(disk_format_table[source_format], data + 1, size - 1);
  source_loaded = 1;
  for (const int16_t show : {int16_t{0}, int16_t{1}}) {
    abbreviated_directory = {};
    scan_directory(show);
    check_abbreviated_directory();
  }
  return 0;
}
