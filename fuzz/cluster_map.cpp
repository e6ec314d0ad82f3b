// The cluster map of a diskette image made from the input.
#include "disk/cluster_map.h"

#include <cstdint>

#include "disk/diskette_access.h"
#include "fuzz_pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPc fuzz;
  fuzz.insert_image(data, size);
  uint8_t map_buffer[FAT_BUFFER_SIZE] = {};
  show_cluster_map(0, map_buffer);
  return 0;
}
