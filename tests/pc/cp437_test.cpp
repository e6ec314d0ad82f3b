/*
 * Tests the code page 437 tables and conversions. Each code's glyph must differ from every other
 * code's glyph and look back up to its code. to_utf8 and the _cp437 literal convert between the
 * code page bytes and UTF-8. decode_utf8 must hand over each code point up to the first malformed
 * sequence, and what append_utf8 writes must decode back to the same character.
 */
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(Cp437, EveryCodeHasItsOwnGlyphAndMapsBack) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = cp437::GLYPHS[size_t(code)];
    // The set catches two codes that share a glyph, which would make code_of ambiguous.
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code;
    if (code != 0x20) {
      EXPECT_EQ(cp437::code_of(glyph), code) << "code " << code;
    }
  }
  // Code 0 stays out of the set and is only required to show as a space.
  EXPECT_EQ(cp437::GLYPHS[0], U' ');
}

TEST(Cp437, KnownGlyphs) {
  // ASCII letters must pass through unchanged, alongside the box, arrow and accented glyphs.
  struct Case {
    uint8_t code;
    const char* utf8;
  } cases[] = {{0x10, "►"}, {0x11, "◄"}, {0x16, "▬"}, {0xDB, "█"}, {0xCD, "═"},
               {0xBA, "║"}, {0xC9, "╔"}, {0xCB, "╦"}, {0x82, "é"}, {0xC4, "─"},
               {0x01, "☺"}, {0x7F, "⌂"}, {0xE1, "ß"}, {'A', "A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(cp437::to_utf8(std::string(1, char(c.code))), c.utf8);
  }
  // A character with no code page 437 glyph gives no code.
  EXPECT_FALSE(cp437::code_of(U'€'));
}

TEST(Cp437, LiteralsAreStoredAsCodePage437Bytes) {
  // Each glyph becomes one byte, so the UTF-8 arrows shrink to 0x10 and 0x11.
  EXPECT_STREQ("► Reading Disk ◄"_cp437, "\x10 Reading Disk \x11");
  EXPECT_STREQ("╔╗╚╝═║"_cp437, "\xC9\xBB\xC8\xBC\xCD\xBA");
  EXPECT_STREQ("plain"_cp437, "plain");
}

TEST(Cp437, DecodesUtf8AndStopsAtTheFirstMalformedSequence) {
  // Some texts are split into separate literals after a hex escape, because a hex escape takes
  // every hex digit that follows it, so "\x80A" would be a single escape. The overlong case is
  // refused because a C0 lead byte can only encode a code point below 0x80, which one byte already
  // holds.
  struct Case {
    const char* name;
    std::string text;
    std::u32string decoded;  // the code points before any fault
    bool valid;
  } cases[] = {
      {"one to four bytes", "A\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80", U"A\u00E9\u2554\U0001F600",
       true},
      {"cut short", "A\xE2\x95", U"A", false},
      {"a continuation byte first",
       "\x80"
       "A",
       U"", false},
      {"a lead byte without its continuation",
       "\xC3"
       "A",
       U"", false},
      {"overlong", "A\xC0\xAF", U"A", false},
      {"a surrogate", "\xED\xA0\x80", U"", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"", false},
      {"no lead byte at all", "\xF8\x88\x80\x80\x80", U"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u32string decoded;
    // The callback collects code points as they come, so decoded shows how far decoding got before
    // the fault, and the return value tells whether the whole text was valid.
    EXPECT_EQ(cp437::decode_utf8(c.text, [&](char32_t ch) { decoded += ch; }), c.valid);
    EXPECT_EQ(decoded, c.decoded);
  }
}

TEST(Cp437, EncodesUtf8AsItDecodes) {
  for (char32_t c : {U'A', U'\u00E9', U'\u2554', U'\U0001F600'}) {
    std::string utf8;
    cp437::append_utf8(utf8, c);
    std::u32string decoded;
    EXPECT_TRUE(cp437::decode_utf8(utf8, [&](char32_t ch) { decoded += ch; }));
    EXPECT_EQ(decoded, std::u32string(1, c));
  }
}
