/*
 * Runs the emulated PC without a screen for a batch of copies. Every load or copy that ends is
 * counted in a BatchTally, and each copy gets a line on out_. finish prints the summary and
 * returns the exit status. The machine calls on_activity and on_drive_busy while it works; these
 * turn a caught stop signal into pc::MachineStopped and, on a terminal, redraw a progress line on
 * err_. Every other write first erases that line through clear_progress. attach must come before
 * any machine callback, because report, show_progress and wait_for_key reach the machine through
 * machine_.
 */
#include "frontend/batch_frontend.h"

#include <unistd.h>

#include "frontend/terminal_session.h"
#include "pc/machine.h"

namespace frontend {

namespace {

// Redraws of the progress line are at least this far apart, so a burst of drive calls draws it at
// most ten times a second.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);
constexpr uint16_t ANSWER_KEY = 'N';

// The activity letter of an int 13h function; none for a reset.
char activity_of(uint8_t function) {
  // Any other function, a reset included, gives 0. show_progress takes 0 as no change, so the
  // letter of the last transfer stays on the line.
  switch (function) {
    case pc::DISK_FUNCTION_READ: return 'R';
    case pc::DISK_FUNCTION_WRITE: return 'W';
    case pc::DISK_FUNCTION_VERIFY: return 'V';
    case pc::DISK_FUNCTION_FORMAT: return 'F';
    default: return 0;
  }
}

}  // namespace

BatchFrontend::BatchFrontend(int copies, std::string source, pc::Clock::Mode clock_mode,
                             std::FILE* out, std::FILE* err)
    : clock_mode_(clock_mode),
      out_(out),
      err_(err),
      err_is_terminal_(isatty(fileno(err)) == 1),
      start_(std::chrono::steady_clock::now()) {
  tally_.copies = copies;
  tally_.source = std::move(source);
  // Caught from construction on, so that on_activity can take a stop signal at any point of the
  // run.
  terminal_session::catch_stop_signals();
}

void BatchFrontend::report(const pc::DiskReport& report) {
  // Loads are counted too, but only a copy gets a line.
  tally_.count(report);
  if (report.event != pc::DiskReport::Event::Copy) return;
  // The progress line is erased first, so the copy line does not land behind it when both streams
  // show on one terminal.
  clear_progress();
  // Remembering the drive call current at the copy's end keeps show_progress quiet until the drive
  // is called again.
  reported_at_ = machine_->diskettes.last_call();
  std::fprintf(out_, "%s\n", batch_copy_line(report, tally_.made(), tally_.copies).c_str());
  std::fflush(out_);
}

void BatchFrontend::notice(const std::string& text) {
  clear_progress();
  std::fprintf(err_, "vantrel: %s\n", text.c_str());
}

int BatchFrontend::finish(int signal) {
  clear_progress();
  tally_.signal = signal;
  std::fprintf(out_, "%s\n", batch_summary(tally_).c_str());
  std::fflush(out_);
  return batch_exit_status(tally_);
}

void BatchFrontend::on_activity() {
  if (const int signal = terminal_session::take_stop_signal()) throw pc::MachineStopped(signal);
  if (err_is_terminal_) show_progress();
}

void BatchFrontend::wait_for_key() {
  // Going through on_activity lets a stop signal end a key wait as well, and keeps the progress
  // line current.
  on_activity();
  machine_->keyboard.push(ANSWER_KEY);
}

void BatchFrontend::write_console(std::string_view text) {
  clear_progress();
  std::fwrite(text.data(), 1, text.size(), err_);
  std::fflush(err_);
}

void BatchFrontend::show_progress() {
  const pc::DiskCall& call = machine_->diskettes.last_call();
  // Nothing moves between a copy's end and the next call of a drive (an
  // error box answered, the next copy begun): no progress to show.
  if (reported_at_ == call) return;
  // Once a different call is seen, the remembered one is dropped, so a later call that equals it
  // again still shows progress.
  reported_at_.reset();
  if (const char letter = activity_of(call.function)) activity_ = letter;
  const auto now = std::chrono::steady_clock::now();
  // last_progress_ starts at the clock's epoch, so the first call after construction always draws.
  if (now - last_progress_ < PROGRESS_INTERVAL) return;
  last_progress_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // The \r returns to the line's start, and \x1b[K erases whatever an older, longer line left
  // after the new text.
  std::fprintf(err_, "\r%s\x1b[K",
               progress_line({&tally_, call.cylinder, activity_, elapsed}).c_str());
  std::fflush(err_);
  progress_shown_ = true;
}

void BatchFrontend::clear_progress() {
  // progress_shown_ is set only on a terminal, so a redirected err_ never receives these escape
  // codes.
  if (!progress_shown_) return;
  std::fputs("\r\x1b[K", err_);
  std::fflush(err_);
  progress_shown_ = false;
}

}  // namespace frontend
