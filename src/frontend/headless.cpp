/*
 * Feeds keys queued by the test to the machine, reads the displayed page back as text, and turns
 * speaker calls into a list of timed tones. Queued keys are handed over one at a time, on each
 * wait or poll. wait_for_key gives the on_key_wait handler one chance to queue more keys before it
 * throws NoMoreKeys. attach must precede any machine-side call or screen read.
 */
#include "frontend/headless.h"

#include "pc/cp437.h"
#include "pc/machine.h"

namespace frontend {

void HeadlessFrontend::type(std::initializer_list<uint16_t> keys) {
  for (uint16_t k : keys) type(k);
}

void HeadlessFrontend::type_text(std::string_view text) {
  cp437::decode_utf8(text, [this](char32_t c) {
    // Characters without a code page 437 code are skipped.
    if (const auto code = cp437::code_of(c)) type(*code);
  });
}

void HeadlessFrontend::wait_for_key() {
  // Counted even when the wait ends in NoMoreKeys.
  ++key_waits_;
  if (keys_.empty() && key_wait_handler_) key_wait_handler_();
  if (keys_.empty()) throw NoMoreKeys();
  poll_keys();
}

void HeadlessFrontend::poll_keys() {
  if (keys_.empty()) return;
  // At most one key per poll.
  machine_->keyboard.push(keys_.front());
  keys_.pop_front();
}

void HeadlessFrontend::speaker(unsigned frequency_hz) {
  const uint64_t now = machine_->clock.now_us();
  // A tone whose length is 0 is still sounding, and any speaker call ends it at the current time.
  // For example, a tone switched on at 1000 µs and retuned at 1500 µs gets a length of 500 µs.
  if (!tones_.empty() && tones_.back().length_us == 0 && tones_.back().start_us <= now) {
    Tone& playing = tones_.back();
    playing.length_us = now - playing.start_us;
    if (playing.length_us == 0) tones_.pop_back();  // retuned before it was heard
  }
  // A frequency of 0 only ends the tone that is sounding.
  if (frequency_hz != 0) tones_.push_back({frequency_hz, now, 0});
}

uint8_t HeadlessFrontend::character(int row, int column) const {
  // Each cell takes two bytes, the character at the even offset; row 1, column 2 is byte (80 + 2)
  // × 2 = 164.
  return machine_->video.displayed_page()[(row * 80 + column) * 2];
}

uint8_t HeadlessFrontend::attribute(int row, int column) const {
  return machine_->video.displayed_page()[(row * 80 + column) * 2 + 1];
}

std::string HeadlessFrontend::row_text(int row, int column, int width) const {
  std::string out;
  for (int c = column; c < column + width; ++c)
    cp437::append_utf8(out, cp437::GLYPHS[character(row, c)]);
  return out;
}

std::string HeadlessFrontend::row_text(int row) const { return row_text(row, 0, 80); }

std::string HeadlessFrontend::screen_text() const {
  std::string out;
  for (int r = 0; r < 25; ++r) out += row_text(r) + "\n";
  return out;
}

}  // namespace frontend
