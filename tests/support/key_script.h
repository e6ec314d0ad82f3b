// A key script: answers each key wait of the program with the next key and
// keeps the screen it was waiting on, so that a test can run a whole dialog
// and then look at every screen it showed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/keys.h"
#include "screen/dos_memory.h"
#include "support/fresh_pc.h"

// Answers each key wait with the next key of the script and keeps the
// screen (rows, attributes and the free memory the viewers report) as they were then.
// A wait after the last key ends the run with NoMoreKeys. The script
// answers the waits for as long as it lives; there is one at a time.
class KeyScript {
 public:
  KeyScript(FreshPc& pc, std::vector<uint16_t> keys) : screen_(pc.screen), keys_(std::move(keys)) {
    screen_.on_key_wait([this] { answer(); });
  }
  ~KeyScript() { screen_.on_key_wait(nullptr); }
  // The screen's handler points at this script: a copy would leave it
  // pointing at the one that ends first.
  KeyScript(const KeyScript&) = delete;
  KeyScript& operator=(const KeyScript&) = delete;

  size_t waits() const { return screens_.size(); }
  // Screen row `row` at wait `wait` (counted from 0).
  const std::string& row(size_t wait, int row) const { return screens_.at(wait).at(size_t(row)); }
  uint8_t attribute(size_t wait, int row, int column) const {
    return attributes_.at(wait).at(size_t(row * 80 + column));
  }
  int free_kb(size_t wait) const { return free_kb_.at(wait); }
  bool all_typed() const { return next_ == keys_.size(); }

 private:
  void answer() {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) rows.push_back(screen_.row_text(r));
    screens_.push_back(rows);
    std::vector<uint8_t> attributes;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) attributes.push_back(screen_.attribute(r, c));
    attributes_.push_back(attributes);
    free_kb_.push_back(int(free_memory_kb()));
    if (next_ < keys_.size()) screen_.type(keys_[next_++]);
  }

  frontend::HeadlessFrontend& screen_;
  std::vector<uint16_t> keys_;
  size_t next_ = 0;
  std::vector<std::vector<std::string>> screens_;
  std::vector<std::vector<uint8_t>> attributes_;
  std::vector<int> free_kb_;
};
