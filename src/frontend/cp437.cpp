#include "frontend/cp437.h"

#include "pc/cp437.h"

namespace frontend {

using cp437::GLYPHS;

namespace {

// The frames and blocks, codes B0h to DFh, sixteen to a string.
constexpr std::string_view BOX_ACS = "aaaxuuukkuxkjjjk" "mvwtqnttmlvwtqnv" "vwwmmllnnjl00000";
constexpr std::string_view BOX_ASCII = "###|++++++|+++++" "++++-++++++++=++" "+++++++++++#####";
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

char32_t cp437_to_unicode(uint8_t code) { return GLYPHS[code]; }

std::optional<uint8_t> unicode_to_cp437(char32_t c) {
  const int code = cp437::code_of(c);
  // A negative result from code_of means code page 437 has no code for the character.
  if (code < 0) return std::nullopt;
  return uint8_t(code);
}

void append_utf8(std::string& out, char32_t c) {
  // Each branch writes one UTF-8 length, from 1 to 4 bytes, by the size of the code point. For
  // example, U+2500 takes the three-byte branch: E2, 94, 80.
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string cp437_to_utf8(const uint8_t* codes, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) append_utf8(out, cp437_to_unicode(codes[i]));
  return out;
}

NarrowGlyph narrow_glyph(uint8_t code) {
  // The code minus B0h indexes both strings, which cover the 48 codes from B0h to DFh.
  if (code >= BOX_FIRST && code < BOX_FIRST + BOX_ACS.size())
    return {BOX_ACS[code - BOX_FIRST], BOX_ASCII[code - BOX_FIRST]};
  for (const OtherGlyph& other : OTHER_GLYPHS)
    if (other.code == code) return other.glyph;
  // Codes 0 and FFh are blank on the PC, so they show as a space rather than '?'.
  if (code == 0 || code == 0xFF) return {0, ' '};
  // Printable ASCII stands for itself, and every other code becomes '?'.
  return {0, code >= 0x20 && code < 0x7F ? char(code) : '?'};
}

std::string cp437_to_utf8(std::string_view codes) {
  // The cast keeps bytes above 7Fh as 128 to 255 rather than negative chars.
  return cp437_to_utf8(reinterpret_cast<const uint8_t*>(codes.data()), codes.size());
}

}  // namespace frontend
