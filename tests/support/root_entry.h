// Entries of the root directory of a 360K diskette image changed in place,
// the way a damaged diskette holds them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The root directory of a 360K diskette: sectors 5 to 11, 32 bytes an entry.
constexpr size_t ROOT_360K = 5 * 512, ROOT_360K_END = 12 * 512, ROOT_ENTRY_SIZE = 32;

// Overwrites bytes of the entry whose first 11 bytes (name and extension)
// are `name11`, from byte `at` of the entry on. False when there is none.
inline bool patch_root_entry(std::vector<uint8_t>& image, const std::string& name11, size_t at,
                             const std::vector<uint8_t>& bytes) {
  for (size_t entry = ROOT_360K; entry < ROOT_360K_END; entry += ROOT_ENTRY_SIZE)
    if (std::equal(name11.begin(), name11.end(), image.begin() + long(entry))) {
      std::copy(bytes.begin(), bytes.end(), image.begin() + long(entry + at));
      return true;
    }
  return false;
}
