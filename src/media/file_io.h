// Whole reads and writes at a place in a file: a short transfer is taken
// up where it stopped, an interrupted one tried again.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace media {

// false (errno says why) when the file takes fewer than `length` bytes.
bool write_all(int fd, const uint8_t* bytes, size_t length, off_t offset);
// false when fewer than `length` bytes are there (errno EIO when the file
// ends first).
bool read_all(int fd, uint8_t* bytes, size_t length, off_t offset);

}  // namespace media
