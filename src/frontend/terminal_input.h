// Keys from the terminal: waits for its bytes, decodes them, and tells a
// lone Esc from the start of a sequence by waiting a short while for more.
#pragma once

#include <sys/types.h>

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
    Closed,       // the terminal is gone: end of file, or an error reading it
  };
  // Waits up to `timeout_ms` for bytes and appends the keys they make.
  Result read(int timeout_ms, std::vector<Key>& keys);

 private:
  int fd_;
  KeyDecoder decoder_;
};

// What a read() of the terminal that returned `n` means, `error` being
// errno when `n` < 0: bytes, or none yet (EAGAIN), are Read; EINTR is
// Interrupted; only end of file (0) and real errors are Closed.
TerminalInput::Result read_outcome(ssize_t n, int error);

}  // namespace frontend
