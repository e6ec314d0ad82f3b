/*
 * Decodes terminal input one byte at a time, with a single buffer that holds either an unfinished
 * UTF-8 character or a sequence begun by Esc; the first byte tells which. feed_plain handles a
 * byte when nothing is held. match compares the held bytes with the known and added sequences.
 * timeout flushes what is held when no more bytes come. Esc followed by an ordinary byte comes out
 * as Escape and then that key, while an unknown CSI or SS3 sequence is dropped.
 */
#include "frontend/key_decoder.h"

#include "pc/cp437.h"

namespace frontend {

namespace {

constexpr char ESC = '\x1b';

struct KnownSequence {
  const char* bytes;
  uint16_t key_code;
};

// The constructor copies these before anything add_sequence brings. add_sequence refuses a string
// already present, so for an equal string the built-in key wins.
constexpr KnownSequence KNOWN[] = {
    {"\x1bOP", key::F1},           {"\x1bOQ", key::F2},           {"\x1bOR", key::F3},
    {"\x1bOS", key::F4},           {"\x1b[11~", key::F1},         {"\x1b[12~", key::F2},
    {"\x1b[13~", key::F3},         {"\x1b[14~", key::F4},         {"\x1b[15~", key::F5},
    {"\x1b[17~", key::F6},         {"\x1b[18~", key::F7},         {"\x1b[19~", key::F8},
    {"\x1b[20~", key::F9},         {"\x1b[21~", key::F10},        {"\x1b[23~", key::F11},
    {"\x1b[24~", key::F12},        {"\x1b[[A", key::F1},          {"\x1b[[B", key::F2},
    {"\x1b[[C", key::F3},          {"\x1b[[D", key::F4},          {"\x1b[[E", key::F5},
    {"\x1b[1~", key::HOME},        {"\x1b[H", key::HOME},         {"\x1bOH", key::HOME},
    {"\x1b[7~", key::HOME},        {"\x1b[4~", key::END},         {"\x1b[F", key::END},
    {"\x1bOF", key::END},          {"\x1b[8~", key::END},         {"\x1b[2~", key::INS},
    {"\x1b[3~", key::DEL},         {"\x1b[5~", key::PGUP},        {"\x1b[6~", key::PGDN},
    {"\x1b[A", key::UP},           {"\x1b[B", key::DOWN},         {"\x1b[C", key::RIGHT},
    {"\x1b[D", key::LEFT},         {"\x1bOA", key::UP},           {"\x1bOB", key::DOWN},
    {"\x1bOC", key::RIGHT},        {"\x1bOD", key::LEFT},         {"\x1b[1;5H", key::CTRL_HOME},
    {"\x1b[1;5F", key::CTRL_END},  {"\x1b[7^", key::CTRL_HOME},   {"\x1b[8^", key::CTRL_END},
    {"\x1b[1;5A", key::CTRL_UP},   {"\x1b[1;5B", key::CTRL_DOWN}, {"\x1b[1;5C", key::CTRL_RIGHT},
    {"\x1b[1;5D", key::CTRL_LEFT}, {"\x1b[5;5~", key::CTRL_PGUP}, {"\x1b[6;5~", key::CTRL_PGDN},
    {"\x1b[Z", key::SHIFT_TAB},
};

// A character that prints: not a C0 or C1 control, nor DEL.
char32_t text_of(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c < 0xA0) ? c : 0; }

bool is_csi(const std::string& b) { return b.size() >= 2 && b[0] == ESC && b[1] == '['; }

}  // namespace

KeyDecoder::KeyDecoder() {
  for (const KnownSequence& k : KNOWN) sequences_.emplace_back(k.bytes, k.key_code);
}

void KeyDecoder::add_sequence(const std::string& sequence, uint16_t key_code) {
  // Only sequences that start with Esc and are longer than it can be matched. A lone Esc must stay
  // the Escape key.
  if (sequence.size() < 2 || sequence[0] != ESC) return;
  for (const auto& s : sequences_)
    if (s.first == sequence) return;
  sequences_.emplace_back(sequence, key_code);
}

KeyDecoder::Match KeyDecoder::match(uint16_t& key_code) const {
  bool prefix = false;
  for (const auto& [bytes, code] : sequences_) {
    if (bytes == buffer_) {
      key_code = code;
      return Match::Complete;
    }
    // A prefix counts only when the sequence is strictly longer. For example, ESC [ is a prefix of
    // ESC [ A, and ESC [ A itself is Complete.
    if (bytes.size() > buffer_.size() && bytes.compare(0, buffer_.size(), buffer_) == 0)
      prefix = true;
  }
  return prefix ? Match::Prefix : Match::None;
}

void KeyDecoder::feed(uint8_t byte, std::vector<Key>& keys) {
  if (buffer_.empty()) {
    feed_plain(byte, keys);
    return;
  }
  if (buffer_[0] != ESC) {        // inside a UTF-8 character
    if ((byte & 0xC0) != 0x80) {  // broken: drop it and start afresh
      buffer_.clear();
      feed_plain(byte, keys);
      return;
    }
    buffer_ += char(byte);
    // Waits until as many bytes as the lead byte announces are in. For é (C3 A9), C3 announces 2.
    if (buffer_.size() < cp437::utf8_length(static_cast<unsigned char>(buffer_[0]))) return;
    const std::string character = buffer_;
    buffer_.clear();
    cp437::decode_utf8(character, [&keys](char32_t c) {
      const std::optional<uint8_t> code = cp437::code_of(c);
      // A character without a code still carries its Unicode value, for the frontend's prompts.
      const std::optional<uint16_t> key_code = code ? std::optional<uint16_t>(*code) : std::nullopt;
      keys.push_back({key_code, text_of(c)});
    });
    return;
  }
  // The first Esc is given as the Escape key, and the buffer keeps one Esc, now standing for the
  // second, which may still begin a sequence.
  if (byte == uint8_t(ESC) && buffer_.size() == 1) {  // Esc, then another Esc
    keys.push_back({key::ESCAPE});
    return;
  }
  buffer_ += char(byte);
  uint16_t code = 0;
  switch (match(code)) {
    case Match::Complete:
      buffer_.clear();
      keys.push_back({code});
      return;
    case Match::Prefix: return;
    case Match::None: break;
  }
  // An unknown control sequence is swallowed whole once its final byte is in.
  if (is_csi(buffer_)) {
    // The size check stops the '[' right after Esc, itself in 40h..7Eh, from being taken as the
    // final byte. For example, an unknown ESC [ 9 9 ~ is cleared at '~'.
    if (buffer_.size() > 2 && byte >= 0x40 && byte <= 0x7E) buffer_.clear();
    return;
  }
  // An unknown ESC O sequence ends after its third byte.
  if (buffer_.size() == 3 && buffer_[1] == 'O') {
    buffer_.clear();
    return;
  }
  // Esc followed by an ordinary key (Alt+key): the two keys one after the other.
  const std::string rest = buffer_.substr(1);
  buffer_.clear();
  keys.push_back({key::ESCAPE});
  for (char c : rest) feed(static_cast<uint8_t>(c), keys);
}

void KeyDecoder::feed_plain(uint8_t byte, std::vector<Key>& keys) {
  // A lead byte of a multi-byte UTF-8 character starts buffering, just as Esc does.
  if (byte == uint8_t(ESC) || cp437::utf8_length(byte) > 1) {
    buffer_ = char(byte);
    return;
  }
  if (byte >= 0x80) return;       // a stray continuation byte or one that starts nothing
  if (byte == 0x7F) byte = 0x08;  // the Backspace key of most terminals
  keys.push_back({byte, text_of(byte)});
}

void KeyDecoder::timeout(std::vector<Key>& keys) {
  if (buffer_.empty()) return;
  const std::string held = buffer_;
  buffer_.clear();
  if (held[0] != ESC) return;  // an unfinished UTF-8 character
  keys.push_back({key::ESCAPE});
  // For example, a held ESC [ gives Escape and then '[' as a plain key.
  for (size_t i = 1; i < held.size(); ++i) feed(static_cast<uint8_t>(held[i]), keys);
}

}  // namespace frontend
