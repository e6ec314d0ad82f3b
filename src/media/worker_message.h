// The bytes that go between the program and its libdsk worker: a frame is
// a 32-bit length and that many bytes of message; a message is a sequence
// of little-endian numbers, strings and byte blocks. Reading never goes
// past the end of what arrived: a short or malformed message makes the
// reader fail, and every later read then fails too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace media {

// The longest message either side accepts: a track of any libdsk image,
// with room to spare.
constexpr uint32_t MAX_MESSAGE_BYTES = 4u << 20;

class MessageWriter {
 public:
  MessageWriter& u8(uint8_t value);
  MessageWriter& u32(uint32_t value);
  MessageWriter& bytes(const uint8_t* data, size_t length);
  MessageWriter& text(const std::string& value);  // its length, then its bytes
  // The frame: the length, then the message.
  const std::vector<uint8_t>& frame();

 private:
  std::vector<uint8_t> bytes_ = std::vector<uint8_t>(4);
};

class MessageReader {
 public:
  MessageReader() = default;
  explicit MessageReader(std::vector<uint8_t> message) : message_(std::move(message)) {}

  uint8_t u8();
  uint32_t u32();
  // `length` bytes into `out`; nothing when fewer arrived.
  bool bytes(uint8_t* out, size_t length);
  std::vector<uint8_t> block(size_t length);
  std::string text();
  // Every read so far found what it asked for.
  bool good() const { return good_; }
  bool at_end() const { return position_ == message_.size(); }

 private:
  bool take(size_t length);

  std::vector<uint8_t> message_;
  size_t position_ = 0;
  bool good_ = true;
};

// Writes the whole frame to `fd`; false when the other side has gone.
bool send_frame(int fd, const std::vector<uint8_t>& frame);

enum class FrameResult {
  Received,
  Closed,     // the other side has gone
  TimedOut,   // nothing whole within the time
  Malformed,  // longer than any message may be
};
// The next frame's message from `fd`, waiting at most `timeout_ms`
// milliseconds for all of it (−1: for ever).
FrameResult receive_frame(int fd, std::vector<uint8_t>& message, int timeout_ms);

}  // namespace media
