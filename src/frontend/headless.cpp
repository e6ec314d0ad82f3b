#include "frontend/headless.h"

#include "frontend/cp437.h"
#include "pc/machine.h"

namespace frontend {

void HeadlessFrontend::type(std::initializer_list<uint16_t> keys) {
  for (uint16_t k : keys) type(k);
}

void HeadlessFrontend::type_text(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : b & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + size_t(k) < text.size(); ++k)
      c = c << 6 | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
    i += size_t(length);
    if (auto code = unicode_to_cp437(c)) type(*code);
  }
}

void HeadlessFrontend::wait_for_key() {
  ++key_waits_;
  if (keys_.empty() && key_wait_handler_) key_wait_handler_();
  if (keys_.empty()) throw NoMoreKeys();
  poll_keys();
}

void HeadlessFrontend::poll_keys() {
  if (keys_.empty()) return;
  machine_->keyboard.push_back(keys_.front());
  keys_.pop_front();
}

void HeadlessFrontend::speaker(unsigned frequency_hz) {
  const uint64_t now = machine_->clock.now_us();
  if (!tones_.empty() && tones_.back().length_us == 0 && tones_.back().start_us <= now) {
    Tone& playing = tones_.back();
    playing.length_us = now - playing.start_us;
    if (playing.length_us == 0) tones_.pop_back();  // retuned before it was heard
  }
  if (frequency_hz != 0) tones_.push_back({frequency_hz, now, 0});
}

uint8_t HeadlessFrontend::character(int row, int column) const {
  return machine_->video.displayed_page()[(row * 80 + column) * 2];
}

uint8_t HeadlessFrontend::attribute(int row, int column) const {
  return machine_->video.displayed_page()[(row * 80 + column) * 2 + 1];
}

std::string HeadlessFrontend::row_text(int row, int column, int width) const {
  std::string out;
  for (int c = column; c < column + width; ++c) append_utf8(out, cp437_to_unicode(character(row, c)));
  return out;
}

std::string HeadlessFrontend::row_text(int row) const { return row_text(row, 0, 80); }

std::string HeadlessFrontend::screen_text() const {
  std::string out;
  for (int r = 0; r < 25; ++r) out += row_text(r) + "\n";
  return out;
}

}  // namespace frontend
