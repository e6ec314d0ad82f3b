// Turns the bytes a terminal sends into keys: each with its PC BIOS key code
// (the character code for keys that have one, UTF-8 mapped back to code page
// 437, else the scan code × 256: F1 3B00h, Home 4700h, ...) and, for text, the
// Unicode character typed. Escape sequences of xterm, tmux, rxvt and the Linux
// console are known, besides those terminfo adds; a lone Esc is told from a
// sequence by the caller's timeout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/keys.h"

namespace frontend {

struct Key {
  // What the PC's keyboard delivers; none for a character that code page 437
  // lacks (such a key reaches only the frontend's own prompts).
  std::optional<uint16_t> code;
  // The character typed: printable ASCII or any UTF-8 character; 0 for keys
  // that are not text (Enter, Backspace, Ctrl+letters, F1, arrows, ...).
  char32_t character = 0;
  bool operator==(const Key&) const = default;
};

class KeyDecoder {
 public:
  KeyDecoder();
  // Teach the decoder another sequence (from terminfo); known ones keep their key.
  void add_sequence(const std::string& sequence, uint16_t key_code);

  // Feed one byte; keys it completes are appended to `keys`.
  void feed(uint8_t byte, std::vector<Key>& keys);
  // True while bytes wait for more (an Esc that may begin a sequence, a
  // partial UTF-8 character): the caller waits a short while, then calls
  // `timeout`.
  bool pending() const { return !buffer_.empty(); }
  // Nothing more came: a lone Esc is the Escape key.
  void timeout(std::vector<Key>& keys);

 private:
  enum class Match { None, Prefix, Complete };
  Match match(uint16_t& key_code) const;
  void feed_plain(uint8_t byte, std::vector<Key>& keys);

  std::vector<std::pair<std::string, uint16_t>> sequences_;
  std::string buffer_;
};

}  // namespace frontend
