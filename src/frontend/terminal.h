// The frontend for a person at a terminal, on ncursesw.
//
// It shows the displayed page of video memory (code page 437 as Unicode, the
// CGA's colours, or a monochrome display's intensities), the hardware cursor
// with its shape, and a status line on a 26th row when there is one, naming
// what each drive holds. F12 never reaches the program: it opens a prompt on
// the status line (on a 25-row terminal, over the last row for as long as it
// is open) to put another image into A: or B: or to eject one; while a
// diskette drive works it is refused with a word on the status line, and
// other keys wait in the keyboard buffer; a prompt cancelled (Esc, or F12
// again) says so there until the next key. Output is diffed cell by cell and
// sent at most about 60 times a second while the program draws, and always
// before it waits for a key or for a drive, so that every track number and
// activity letter of a load or copy shows. Text the program writes to
// standard output goes straight to the terminal before the screen starts;
// written while the screen is up, it is held and shown once the screen has
// been given back, so it never tears the picture. Keys are decoded into
// BIOS key codes. The terminal is given back on every way out: quit, error
// and the signals that end a program (SIGTERM, SIGHUP, SIGINT, SIGQUIT).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/cell_style.h"
#include "frontend/media_prompt.h"
#include "frontend/status_line.h"
#include "frontend/terminal_input.h"
#include "pc/frontend.h"

typedef struct screen SCREEN;

namespace frontend {

class TerminalFrontend : public pc::Frontend {
 public:
  // Output to `out`, input from `in`; both normally the controlling terminal.
  explicit TerminalFrontend(std::FILE* out = stdout, std::FILE* in = stdin);
  ~TerminalFrontend() override;

  pc::Clock::Mode clock_mode() const override { return pc::Clock::Mode::RealTime; }
  void attach(pc::Machine& machine) override { machine_ = &machine; }
  void on_activity() override;
  void on_drive_busy() override;
  void wait_for_key() override;
  void poll_keys() override;
  void write_console(std::string_view text) override;
  void speaker(unsigned frequency_hz) override;
  void shutdown() override;

  // Why this terminal cannot show the program (standard input or output is
  // no terminal, TERM is unset, unknown, or names one that cannot move its
  // cursor), or empty when it can. main() asks before anything is drawn.

  // A word on the status line in place of what the drive other than
  // `drive` holds (a copy onto `drive` verified or failed, the log not
  // written), until the next key.
  void show_notice(const std::string& text, uint8_t drive);

  // Draw what changed now (also used by the output benchmark).
  void flush();
  bool started() const { return screen_ != nullptr; }

 private:
  static constexpr int STATUS_ROW = 25;
  // How often a key wait looks at signals and the status line.
  static constexpr int IDLE_WAKE_MS = 500;

  void start();
  void handle_signals();
  void handle_resize();
  void forget_shown();
  bool size_ok() const;
  void draw_too_small();
  void draw_status_line();
  short pair_for(const CellStyle& style);
  void set_cell(int index, uint8_t character, const CellStyle& style);
  void read_input(int timeout_ms);
  // Waits up to `timeout_ms` for keys from the terminal.
  std::vector<Key> read_keys(int timeout_ms);
  void run_media_prompt();
  std::optional<Key> prompt_key();
  void give_back_rows(int first, int end);
  void draw_inverse_row(int row, std::wstring line);
  // A key for the program: it waits with the others until the program reads it.
  void type_key(const Key& typed);
  void deliver_keys();
  void set_cursor_shape(bool block);

  std::FILE* out_;
  std::FILE* in_;
  pc::Machine* machine_ = nullptr;
  SCREEN* screen_ = nullptr;
  bool stopped_ = false;
  TerminalInput input_;
  std::deque<uint16_t> typed_;   // decoded, not yet given to the machine
  std::deque<Key> prompt_keys_;  // typed while the F12 prompt is open
  ShownCells shown_;             // what the terminal shows of the 80 × 25 screen
  int shown_cursor_ = -2;        // -1 hidden, else 0 underline / 1 block
  std::wstring shown_status_;
  std::string notice_;                // on the status line until the next key
  uint8_t notice_drive_ = 0;          // the drive whose description stays beside it
  std::string console_held_;          // standard output written while the screen is up
  F12Note f12_note_ = F12Note::None;  // what became of the last F12, while it matters
  bool too_small_shown_ = false;
  unsigned resizes_ = 0;  // handled so far
  std::map<std::pair<short, short>, short> pairs_;
  int colors_ = 0;
  bool utf8_ = false;  // the locale encodes UTF-8: every glyph as it is
  bool acs_ = false;   // else the terminal's line-drawing set, where it has one
  std::string cursor_shape_capability_;
  std::chrono::steady_clock::time_point last_frame_{};
};

}  // namespace frontend
