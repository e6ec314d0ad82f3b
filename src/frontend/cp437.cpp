#include "frontend/cp437.h"

#include "pc/cp437.h"

namespace frontend {

using cp437::GLYPHS;

char32_t cp437_to_unicode(uint8_t code) { return GLYPHS[code]; }

std::optional<uint8_t> unicode_to_cp437(char32_t c) {
  const int code = cp437::code_of(c);
  if (code < 0) return std::nullopt;
  return uint8_t(code);
}

void append_utf8(std::string& out, char32_t c) {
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

std::string cp437_to_utf8(std::string_view codes) {
  return cp437_to_utf8(reinterpret_cast<const uint8_t*>(codes.data()), codes.size());
}

}  // namespace frontend
