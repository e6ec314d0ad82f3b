// What the virtual PC needs from whoever presents it to a person or a test:
// a clock, keystrokes, a place to show the screen, standard output and a
// speaker.
#pragma once

#include <string_view>

#include "pc/clock.h"

namespace pc {

class Machine;

class Frontend {
 public:
  virtual ~Frontend() = default;

  virtual Clock::Mode clock_mode() const = 0;
  // Called once, when the machine is built around this frontend.
  virtual void attach(Machine& machine) = 0;
  // The program used the display or the keyboard: a good moment to show a
  // frame. Called often; must be cheap when there is nothing to do.
  virtual void on_activity() = 0;
  // The keyboard buffer is empty and the program waits for a keystroke:
  // show the screen and return once a key has been put into the buffer.
  virtual void wait_for_key() = 0;
  // The program asks whether a key waits: move typed keys into the buffer.
  virtual void poll_keys() = 0;
  // The program wrote `text` to DOS standard output (int 21h); its bytes
  // are code page 437, line ends "\n".
  virtual void write_console(std::string_view text) = 0;
  // The speaker starts a tone of `frequency_hz`, or falls silent (0).
  virtual void speaker(unsigned frequency_hz) = 0;
  // A diskette drive starts to work and the program waits for it: show the
  // screen now, so that each track number and activity letter is seen.
  virtual void on_drive_busy() = 0;
  // The program has ended: show the last frame and give the display back.
  virtual void shutdown() = 0;
};

}  // namespace pc
