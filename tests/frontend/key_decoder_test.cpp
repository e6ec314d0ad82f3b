#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/key_decoder.h"

using frontend::KeyDecoder;

namespace {

// Feeds `bytes` one at a time; where the input stops with bytes pending, the
// Esc delay runs out.
std::vector<uint16_t> decode(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<uint16_t> keys;
  for (char c : bytes) decoder.feed(static_cast<uint8_t>(c), keys);
  if (decoder.pending()) decoder.timeout(keys);
  return keys;
}

}  // namespace

TEST(KeyDecoder, TurnsTerminalInputIntoBiosKeyCodes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<uint16_t> keys;
  } cases[] = {
      {"Esc alone", "\x1b", {0x001B}},
      {"Esc Esc", "\x1b\x1b", {0x001B, 0x001B}},
      {"F1 (SS3)", "\x1bOP", {0x3B00}},
      {"F1 (CSI)", "\x1b[11~", {0x3B00}},
      {"F10", "\x1b[21~", {0x4400}},
      {"F12", "\x1b[24~", {0x8600}},
      {"Up", "\x1b[A", {0x4800}},
      {"Down", "\x1bOB", {0x5000}},
      {"Right", "\x1b[C", {0x4D00}},
      {"Left", "\x1b[D", {0x4B00}},
      {"Home", "\x1b[1~", {0x4700}},
      {"Home (CSI H)", "\x1b[H", {0x4700}},
      {"Home (SS3 H)", "\x1bOH", {0x4700}},
      {"End", "\x1b[4~", {0x4F00}},
      {"End (CSI F)", "\x1b[F", {0x4F00}},
      {"End (SS3 F)", "\x1bOF", {0x4F00}},
      {"PgUp", "\x1b[5~", {0x4900}},
      {"PgDn", "\x1b[6~", {0x5100}},
      {"Ins", "\x1b[2~", {0x5200}},
      {"Del", "\x1b[3~", {0x5300}},
      {"Ctrl+Home", "\x1b[1;5H", {0x7700}},
      {"Ctrl+End", "\x1b[1;5F", {0x7500}},
      {"Backspace 7Fh", "\x7f", {0x0008}},
      {"Backspace 08h", "\x08", {0x0008}},
      {"Tab", "\t", {0x0009}},
      {"Enter", "\r", {0x000D}},
      {"Ctrl+D", "\x04", {0x0004}},
      {"letters", "aZ1", {'a', 'Z', '1'}},
      {"e acute", "\xc3\xa9", {0x82}},
      {"box line", "\xe2\x94\x80", {0xC4}},
      {"not in code page 437", "\xe2\x82\xac", {}},
      {"Alt+x is Esc then x", "\x1bx", {0x001B, 'x'}},
      {"unknown sequence swallowed", "\x1b[99;9zq", {'q'}},
      {"sequences back to back", "\x1b[A\x1b[B\r", {0x4800, 0x5000, 0x000D}},
      {"Esc then an unfinished sequence", "\x1b[", {0x001B, '['}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, WaitsForMoreWhileASequenceIsOpen) {
  KeyDecoder decoder;
  std::vector<uint16_t> keys;
  decoder.feed(0x1b, keys);
  EXPECT_TRUE(decoder.pending());
  decoder.feed('[', keys);
  decoder.feed('1', keys);
  EXPECT_TRUE(keys.empty());
  decoder.feed('~', keys);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(keys, std::vector<uint16_t>{0x4700});
}

TEST(KeyDecoder, LearnsSequencesFromTerminfo) {
  KeyDecoder decoder;
  decoder.add_sequence("\x1b[[Z", 0x3C00);
  std::vector<uint16_t> keys;
  for (char c : std::string("\x1b[[Z")) decoder.feed(static_cast<uint8_t>(c), keys);
  EXPECT_EQ(keys, std::vector<uint16_t>{0x3C00});
}
