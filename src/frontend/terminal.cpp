/*
 * Shows the emulated PC's displayed video page and cursor in a curses screen. start runs lazily on
 * the first activity or speaker call. flush sends only the cells that changed since the last
 * frame, then the status line, then the cursor, and shutdown gives the terminal back and then
 * writes out the console text held meanwhile. Stop and resize signals arrive as flags from
 * terminal_session, which handle_signals and flush poll. shown_ records what the terminal already
 * shows; forget_shown empties it whenever the terminal may show something else.
 */
#include "frontend/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "frontend/terminal_session.h"
#include "pc/machine.h"

// Last, and without the macros that would clash with ordinary names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
#undef columns
#undef lines

namespace frontend {

namespace {

// on_activity flushes only once this much time has passed since the last frame.
constexpr auto FRAME_INTERVAL = std::chrono::microseconds(16'667);  // 60 frames a second

}  // namespace

TerminalFrontend::TerminalFrontend(std::FILE* out, std::FILE* in)
    : out_(out), in_(in), input_(fileno(in)) {}

TerminalFrontend::~TerminalFrontend() { shutdown(); }

void TerminalFrontend::start() {
  // The terminal is checked before any of its modes are changed.
  if (const std::string reason = terminal_session::unusable_reason(fileno(in_), fileno(out_));
      !reason.empty())
    throw std::runtime_error(reason);
  utf8_ = terminal_session::use_screen_locale();
  terminal_session::begin(fileno(in_));

  // A null terminal type makes newterm use TERM, and newterm returns null when it cannot use it.
  screen_ = newterm(nullptr, out_, in_);
  if (!screen_) throw std::runtime_error("cannot use this terminal (is TERM set?)");
  set_term(screen_);
  // raw() delivers keys such as Ctrl-C as input rather than signals. keypad is off because
  // TerminalInput decodes escape sequences itself from the terminfo keys it learns.
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  if (has_colors()) {
    start_color();
    colors_ = COLORS;
  }
  // The line-drawing set is used only when both capabilities exist.
  acs_ = !terminal_session::capability("smacs").empty() &&
         !terminal_session::capability("acsc").empty();
  input_.learn_terminfo_keys();
  // How to change the cursor's shape, where the terminal can.
  cursor_shape_capability_ = terminal_session::capability("Ss");
  terminal_session::arm_emergency_reset(fileno(out_));
  // Forgetting what is shown makes the first flush draw every cell and set the cursor shape.
  forget_shown();
  clear();
}

void TerminalFrontend::shutdown() {
  if (!screen_) return;
  // No last frame is drawn after a stop signal or on a terminal that is too small.
  if (!stopped_ && size_ok()) flush();
  // The cursor shape is reset only when one was shown; "\x1b[0 q" is the fallback when the
  // terminal gives no Se string.
  if (shown_cursor_ >= 0 && !cursor_shape_capability_.empty()) {
    const std::string reset = terminal_session::capability("Se");
    std::fputs(reset.empty() ? "\x1b[0 q" : reset.c_str(), out_);
  }
  endwin();
  std::fflush(out_);
  delscreen(screen_);
  screen_ = nullptr;
  terminal_session::end();
  // Once screen_ is null, write_console prints directly, so the held text finally appears;
  // exchange empties the buffer first.
  write_console(std::exchange(console_held_, {}));
}

void TerminalFrontend::write_console(std::string_view text) {
  if (screen_) {
    console_held_ += text;
    return;
  }
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

void TerminalFrontend::handle_signals() {
  if (const int signal = terminal_session::take_stop_signal()) {
    stopped_ = true;
    // stopped_ makes shutdown skip its final flush.
    throw pc::MachineStopped(signal);
  }
  if (terminal_session::take_resize()) handle_resize();
}

void TerminalFrontend::handle_resize() {
  ++resizes_;
  winsize size{};
  // The new size comes from the kernel, and a size of zero is ignored.
  if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_row && size.ws_col)
    resize_term(size.ws_row, size.ws_col);
  clear();
  forget_shown();
  too_small_shown_ = false;
}

// The terminal shows something else now: everything is drawn again.
void TerminalFrontend::forget_shown() {
  shown_.forget();
  // -2 differs from every shape, so the next flush sends the cursor shape again.
  shown_cursor_ = -2;
  shown_status_.clear();
}

// The whole 80 × 25 screen must fit.
bool TerminalFrontend::size_ok() const { return COLS >= SCREEN_COLUMNS && LINES >= SCREEN_ROWS; }

void TerminalFrontend::on_activity() {
  if (!screen_) start();
  handle_signals();
  const auto now = std::chrono::steady_clock::now();
  if (now - last_frame_ >= FRAME_INTERVAL) flush();
}

void TerminalFrontend::flush() {
  if (!screen_) return;
  // Resize is checked here too, because flush can also be called directly.
  if (terminal_session::take_resize()) handle_resize();
  last_frame_ = std::chrono::steady_clock::now();
  if (!size_ok()) {
    draw_too_small();
    return;
  }
  if (too_small_shown_) {
    clear();
    too_small_shown_ = false;
  }
  const pc::VideoAdapter& video = machine_->video;
  const uint8_t* page = video.displayed_page();
  // update returns the indexes of changed cells. Each cell takes two bytes, the character and then
  // its attribute.
  for (const int i : shown_.update(page)) {
    set_cell(i, page[i * 2], cell_style(page[i * 2 + 1], video.monochrome(), colors_));
  }
  // The status line is drawn only when the terminal has a 26th row.
  if (LINES > STATUS_ROW) draw_status_line();

  const auto position = video.cursor(video.active_page());
  const uint8_t start_line = video.cursor_start(), end_line = video.cursor_end();
  // With 20h set in the start line, the cursor counts as hidden.
  const bool visible =
      !(start_line & 0x20) && position.row < SCREEN_ROWS && position.column < SCREEN_COLUMNS;
  const int shape = visible ? ((start_line & 0x1F) + 1 < end_line ? 1 : 0) : -1;
  curs_set(visible ? 1 : 0);
  if (visible) move(position.row, position.column);
  refresh();
  // The shape is sent only when it changed.
  if (shape >= 0 && shape != shown_cursor_) set_cursor_shape(shape == 1);
  shown_cursor_ = shape;
}

void TerminalFrontend::speaker(unsigned frequency_hz) {
  if (!screen_) start();
  // Any non-zero frequency rings the terminal bell; the pitch itself is not used.
  if (frequency_hz != 0) beep();
}

}  // namespace frontend
