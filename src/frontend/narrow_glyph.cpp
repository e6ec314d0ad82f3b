#include "frontend/narrow_glyph.h"

#include <string_view>

namespace frontend {

namespace {

// The frames and blocks, codes B0h to DFh, sixteen to a string.
constexpr std::string_view BOX_ACS =
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl00000";
constexpr std::string_view BOX_ASCII =
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####";
constexpr uint8_t BOX_FIRST = 0xB0;

struct OtherGlyph {
  uint8_t code;
  NarrowGlyph glyph;
};
// Arrows, bullets and the few signs the line-drawing set also has.
constexpr OtherGlyph OTHER_GLYPHS[] = {
    {0x04, {'`', '*'}}, {0x07, {'~', '*'}}, {0x10, {'+', '>'}}, {0x11, {',', '<'}},
    {0x18, {'-', '^'}}, {0x19, {'.', 'v'}}, {0x1A, {'+', '>'}}, {0x1B, {',', '<'}},
    {0x1E, {'-', '^'}}, {0x1F, {'.', 'v'}}, {0x9C, {'}', 'L'}}, {0xE3, {'{', 'n'}},
    {0xF1, {'g', '+'}}, {0xF2, {'z', '>'}}, {0xF3, {'y', '<'}}, {0xF8, {'f', 'o'}},
    {0xF9, {'~', '.'}}, {0xFA, {'~', '.'}}, {0xFE, {'0', '#'}},
};

}  // namespace

NarrowGlyph narrow_glyph(uint8_t code) {
  if (code >= BOX_FIRST && code < BOX_FIRST + BOX_ACS.size())
    return {BOX_ACS[code - BOX_FIRST], BOX_ASCII[code - BOX_FIRST]};
  for (const OtherGlyph& other : OTHER_GLYPHS)
    if (other.code == code) return other.glyph;
  if (code == 0 || code == 0xFF) return {0, ' '};
  return {0, code >= 0x20 && code < 0x7F ? char(code) : '?'};
}

}  // namespace frontend
