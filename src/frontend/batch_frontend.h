// The frontend of a batch run (--batch N): the program loads drive A: and
// makes N copies into B: on a PC whose screen nobody sees.
//
// Every key wait is answered with N, which answers the drive check's
// question no and closes a message box as any key does, so a failure ends
// its load or copy as it would for a person, and the run goes on. Standard
// output gets a line for each copy and the closing summary; standard error
// the program's own messages, a failed log write, and, while it is a
// terminal, a live progress line. A stop signal (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT) stops the program the next time it works (pc::MachineStopped),
// which abandons the copy in progress.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "frontend/report_text.h"
#include "pc/diskette_controller.h"
#include "pc/frontend.h"

namespace frontend {

class BatchFrontend : public pc::Frontend {
 public:
  // `copies` to be made from `source` (as named); the clock is virtual when
  // the drives take no time, so nothing waits for nothing.
  BatchFrontend(int copies, std::string source, pc::Clock::Mode clock_mode, std::FILE* out = stdout,
                std::FILE* err = stderr);

  // A load or copy ended: counted, and a copy's line written.
  void report(const pc::DiskReport& report);
  // A line on standard error, e.g. that the log could not be written.
  void notice(const std::string& text);
  // Whether the program got as far as a load.
  bool began() const { return tally_.loaded.has_value(); }
  // The summary line; the run's exit status. `signal`: the stop signal
  // that ended it, or 0.
  int finish(int signal);

  pc::Clock::Mode clock_mode() const override { return clock_mode_; }
  void attach(pc::Machine& machine) override { machine_ = &machine; }
  void on_activity() override;
  void wait_for_key() override;
  void poll_keys() override {}
  void write_console(std::string_view text) override;
  void speaker(unsigned) override {}
  void on_drive_busy() override { on_activity(); }
  void shutdown() override { clear_progress(); }

 private:
  void show_progress();
  void clear_progress();

  pc::Clock::Mode clock_mode_;
  std::FILE* out_;
  std::FILE* err_;
  bool progress_shown_ = false;
  bool err_is_terminal_;
  pc::Machine* machine_ = nullptr;
  BatchTally tally_;
  char activity_ = ' ';
  std::optional<pc::DiskCall> reported_at_;  // the last call when a copy was reported
  std::chrono::steady_clock::time_point start_, last_progress_{};
};

}  // namespace frontend
