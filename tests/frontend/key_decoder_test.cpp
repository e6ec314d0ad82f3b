/*
 * Tests KeyDecoder, which turns the bytes a terminal sends into Key values. Each Key holds a BIOS
 * key code where the PC has one and the typed character where there is text. Bytes are fed one at
 * a time, and an Esc opens a sequence that stays pending until it completes or the Esc delay runs
 * out, which timeout stands for. Known sequences, ASCII and UTF-8 characters found in code page
 * 437 get codes; other characters carry only their character, and add_sequence teaches further
 * sequences.
 */
#include "frontend/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using frontend::Key;
using frontend::KeyDecoder;

namespace {

// The BIOS key codes of `keys` that have one: what the PC's keyboard gets.
std::vector<uint16_t> codes(const std::vector<Key>& keys) {
  std::vector<uint16_t> result;
  for (const Key& k : keys)
    if (k.code) result.push_back(*k.code);
  return result;
}

// Feeds `bytes` one at a time; where the input stops with bytes pending, the
// Esc delay runs out.
std::vector<Key> decode_keys(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (char c : bytes) decoder.feed(static_cast<uint8_t>(c), keys);
  if (decoder.pending()) decoder.timeout(keys);
  return keys;
}

std::vector<uint16_t> decode(const std::string& bytes) { return codes(decode_keys(bytes)); }

}  // namespace

TEST(KeyDecoder, TurnsTerminalInputIntoBiosKeyCodes) {
  struct Case {
    const char* name;
    std::string bytes;
    // Only codes are compared, since decode drops keys that have none. A euro sign gives nothing,
    // and an unknown sequence is swallowed up to its final byte, leaving just the 'q' after it.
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

TEST(KeyDecoder, HandsOnTheCharactersTyped) {
  struct Case {
    const char* name;
    std::string bytes;
    // Controls and keys carry no character (0). The C1 control, UTF-8 C2 85, has neither a code
    // nor a character.
    std::vector<Key> keys;
  } cases[] = {
      {"ASCII", "a ~", {{'a', U'a'}, {' ', U' '}, {'~', U'~'}}},
      {"in code page 437", "\xc3\xa9", {{0x82, U'\u00e9'}}},
      {"outside code page 437", "\xc5\x82", {{std::nullopt, U'\u0142'}}},
      {"three bytes", "\xe6\x97\xa5", {{std::nullopt, U'\u65e5'}}},
      {"four bytes", "\xf0\x9f\x98\x80", {{std::nullopt, U'\U0001f600'}}},
      {"controls are no text", "\r\x7f\x15\t", {{0x0D}, {0x08}, {0x15}, {0x09}}},
      {"C1 control is no text", "\xc2\x85", {{std::nullopt, 0}}},
      {"keys are no text", "\x1b[24~\x1b", {{0x8600}, {0x001B}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Key> keys = decode_keys(c.bytes);
    ASSERT_EQ(keys.size(), c.keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(keys[i].code, c.keys[i].code);
      EXPECT_EQ(uint32_t(keys[i].character), uint32_t(c.keys[i].character));
    }
  }
}

TEST(KeyDecoder, WaitsForMoreWhileASequenceIsOpen) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  // After a lone Esc the decoder holds back, since the Esc may start a sequence. No key comes out
  // until the final '~' closes the CSI sequence.
  decoder.feed(0x1b, keys);
  EXPECT_TRUE(decoder.pending());
  decoder.feed('[', keys);
  decoder.feed('1', keys);
  EXPECT_TRUE(keys.empty());
  decoder.feed('~', keys);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(codes(keys), std::vector<uint16_t>{0x4700});
}

TEST(KeyDecoder, LearnsSequencesFromTerminfo) {
  KeyDecoder decoder;
  // An added sequence is matched like the built-in ones, even though it begins like a CSI
  // sequence.
  decoder.add_sequence("\x1b[[Z", 0x3C00);
  std::vector<Key> keys;
  for (char c : std::string("\x1b[[Z")) decoder.feed(static_cast<uint8_t>(c), keys);
  EXPECT_EQ(codes(keys), std::vector<uint16_t>{0x3C00});
}
