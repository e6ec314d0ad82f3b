#include "frontend/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "frontend/narrow_glyph.h"
#include "frontend/status_line.h"
#include "frontend/terminal_session.h"
#include "pc/cp437.h"
#include "pc/machine.h"

// Last, and without the macros that would clash with ordinary names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
#undef columns
#undef lines

namespace frontend {

namespace {

constexpr auto FRAME_INTERVAL = std::chrono::microseconds(16'667);  // 60 frames a second

bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The user's locale for the characters on screen, or C.UTF-8 where the
// user's is plain ASCII (no LANG, LC_ALL or LC_CTYPE: a fresh container, a
// root login) and the system has it. Whether the result encodes UTF-8.
bool use_screen_locale() {
  std::setlocale(LC_CTYPE, "");
  if (locale_is_utf8()) return true;
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") != 0) return false;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") && locale_is_utf8()) return true;
  std::setlocale(LC_CTYPE, "");
  return false;
}

}  // namespace

TerminalFrontend::TerminalFrontend(std::FILE* out, std::FILE* in)
    : out_(out), in_(in), input_(fileno(in)) {}

TerminalFrontend::~TerminalFrontend() { shutdown(); }

std::string TerminalFrontend::unusable_reason() const {
  if (!isatty(fileno(in_)) || !isatty(fileno(out_)))
    return "the screen needs a terminal: run vantrel in one";
  const char* name = std::getenv("TERM");
  if (!name || !*name) return "TERM is not set: set it to your terminal's type (such as xterm)";
  int found = 0;
  if (setupterm(name, fileno(out_), &found) != OK)
    return std::string("the terminal type '") + name + "' is unknown here (see TERM)";
  const bool can_address = !terminal_session::capability("cup").empty() &&
                           !terminal_session::capability("clear").empty();
  del_curterm(cur_term);
  if (!can_address)
    return std::string("the terminal type '") + name +
           "' cannot place text on the screen (see TERM)";
  return {};
}

void TerminalFrontend::start() {
  if (const std::string reason = unusable_reason(); !reason.empty())
    throw std::runtime_error(reason);
  utf8_ = use_screen_locale();
  terminal_session::begin(fileno(in_));

  screen_ = newterm(nullptr, out_, in_);
  if (!screen_) throw std::runtime_error("cannot use this terminal (is TERM set?)");
  set_term(screen_);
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
  acs_ = !terminal_session::capability("smacs").empty() &&
         !terminal_session::capability("acsc").empty();
  input_.learn_terminfo_keys();
  // How to change the cursor's shape, where the terminal can.
  cursor_shape_capability_ = terminal_session::capability("Ss");
  terminal_session::arm_emergency_reset(fileno(out_));
  forget_shown();
  clear();
}

void TerminalFrontend::shutdown() {
  if (!screen_) return;
  if (!stopped_ && size_ok()) flush();
  if (shown_cursor_ >= 0 && !cursor_shape_capability_.empty()) {
    const std::string reset = terminal_session::capability("Se");
    std::fputs(reset.empty() ? "\x1b[0 q" : reset.c_str(), out_);
  }
  endwin();
  std::fflush(out_);
  delscreen(screen_);
  screen_ = nullptr;
  terminal_session::end();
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
    throw pc::MachineStopped(signal);
  }
  if (terminal_session::take_resize()) handle_resize();
}

void TerminalFrontend::handle_resize() {
  ++resizes_;
  winsize size{};
  if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_row && size.ws_col)
    resize_term(size.ws_row, size.ws_col);
  clear();
  forget_shown();
  too_small_shown_ = false;
}

// The terminal shows something else now: everything is drawn again.
void TerminalFrontend::forget_shown() {
  shown_.forget();
  shown_cursor_ = -2;
  shown_status_.clear();
}

bool TerminalFrontend::size_ok() const { return COLS >= SCREEN_COLUMNS && LINES >= SCREEN_ROWS; }

void TerminalFrontend::on_activity() {
  if (!screen_) start();
  handle_signals();
  const auto now = std::chrono::steady_clock::now();
  if (now - last_frame_ >= FRAME_INTERVAL) flush();
}

short TerminalFrontend::pair_for(const CellStyle& style) {
  const std::pair<short, short> colours{style.foreground, style.background};
  if (auto it = pairs_.find(colours); it != pairs_.end()) return it->second;
  const auto pair = short(pairs_.size() + 1);
  if (pair >= COLOR_PAIRS) return 0;
  init_pair(pair, colours.first, colours.second);
  pairs_[colours] = pair;
  return pair;
}

void TerminalFrontend::draw_too_small() {
  if (too_small_shown_) return;
  erase();
  const char* lines[] = {"Vantrel needs a terminal of at least 80 columns by 25 rows",
                         "(26 rows show the status line).", "Please enlarge this window."};
  for (int i = 0; i < 3; ++i) mvaddnstr(i, 0, lines[i], COLS);
  refresh();
  too_small_shown_ = true;
  forget_shown();
}

void TerminalFrontend::flush() {
  if (!screen_) return;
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
  for (const int i : shown_.update(page)) {
    set_cell(i, page[i * 2], cell_style(page[i * 2 + 1], video.monochrome(), colors_));
  }
  if (LINES > STATUS_ROW) draw_status_line();

  const auto position = video.cursor(video.active_page());
  const uint8_t start_line = video.cursor_start(), end_line = video.cursor_end();
  const bool visible =
      !(start_line & 0x20) && position.row < SCREEN_ROWS && position.column < SCREEN_COLUMNS;
  const int shape = visible ? ((start_line & 0x1F) + 1 < end_line ? 1 : 0) : -1;
  curs_set(visible ? 1 : 0);
  if (visible) move(position.row, position.column);
  refresh();
  if (shape >= 0 && shape != shown_cursor_) set_cursor_shape(shape == 1);
  shown_cursor_ = shape;
}

// Cell `index` of the screen: its glyph in UTF-8, or else from the
// terminal's line-drawing set or as a plain ASCII stand-in.
void TerminalFrontend::set_cell(int index, uint8_t character, const CellStyle& style) {
  attr_t attributes = (style.bold ? A_BOLD : 0) | (style.blink ? A_BLINK : 0) |
                      (style.reverse ? A_REVERSE : 0) | (style.underline ? A_UNDERLINE : 0);
  if (style.invisible) character = ' ';
  wchar_t glyph[2] = {};
  if (utf8_) {
    glyph[0] = wchar_t(cp437::GLYPHS[character]);
  } else if (const NarrowGlyph narrow = narrow_glyph(character); acs_ && narrow.acs) {
    const chtype line_drawing = NCURSES_ACS(narrow.acs);
    glyph[0] = wchar_t(line_drawing & A_CHARTEXT);
    attributes |= line_drawing & A_ATTRIBUTES;
  } else {
    glyph[0] = wchar_t(narrow.ascii);
  }
  cchar_t c;
  setcchar(&c, glyph, attributes, style.coloured ? pair_for(style) : 0, nullptr);
  mvadd_wch(index / SCREEN_COLUMNS, index % SCREEN_COLUMNS, &c);
}

void TerminalFrontend::set_cursor_shape(bool block) {
  // A PC's cursor blinks: DECSCUSR 1 is a blinking block, 3 a blinking underline.
  if (cursor_shape_capability_.empty()) return;
  std::fputs(tiparm(cursor_shape_capability_.c_str(), block ? 1 : 3), out_);
  std::fflush(out_);
}

void TerminalFrontend::draw_status_line() {
  const std::wstring status =
      status_line(machine_->diskettes.describe(0), machine_->diskettes.describe(1),
                  status_hint(machine_->options().drive_speed, f12_refused_),
                  size_t(std::min(COLS, SCREEN_COLUMNS)));
  if (status == shown_status_) return;
  shown_status_ = status;
  draw_inverse_row(STATUS_ROW, status);
}

// A line of the status row's kind: inverse video, blank to the screen's width.
void TerminalFrontend::draw_inverse_row(int row, std::wstring line) {
  line.resize(size_t(std::min(COLS, SCREEN_COLUMNS)), L' ');
  if (!utf8_)
    for (wchar_t& c : line)
      if (c > L'~') c = c == L'\u2026' ? L'~' : L'?';
  attrset(A_REVERSE);
  mvaddnwstr(row, 0, line.c_str(), int(line.size()));
  attrset(A_NORMAL);
}

void TerminalFrontend::speaker(unsigned frequency_hz) {
  if (!screen_) start();
  if (frequency_hz != 0) beep();
}

}  // namespace frontend
