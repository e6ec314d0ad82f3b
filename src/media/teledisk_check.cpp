/*
 * Walks a TeleDisk image through a bounds-checked Cursor and sizes each sector's data without
 * unpacking it, to name the first sector whose data outgrows its size code. A step that runs past
 * the end, or that meets a method or code the walk does not follow, gives an empty result, just as
 * a sound image does.
 */
#include "media/teledisk_check.h"

#include <optional>

#include "media/geometry.h"

namespace media {

namespace {

constexpr size_t HEADER_BYTES = 12, COMMENT_HEADER_BYTES = 10;
constexpr size_t TRACK_HEADER_BYTES = 4, SECTOR_HEADER_BYTES = 6;
constexpr uint8_t COMMENT_FOLLOWS = 0x80;
constexpr uint8_t END_OF_IMAGE = 0xFF;
constexpr uint8_t NO_DATA = 0x30;  // not allocated (10h), no data (20h)
constexpr uint8_t LARGEST_PATTERN_CODE = 15;

// Reading that stops at the end of the image.
class Cursor {
 public:
  explicit Cursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool skip(size_t count) {
    // Written as size minus position so that a huge count cannot wrap around the sum; at_ never
    // passes the size.
    if (bytes_.size() - at_ < count) return false;
    at_ += count;
    return true;
  }
  std::optional<uint8_t> u8() {
    if (at_ >= bytes_.size()) return std::nullopt;
    return bytes_[at_++];
  }
  std::optional<uint16_t> u16() {
    const std::optional<uint8_t> low = u8(), high = u8();
    if (!low || !high) return std::nullopt;
    // Low byte first: the bytes 0x34, 0x12 give 0x1234.
    return uint16_t(*low | *high << 8);
  }
  const uint8_t* at() const { return bytes_.data() + at_; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

// The bytes the data block of `length` bytes (method and all) unpacks to;
// nothing when it is not one this walk follows.
std::optional<size_t> unpacked_bytes(Cursor& in, size_t length) {
  // The length counts the method byte, so a length of zero leaves no method to read.
  if (length == 0) return std::nullopt;
  const std::optional<uint8_t> method = in.u8();
  if (!method) return std::nullopt;
  size_t left = length - 1, total = 0;
  switch (*method) {
    case 0:
      if (!in.skip(left)) return std::nullopt;
      total = left;
      left = 0;
      break;
    case 1:
      // Each 4-byte block is a count and a 2-byte pattern that unpacks to count * 2 bytes; a count
      // of 512 gives 1024. A remainder under 4 stays in `left` and refuses the block.
      for (; left >= 4; left -= 4) {
        const std::optional<uint16_t> count = in.u16();
        if (!count || !in.skip(2)) return std::nullopt;
        total += size_t(*count) * 2;
      }
      break;
    case 2:
      while (left >= 2) {
        const std::optional<uint8_t> code = in.u8(), count = in.u8();
        if (!code || !count || *code > LARGEST_PATTERN_CODE) return std::nullopt;
        // Code 0 copies `count` bytes as they are. Code k repeats 2^k bytes count times, so k = 1
        // with count = 100 gives 200 bytes from 2 stored ones. The stored bytes must fit within
        // what is left of the block.
        const size_t block = *code == 0 ? *count : size_t(1) << *code;
        if (left - 2 < block) return std::nullopt;
        total += *code == 0 ? block : block * *count;
        left -= 2 + block;
        if (!in.skip(block)) return std::nullopt;
      }
      break;
    default: return std::nullopt;
  }
  if (left != 0) return std::nullopt;
  return total;
}

}  // namespace

std::string teledisk_overrun(const std::vector<uint8_t>& image) {
  if (image.size() < HEADER_BYTES || image[0] != 'T' || image[1] != 'D') return "";
  Cursor in(image);
  in.skip(HEADER_BYTES);
  // The comment's length sits at bytes 2 and 3 of its 10-byte header.
  if (image[7] & COMMENT_FOLLOWS) {
    if (!in.skip(2)) return "";
    const std::optional<uint16_t> comment = in.u16();
    if (!comment || !in.skip(COMMENT_HEADER_BYTES - 4) || !in.skip(*comment)) return "";
  }
  std::string first_overrun;
  for (;;) {
    const std::optional<uint8_t> sectors = in.u8();
    if (!sectors) return "";  // no end mark: not an image this walk follows
    if (*sectors == END_OF_IMAGE) return first_overrun;
    if (!in.skip(TRACK_HEADER_BYTES - 1)) return "";
    for (unsigned s = 0; s < *sectors; ++s) {
      const uint8_t* header = in.at();
      if (!in.skip(SECTOR_HEADER_BYTES)) return "";
      const uint8_t cylinder = header[0], head = header[1], id = header[2];
      const uint8_t size_code = header[3], flags = header[4];
      // A sector without data has no length field either, so nothing more is read for it.
      if (flags & NO_DATA) continue;
      if (size_code > LARGEST_SIZE_CODE) return "";
      const std::optional<uint16_t> length = in.u16();
      if (!length) return "";
      const std::optional<size_t> bytes = unpacked_bytes(in, *length);
      if (!bytes) return "";
      // Only the first overrun is kept, but the walk still goes on to the end mark, and a later
      // break in the image returns empty even after an overrun was found.
      if (*bytes > sector_bytes(size_code) && first_overrun.empty())
        first_overrun = "the data of sector " + std::to_string(id) + " of cylinder " +
                        std::to_string(cylinder) + ", head " + std::to_string(head) +
                        " unpacks to " + std::to_string(*bytes) + " bytes, more than its " +
                        std::to_string(sector_bytes(size_code));
    }
  }
}

}  // namespace media
