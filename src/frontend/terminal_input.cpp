/*
 * Turns bytes from the terminal's descriptor into keys. read() polls with the caller's timeout,
 * reads up to 256 bytes at once and feeds each one to the KeyDecoder. If the decoder is left
 * partway through a sequence, read() waits a short extra time before telling the decoder that the
 * sequence has ended. learn_terminfo_keys() must run after curses has set up the terminal, so that
 * the terminfo lookups find its key strings.
 */
#include "frontend/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "frontend/terminal_session.h"

namespace frontend {

namespace {

// How long a partial sequence, such as a lone Esc, may wait for its next byte.
constexpr int ESCAPE_DELAY_MS = 40;

constexpr std::pair<const char*, uint16_t> TERMINFO_KEYS[] = {
    {"kf1", key::F1},      {"kf2", key::F2},    {"kf3", key::F3},    {"kf4", key::F4},
    {"kf5", key::F5},      {"kf6", key::F6},    {"kf7", key::F7},    {"kf8", key::F8},
    {"kf9", key::F9},      {"kf10", key::F10},  {"kf11", key::F11},  {"kf12", key::F12},
    {"khome", key::HOME},  {"kend", key::END},  {"kich1", key::INS}, {"kdch1", key::DEL},
    {"kpp", key::PGUP},    {"knp", key::PGDN},  {"kcuu1", key::UP},  {"kcud1", key::DOWN},
    {"kcuf1", key::RIGHT}, {"kcub1", key::LEFT}};

}  // namespace

void TerminalInput::learn_terminfo_keys() {
  for (const auto& [name, code] : TERMINFO_KEYS)
    decoder_.add_sequence(terminal_session::capability(name), code);
}

TerminalInput::Result read_outcome(ssize_t n, int error) {
  if (n > 0) return TerminalInput::Result::Read;
  if (n == 0) return TerminalInput::Result::Closed;  // end of file: the terminal is gone
  if (error == EINTR) return TerminalInput::Result::Interrupted;
  if (error == EAGAIN || error == EWOULDBLOCK) return TerminalInput::Result::Read;  // nothing yet
  return TerminalInput::Result::Closed;
}

TerminalInput::Result TerminalInput::read(int timeout_ms, std::vector<Key>& keys) {
  pollfd p{fd_, POLLIN, 0};
  const int ready = poll(&p, 1, timeout_ms);
  if (ready < 0) return errno == EINTR ? Result::Interrupted : Result::Closed;
  if (p.revents & POLLNVAL) return Result::Closed;
  // A timeout, or a wake with nothing readable, is a Read that adds no keys; POLLHUP and POLLERR
  // still go on to read(), so that its result decides between Closed and Read.
  if (ready == 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return Result::Read;
  uint8_t bytes[256];
  const ssize_t n = ::read(fd_, bytes, sizeof bytes);
  if (n <= 0) return read_outcome(n, errno);
  for (ssize_t i = 0; i < n; ++i) decoder_.feed(bytes[i], keys);
  if (decoder_.pending()) {
    pollfd more{fd_, POLLIN, 0};
    // The decoder is told to give up only when no byte follows within ESCAPE_DELAY_MS; if one
    // does, the next read() carries on the sequence.
    if (poll(&more, 1, ESCAPE_DELAY_MS) <= 0) decoder_.timeout(keys);
  }
  return Result::Read;
}

}  // namespace frontend
