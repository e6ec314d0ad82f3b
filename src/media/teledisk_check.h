// A look at a TeleDisk image's sector data before libdsk reads it. libdsk
// unpacks a sector's runs into a buffer of the sector's size without
// counting, so a sector whose runs come to more than that spills over
// unnoticed and the image reads as a good one. The image is walked from
// its header to its end mark:
//   header (12 bytes, "TD"; "td" is compressed as a whole and not looked
//   into), a comment block when the header's stepping byte has bit 7 set
//   (10 bytes, then as many as it says), then tracks: a 4-byte header
//   (sectors, cylinder, head, CRC; 255 sectors ends the image), each
//   sector a 6-byte header (cylinder, head, id, size code, flags, CRC) and,
//   unless flags 10h or 20h say it has none, its data: a 16-bit length,
//   the method, and length - 1 bytes:
//     0  the bytes as they are
//     1  4-byte blocks: a 16-bit count of a 2-byte pattern, the pattern
//     2  blocks: 0, n, then n bytes as they are; or k (1 or more), n, then
//        a pattern of 2^k bytes to repeat n times
// Only an image that walks whole to its end mark is judged: one this walk
// does not follow is left to libdsk, so that nothing it can read is
// refused on a guess.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// Empty, or why `image` may not be read: the first sector whose data
// comes to more bytes than the sector holds.
std::string teledisk_overrun(const std::vector<uint8_t>& image);

}  // namespace media
