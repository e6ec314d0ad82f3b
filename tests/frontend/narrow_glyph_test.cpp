/*
 * Tests narrow_glyph, which replaces code page 437 glyphs on terminals without UTF-8. acs is the
 * line-drawing letter of the terminal's alternate character set, 0 where none fits, and ascii is a
 * plain fallback.
 */
#include "frontend/narrow_glyph.h"

#include <gtest/gtest.h>

#include "pc/cp437.h"

using frontend::narrow_glyph;
using frontend::NarrowGlyph;

TEST(NarrowGlyph, ForTerminalsWithoutUtf8) {
  struct Case {
    uint8_t code;
    char acs, ascii;
  } cases[] = {{0xC9, 'l', '+'}, {0xBB, 'k', '+'}, {0xC8, 'm', '+'}, {0xBC, 'j', '+'},
               {0xDA, 'l', '+'}, {0xBF, 'k', '+'}, {0xC0, 'm', '+'}, {0xD9, 'j', '+'},
               {0xCD, 'q', '='}, {0xC4, 'q', '-'}, {0xBA, 'x', '|'}, {0xB3, 'x', '|'},
               {0xCB, 'w', '+'}, {0xCA, 'v', '+'}, {0xCC, 't', '+'}, {0xB9, 'u', '+'},
               {0xC5, 'n', '+'}, {0xCE, 'n', '+'}, {0xB1, 'a', '#'}, {0xDB, '0', '#'},
               {0xDC, '0', '#'}, {0xDF, '0', '#'}, {0x10, '+', '>'}, {0x11, ',', '<'},
               {0x18, '-', '^'}, {0x19, '.', 'v'}, {'A', 0, 'A'},    {' ', 0, ' '},
               {0x00, 0, ' '},   {0x82, 0, '?'},   {0x01, 0, '?'}};
  for (const Case& c : cases) {
    // The trace shows the glyph itself, converted to UTF-8.
    SCOPED_TRACE(cp437::to_utf8(std::string(1, char(c.code))));
    const NarrowGlyph glyph = narrow_glyph(c.code);
    EXPECT_EQ(glyph.acs, c.acs);
    EXPECT_EQ(glyph.ascii, c.ascii);
  }
  // Each of the 256 codes must fall back to printable ASCII, so no control byte is sent to the
  // terminal.
  for (int code = 0; code < 256; ++code) {
    const char ascii = narrow_glyph(uint8_t(code)).ascii;
    EXPECT_TRUE(ascii >= ' ' && ascii <= '~') << "code " << code;
  }
}
