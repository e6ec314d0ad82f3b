/*
 * Tests the code page 437 conversions: each code to a Unicode glyph and back, a code to UTF-8, the
 * _cp437 literal that stores UTF-8 source text as code page 437 bytes, and the narrow glyphs for
 * terminals without UTF-8.
 */
#include <gtest/gtest.h>

#include <set>

#include "frontend/cp437.h"
#include "pc/cp437.h"

using namespace frontend;

TEST(Cp437, EveryCodeHasItsOwnGlyphAndMapsBack) {
  std::set<char32_t> seen;
  // Code 0 is left out because it shares its glyph, a space, with 0x20. For the same reason 0x20
  // is not required to map back, as either code could be the answer.
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = cp437_to_unicode(uint8_t(code));
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code;
    if (code != 0x20) {
      EXPECT_EQ(unicode_to_cp437(glyph), code) << "code " << code;
    }
  }
  EXPECT_EQ(cp437_to_unicode(0), U' ');
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    uint8_t code;
    const char* utf8;
  } cases[] = {{0x10, "►"}, {0x11, "◄"}, {0x16, "▬"}, {0xDB, "█"}, {0xCD, "═"},
               {0xBA, "║"}, {0xC9, "╔"}, {0xCB, "╦"}, {0x82, "é"}, {0xC4, "─"},
               {0x01, "☺"}, {0x7F, "⌂"}, {0xE1, "ß"}, {'A', "A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(cp437_to_utf8(reinterpret_cast<const uint8_t*>(&c.code), 1), c.utf8);
  }
  EXPECT_FALSE(unicode_to_cp437(U'€'));
}

TEST(Cp437, LiteralsAreStoredAsCodePage437Bytes) {
  EXPECT_STREQ("► Reading Disk ◄"_cp437, "\x10 Reading Disk \x11");
  EXPECT_STREQ("╔╗╚╝═║"_cp437, "\xC9\xBB\xC8\xBC\xCD\xBA");
  EXPECT_STREQ("plain"_cp437, "plain");
}

TEST(Cp437, NarrowGlyphsForTerminalsWithoutUtf8) {
  struct Case {
    uint8_t code;
    // acs is the letter of the terminal's alternate character set line-drawing glyph, 0 where none
    // fits; ascii is the plain fallback.
    char acs, ascii;
  } cases[] = {{0xC9, 'l', '+'}, {0xBB, 'k', '+'}, {0xC8, 'm', '+'}, {0xBC, 'j', '+'},
               {0xDA, 'l', '+'}, {0xBF, 'k', '+'}, {0xC0, 'm', '+'}, {0xD9, 'j', '+'},
               {0xCD, 'q', '='}, {0xC4, 'q', '-'}, {0xBA, 'x', '|'}, {0xB3, 'x', '|'},
               {0xCB, 'w', '+'}, {0xCA, 'v', '+'}, {0xCC, 't', '+'}, {0xB9, 'u', '+'},
               {0xC5, 'n', '+'}, {0xCE, 'n', '+'}, {0xB1, 'a', '#'}, {0xDB, '0', '#'},
               {0xDC, '0', '#'}, {0xDF, '0', '#'}, {0x10, '+', '>'}, {0x11, ',', '<'},
               {0x18, '-', '^'}, {0x19, '.', 'v'}, {'A', 0, 'A'}, {' ', 0, ' '},
               {0x00, 0, ' '}, {0x82, 0, '?'}, {0x01, 0, '?'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(cp437_to_utf8(reinterpret_cast<const uint8_t*>(&c.code), 1));
    const NarrowGlyph glyph = narrow_glyph(c.code);
    EXPECT_EQ(glyph.acs, c.acs);
    EXPECT_EQ(glyph.ascii, c.ascii);
  }
  // For every code, including 0 and the controls, the fallback must be a printable ASCII
  // character.
  for (int code = 0; code < 256; ++code) {
    const char ascii = narrow_glyph(uint8_t(code)).ascii;
    EXPECT_TRUE(ascii >= ' ' && ascii <= '~') << "code " << code;
  }
}
