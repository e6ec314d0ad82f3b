// A frontend without a terminal, for tests and scripted runs: it runs on the
// virtual clock, takes keys typed by the caller, lets the caller read the
// screen back and records what the program wrote to standard output and
// every tone the speaker played.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/frontend.h"

namespace frontend {

// The program waited for a key that nobody typed.
struct NoMoreKeys : std::exception {
  const char* what() const noexcept override { return "the program waits for a key"; }
};

struct Tone {
  unsigned frequency_hz;
  uint64_t start_us;   // virtual time the speaker was switched on
  uint64_t length_us;  // how long it sounded
};

class HeadlessFrontend : public pc::Frontend {
 public:
  // ---- The test's side ----
  void type(uint16_t key) { keys_.push_back(key); }
  void type(std::initializer_list<uint16_t> keys);
  // Each character of UTF-8 `text` as its code page 437 key.
  void type_text(std::string_view text);
  size_t keys_pending() const { return keys_.size(); }
  // Called when the program waits for a key and none is typed; it may look
  // at the screen and type more. If it types nothing, the wait throws NoMoreKeys.
  void on_key_wait(std::function<void()> handler) { key_wait_handler_ = std::move(handler); }
  unsigned key_waits() const { return key_waits_; }

  // The displayed page: one row as UTF-8 text, a cell's character and attribute.
  std::string row_text(int row) const;
  std::string row_text(int row, int column, int width) const;
  uint8_t character(int row, int column) const;
  uint8_t attribute(int row, int column) const;
  std::string screen_text() const;  // all 25 rows, one per line
  const std::vector<Tone>& tones() const { return tones_; }
  // Everything written to DOS standard output so far, as written.
  const std::string& console_text() const { return console_text_; }

  // ---- The machine's side ----
  pc::Clock::Mode clock_mode() const override { return pc::Clock::Mode::Virtual; }
  void attach(pc::Machine& machine) override { machine_ = &machine; }
  void on_activity() override {}
  void on_drive_busy() override {}
  void wait_for_key() override;
  void poll_keys() override;
  void write_console(std::string_view text) override { console_text_ += text; }
  void speaker(unsigned frequency_hz) override;
  void shutdown() override {}

 private:
  pc::Machine* machine_ = nullptr;
  std::deque<uint16_t> keys_;
  std::function<void()> key_wait_handler_;
  unsigned key_waits_ = 0;
  std::vector<Tone> tones_;
  std::string console_text_;
};

}  // namespace frontend
