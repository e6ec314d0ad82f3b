// Code page 437, the PC's character set, and Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace frontend {

char32_t cp437_to_unicode(uint8_t code);
// The code whose glyph is `c`, if code page 437 has it.
std::optional<uint8_t> unicode_to_cp437(char32_t c);
void append_utf8(std::string& out, char32_t c);
std::string cp437_to_utf8(const uint8_t* codes, size_t count);
std::string cp437_to_utf8(std::string_view codes);

// How a terminal without UTF-8 shows a character: `acs` is the VT100
// line-drawing character (the terminal's alternate character set) that
// stands for a frame, block or arrow, 0 where none fits; `ascii` is a plain
// stand-in for a terminal without that set, '?' for what ASCII cannot show.
struct NarrowGlyph {
  char acs;
  char ascii;
};
NarrowGlyph narrow_glyph(uint8_t code);

}  // namespace frontend
