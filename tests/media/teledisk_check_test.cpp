/*
 * Tests teledisk_overrun against small one-track images built here. It returns a sentence naming a
 * sector whose data unpacks to more than its 512 bytes, and an empty string otherwise. Only an
 * image walked through to its end mark is judged. A lowercase signature, a missing end mark, a
 * cut-off file, other data or no data all give an empty string. The builders nest: image wraps a
 * header, an optional comment and sector headers around the data blocks made by raw, pairs and
 * runs.
 */
#include "media/teledisk_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// A data block: its length (method included), the method, the bytes.
Bytes data_block(uint8_t method, const Bytes& packed) {
  // The stored length counts the method byte too, as two little-endian bytes: raw(512) stores
  // length 513 as 0x01, 0x02.
  const size_t length = packed.size() + 1;
  Bytes block = {uint8_t(length), uint8_t(length >> 8), method};
  append(block, packed);
  return block;
}

Bytes raw(size_t bytes) { return data_block(0, Bytes(bytes, 0xE5)); }

// Method 1: `count` times a 2-byte pattern.
Bytes pairs(uint16_t count) {
  // Unpacks to 2 * count bytes, so pairs(256) fills a sector exactly and pairs(257) gives 514.
  return data_block(1, {uint8_t(count), uint8_t(count >> 8), 'a', 'b'});
}

// Method 2 from runs: {code, count} (code 0: count bytes as they are; else
// a pattern of 2^code bytes, count times).
Bytes runs(const std::vector<std::pair<uint8_t, uint8_t>>& blocks) {
  Bytes packed;
  for (const auto& [code, count] : blocks) {
    packed.push_back(code);
    packed.push_back(count);
    // Code 0 is followed by count literal bytes; any other code is followed by one pattern of
    // 2^code bytes, repeated count times when unpacked.
    packed.insert(packed.end(), code == 0 ? count : size_t(1) << code, 'x');
  }
  return data_block(2, packed);
}

struct Sector {
  uint8_t id;
  Bytes data;  // empty: a sector flagged as having none
};

// An image of one track (cylinder 0, head 0) of 512-byte sectors.
Bytes image(const std::vector<Sector>& sectors, const char* signature = "TD",
            const Bytes& comment = {}, bool end_mark = true) {
  Bytes out = {uint8_t(signature[0]),
               uint8_t(signature[1]),
               0,
               0,
               0x15,
               0,
               1,
               uint8_t(comment.empty() ? 0 : 0x80),
               0,
               1,
               0,
               0};
  if (!comment.empty()) {
    append(out, {0, 0, uint8_t(comment.size()), uint8_t(comment.size() >> 8), 86, 1, 2, 3, 4, 5});
    append(out, comment);
  }
  append(out, {uint8_t(sectors.size()), 0, 0, 0});
  for (const Sector& s : sectors) {
    // A sector with no data is flagged 0x20 and gets no data block after its header.
    append(out, {0, 0, s.id, 2, uint8_t(s.data.empty() ? 0x20 : 0), 0});
    append(out, s.data);
  }
  if (end_mark) out.push_back(0xFF);
  return out;
}

TEST(TelediskCheck, ASectorWhoseDataUnpacksPastItIsNamedAndOnlyAWholeWalkIsJudged) {
  // Three literal runs of 255 bytes unpack to 765; cutting the last 100 bytes ends the file inside
  // the third run.
  const Bytes long_runs = image({{1, runs({{0, 255}, {0, 255}, {0, 255}})}});
  const struct {
    const char* what;
    Bytes image;
    std::string reason;  // empty: not refused
  } cases[] = {
      {"sectors that fit, by every method",
       image({{1, raw(512)}, {2, pairs(256)}, {3, runs({{0, 200}, {3, 39}})}, {4, {}}}), ""},
      {"as the bytes are, one too many", image({{1, raw(512)}, {2, raw(513)}}),
       "the data of sector 2 of cylinder 0, head 0 unpacks to 513 bytes, more than its 512"},
      {"a 2-byte pattern too often", image({{5, pairs(257)}}),
       "the data of sector 5 of cylinder 0, head 0 unpacks to 514 bytes, more than its 512"},
      {"runs as they are, three of 255", long_runs,
       "the data of sector 1 of cylinder 0, head 0 unpacks to 765 bytes, more than its 512"},
      {"a pattern of 2^8 bytes three times", image({{7, runs({{8, 3}})}}),
       "the data of sector 7 of cylinder 0, head 0 unpacks to 768 bytes, more than its 512"},
      {"after a comment", image({{1, raw(600)}}, "TD", Bytes(40, 'c')),
       "the data of sector 1 of cylinder 0, head 0 unpacks to 600 bytes, more than its 512"},
      {"no end mark: not judged", image({{1, raw(600)}}, "TD", {}, false), ""},
      {"compressed as a whole: not looked into", image({{1, raw(600)}}, "td"), ""},
      {"a run cut off by the end of the file: not judged",
       Bytes(long_runs.begin(), long_runs.end() - 100), ""},
      {"not TeleDisk", Bytes(1000, 0), ""},
      {"nothing", Bytes{}, ""},
  };
  // In the first case, sector 3 unpacks to 200 + 8 * 39 = 512 bytes, exactly its size; a 2^8-byte
  // pattern three times gives 768.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(media::teledisk_overrun(c.image), c.reason);
  }
}

}  // namespace
