// Code page 437, the PC's character set: the glyph of every code, UTF-8
// decoding and encoding for everything that turns code page 437 into
// Unicode or back (frontends, tests, the help compiler), and text literals
// written in UTF-8 in the source but stored as code page 437 bytes, as the
// program's screens need them:
//
//   window_title(w, 1, "► Reading Disk ◄"_cp437);
//
// A character code page 437 lacks stops the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// The glyphs the PC's character generator shows, control codes included
// (code 0 shows as a blank).
inline constexpr std::array<char32_t, 256> GLYPHS = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The code whose glyph is `c`, if code page 437 has one. ASCII, control
// codes included, stands for itself.
constexpr std::optional<uint8_t> code_of(char32_t c) {
  if (c < 0x7F) return uint8_t(c);
  for (int i = 1; i < 256; ++i)
    if (GLYPHS[size_t(i)] == c) return uint8_t(i);
  return std::nullopt;
}

// ---- UTF-8 ----

// The length of the UTF-8 sequence that `lead` starts: 1 to 4, or 0 for a
// byte that starts none (a continuation byte, F8h to FFh).
constexpr size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC0) return 0;
  return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
}

// Decodes the UTF-8 `text`, calling `emit` with each code point; false at
// the first malformed sequence (cut short, overlong, a surrogate or beyond
// U+10FFFF), after the code points before it.
template <typename Emit>
constexpr bool decode_utf8(std::string_view text, Emit emit) {
  constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = utf8_length(lead);
    if (length == 0 || i + length > text.size()) return false;
    char32_t c = length == 1 ? lead : char32_t(lead & (0x7F >> length));
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    if (c < SMALLEST[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    emit(c);
    i += length;
  }
  return true;
}

inline void append_utf8(std::string& out, char32_t c) {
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

// Code page 437 text, as the PC shows it, in UTF-8.
inline std::string to_utf8(std::string_view codes) {
  std::string out;
  for (char code : codes) append_utf8(out, GLYPHS[static_cast<unsigned char>(code)]);
  return out;
}

// ---- Literals ----

template <size_t N>
struct Utf8Literal {
  char bytes[N];
  constexpr Utf8Literal(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  constexpr std::string_view text() const { return {bytes, N - 1}; }
};

template <Utf8Literal S>
constexpr size_t encoded_length() {
  size_t n = 0;
  if (!decode_utf8(S.text(), [&](char32_t) { ++n; })) throw "not valid UTF-8";
  return n;
}

template <Utf8Literal S>
constexpr auto encode() {
  std::array<char, encoded_length<S>() + 1> out{};
  size_t n = 0;
  decode_utf8(S.text(), [&](char32_t c) {
    const std::optional<uint8_t> code = code_of(c);
    if (!code) throw "character not in code page 437";
    out[n++] = char(*code);
  });
  return out;
}

template <Utf8Literal S>
struct Encoded {
  static constexpr auto text = encode<S>();
};

}  // namespace cp437

template <cp437::Utf8Literal S>
constexpr const char* operator""_cp437() {
  return cp437::Encoded<S>::text.data();
}
