// How many bytes the terminal frontend sends: for a full screen, and for a
// menu-sized change of a few dozen cells. Runs the frontend on a pseudo
// terminal and counts what arrives at its other end.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "frontend/terminal.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

// Everything the terminal receives is counted by a reader on the other end,
// so that the frontend never blocks on a full pseudo terminal.
std::atomic<size_t> received{0};
std::atomic<bool> reading{true};

void read_all(int master) {
  char buffer[65536];
  while (reading) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0)
      received += size_t(n);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Bytes received since the last call, once the output has settled.
size_t settled_bytes() {
  static size_t counted = 0;
  size_t last = ~size_t{0};
  while (received != last) {
    last = received;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const size_t delta = last - counted;
  counted = last;
  return delta;
}

void put(uint8_t* page, int row, int column, uint8_t character, uint8_t attribute) {
  page[(row * 80 + column) * 2] = character;
  page[(row * 80 + column) * 2 + 1] = attribute;
}

}  // namespace

int main() {
  int master = -1, slave = -1;
  winsize size{26, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    return 1;
  }
  fcntl(master, F_SETFL, O_NONBLOCK);
  setenv("TERM", "xterm-256color", 1);
  std::FILE* out = fdopen(slave, "w");
  std::FILE* in = fdopen(dup(slave), "r");
  std::thread reader(read_all, master);

  frontend::TerminalFrontend terminal(out, in);
  pc::Machine machine({}, terminal);
  bios_video_set_mode(3);  // starts the frontend
  terminal.flush();
  const size_t start_bytes = settled_bytes();

  // A full screen: every cell a different character or colour from before.
  uint8_t* page = pc_address(0xB800, 0);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      put(page, r, c, uint8_t(0xB0 + (r + c) % 40), uint8_t(0x10 * (r % 8) + (c % 16)));
  terminal.flush();
  const size_t full = settled_bytes();

  // A menu-sized change: a highlight moves from one 9-character item to the
  // next (18 cells change colour) and a 60-character help line is rewritten.
  for (int c = 18; c < 27; ++c) put(page, 1, c, page[(80 + c) * 2], 0x1E);
  for (int c = 27; c < 36; ++c) put(page, 1, c, page[(80 + c) * 2], 0x4E);
  for (int c = 2; c < 62; ++c) put(page, 23, c, uint8_t('a' + c % 26), 0x1E);
  terminal.flush();
  const size_t small = settled_bytes();
  terminal.shutdown();
  reading = false;
  reader.join();

  std::printf("terminal start-up:            %6zu bytes\n", start_bytes);
  std::printf("full screen (2000 cells):     %6zu bytes\n", full);
  std::printf("menu-sized change (78 cells): %6zu bytes  (target: under 1024)\n", small);
  return 0;
}
