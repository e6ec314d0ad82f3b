/*
 * Builds and parses the little-endian framed messages sent to and from the worker. MessageWriter
 * keeps four placeholder bytes at the front of its buffer, and frame(), called last, fills them
 * with the message length. Each MessageReader read passes through take(), which turns good_ false
 * at the first shortfall; after that, numbers read as 0 and blocks as empty. receive_frame reads a
 * whole frame against one overall deadline.
 */
#include "media/worker_message.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace media {

MessageWriter& MessageWriter::u8(uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

MessageWriter& MessageWriter::u32(uint32_t value) {
  // Least significant byte first: 0x01020304 goes out as 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(uint8_t(value >> shift));
  return *this;
}

MessageWriter& MessageWriter::bytes(const uint8_t* data, size_t length) {
  bytes_.insert(bytes_.end(), data, data + length);
  return *this;
}

MessageWriter& MessageWriter::text(const std::string& value) {
  u32(uint32_t(value.size()));
  return bytes(reinterpret_cast<const uint8_t*>(value.data()), value.size());
}

const std::vector<uint8_t>& MessageWriter::frame() {
  // The length leaves out the 4 header bytes, so a u8 followed by a u32 frames as 05 00 00 00 and
  // then those 5 bytes.
  const size_t length = bytes_.size() - 4;
  for (size_t i = 0; i < 4; ++i) bytes_[i] = uint8_t(length >> (8 * i));
  return bytes_;
}

bool MessageReader::take(size_t length) {
  // Written as remaining >= length so that a large length cannot overflow position_ + length.
  if (good_ && message_.size() - position_ >= length) return true;
  good_ = false;
  return false;
}

uint8_t MessageReader::u8() { return take(1) ? message_[position_++] : 0; }

uint32_t MessageReader::u32() {
  if (!take(4)) return 0;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(message_[position_++]) << (8 * i);
  return value;
}

bool MessageReader::bytes(uint8_t* out, size_t length) {
  if (!take(length)) return false;
  std::memcpy(out, message_.data() + position_, length);
  position_ += length;
  return true;
}

std::vector<uint8_t> MessageReader::block(size_t length) {
  std::vector<uint8_t> out;
  if (!take(length)) return out;
  out.assign(message_.begin() + ptrdiff_t(position_),
             message_.begin() + ptrdiff_t(position_ + length));
  position_ += length;
  return out;
}

std::string MessageReader::text() {
  const uint32_t length = u32();
  // A short or damaged length makes block() fail; the text then comes back empty and the reader is
  // no longer good.
  const std::vector<uint8_t> characters = block(length);
  return std::string(characters.begin(), characters.end());
}

bool send_frame(int fd, const std::vector<uint8_t>& frame) {
  size_t sent = 0;
  while (sent < frame.size()) {
    // MSG_NOSIGNAL: a worker that died must not take the program with it.
    const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // A send of zero bytes counts as the peer having gone, so the loop cannot spin.
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

namespace {

using Clock = std::chrono::steady_clock;

// Reads `length` bytes into `out` before `deadline` (none when
// `forever`).
FrameResult read_fully(int fd, uint8_t* out, size_t length, Clock::time_point deadline,
                       bool forever) {
  while (length > 0) {
    int wait = -1;
    if (!forever) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // The time left is worked out again before each poll, so the header and the body share one
      // deadline and do not each get a full timeout.
      if (left <= 0) return FrameResult::TimedOut;
      wait = int(left);
    }
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return FrameResult::Closed;
    if (polled == 0) continue;  // the deadline is looked at again
    const ssize_t n = ::read(fd, out, length);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return FrameResult::Closed;
    out += n;
    length -= size_t(n);
  }
  return FrameResult::Received;
}

}  // namespace

FrameResult receive_frame(int fd, std::vector<uint8_t>& message, int timeout_ms) {
  const bool forever = timeout_ms < 0;
  // With a negative timeout the deadline is still computed but never looked at.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  uint8_t header[4];
  if (const FrameResult r = read_fully(fd, header, sizeof header, deadline, forever);
      r != FrameResult::Received)
    return r;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= uint32_t(header[i]) << (8 * i);
  // Checked before the buffer is sized, so a damaged header cannot make the reader allocate more
  // than 4 MiB.
  if (length > MAX_MESSAGE_BYTES) return FrameResult::Malformed;
  message.assign(length, 0);
  return read_fully(fd, message.data(), length, deadline, forever);
}

}  // namespace media
