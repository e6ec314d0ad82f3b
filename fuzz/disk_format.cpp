// The format detector and the FAT reader over a diskette image made from the input.
#include <cstdint>
#include <cstdlib>

#include "disk/diskette_access.h"
#include "disk/formats.h"
#include "fuzz_pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPc fuzz;
  fuzz.insert_image(data, size);
  const int16_t type = detect_format(0);
  uint8_t fat[FAT_BUFFER_SIZE] = {};
  if (read_fat(0, fat) != 0 || type < 0 || type >= FORMAT_COUNT) return 0;
  for (uint16_t n = 0; n <= disk_format_table[type].highest_cluster; ++n)
    if (fat12_entry(n, fat) > 0x0FFF) std::abort();  // a FAT12 entry has 12 bits
  return 0;
}
