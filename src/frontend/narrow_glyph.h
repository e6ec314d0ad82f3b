// Code page 437 on a terminal without UTF-8 (a terminal with it shows every
// glyph as pc/cp437.h has it).
#pragma once

#include <cstdint>

namespace frontend {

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
