// Keys from the terminal: waits for its bytes, decodes them, and tells a
// lone Esc from the start of a sequence by waiting a short while for more.
#pragma once

#include <vector>

#include "frontend/key_decoder.h"

namespace frontend {

class TerminalInput {
 public:
  explicit TerminalInput(int fd) : fd_(fd) {}
  // Teaches the decoder the key sequences terminfo names for this terminal
  // (needs the terminal set up by curses).
  void learn_terminfo_keys();

  enum class Result {
    Read,         // `keys` has what arrived, if anything
    Interrupted,  // a signal came first
    Closed,       // the terminal is gone
  };
  // Waits up to `timeout_ms` for bytes and appends the keys they make.
  Result read(int timeout_ms, std::vector<Key>& keys);

 private:
  int fd_;
  KeyDecoder decoder_;
};

}  // namespace frontend
