#include "frontend/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "frontend/cp437.h"
#include "pc/machine.h"

// Last, and without the macros that would clash with ordinary names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
#undef columns
#undef lines

namespace frontend {

namespace {

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int STATUS_ROW = 25;
constexpr auto FRAME_INTERVAL = std::chrono::microseconds(16'667);  // 60 frames a second
constexpr int ESCAPE_DELAY_MS = 40;
constexpr int IDLE_WAKE_MS = 500;  // how often a key wait looks at signals and the status line
constexpr const wchar_t* STATUS_HINT = L"F12 diskettes ";
constexpr uint16_t CTRL_U = 0x15;  // clears the prompt's line, as in a shell
constexpr uint16_t REDRAW = 0;     // no key: the prompt is drawn again

// The CGA's sixteen colours in the xterm 256-colour palette, and the ANSI
// order of the eight basic colours (CGA counts blue as bit 0, ANSI red).
constexpr short CGA_256[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                               240, 63, 83, 87, 203, 207, 227, 231};
short ansi_of(int cga) { return short(((cga & 1) << 2) | (cga & 2) | ((cga & 4) >> 2) | (cga & 8)); }

// Signal state shared with the handlers.
volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t resized = 0;
termios saved_termios;
bool termios_saved = false;
int emergency_fd = -1;
char emergency_reset[256];
size_t emergency_reset_length = 0;

void on_stop_signal(int signal) { stop_signal = signal; }
void on_resize_signal(int) { resized = 1; }

// A crash: put the terminal back as well as a signal handler can, then die
// of the same signal.
void on_fatal_signal(int signal) {
  if (termios_saved) tcsetattr(0, TCSANOW, &saved_termios);
  if (emergency_fd >= 0 && emergency_reset_length)
    (void)!write(emergency_fd, emergency_reset, emergency_reset_length);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

constexpr int STOP_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting poll() wakes up
  sigaction(signal, &action, nullptr);
}

// UTF-8 text (file names, messages) as the terminal's wide characters;
// text that is not UTF-8 is shown byte by byte.
std::wstring widen(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  const size_t n = std::mbstowcs(wide.data(), text.c_str(), wide.size());
  if (n == size_t(-1)) return std::wstring(text.begin(), text.end());
  wide.resize(n);
  return wide;
}

// At most `width` characters of `text`, losing its beginning: the end of a
// file name and what follows it say more.
std::wstring keep_end(const std::wstring& text, size_t width) {
  if (text.size() <= width) return text;
  if (width == 0) return {};
  return L'\u2026' + text.substr(text.size() - (width - 1));
}

// At most `width` characters of `text`, losing its end: what a message
// says first matters most.
std::wstring keep_start(const std::wstring& text, size_t width) {
  if (text.size() <= width) return text;
  if (width == 0) return {};
  return text.substr(0, width - 1) + L'\u2026';
}

void append_capability(std::string& out, const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s && s != reinterpret_cast<char*>(-1)) out += s;
}

}  // namespace

TerminalFrontend::TerminalFrontend(std::FILE* out, std::FILE* in) : out_(out), in_(in) {}

TerminalFrontend::~TerminalFrontend() { shutdown(); }

void TerminalFrontend::start() {
  if (!isatty(fileno(in_)) || !isatty(fileno(out_)))
    throw std::runtime_error("the screen needs a terminal: run vantrel in one");
  std::setlocale(LC_CTYPE, "");
  for (int s : STOP_SIGNALS) install(s, on_stop_signal);
  install(SIGWINCH, on_resize_signal);
  install(SIGCONT, on_resize_signal);  // after a stop, the terminal may show anything
  for (int s : FATAL_SIGNALS) install(s, on_fatal_signal);
  termios_saved = tcgetattr(fileno(in_), &saved_termios) == 0;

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
  static const std::pair<const char*, uint16_t> TERMINFO_KEYS[] = {
      {"kf1", key::F1},     {"kf2", key::F2},     {"kf3", key::F3},    {"kf4", key::F4},
      {"kf5", key::F5},     {"kf6", key::F6},     {"kf7", key::F7},    {"kf8", key::F8},
      {"kf9", key::F9},     {"kf10", key::F10},   {"kf11", key::F11},  {"kf12", key::F12},
      {"khome", key::HOME}, {"kend", key::END},   {"kich1", key::INS}, {"kdch1", key::DEL},
      {"kpp", key::PGUP},   {"knp", key::PGDN},   {"kcuu1", key::UP},  {"kcud1", key::DOWN},
      {"kcuf1", key::RIGHT}, {"kcub1", key::LEFT}};
  for (const auto& [name, code] : TERMINFO_KEYS) {
    std::string sequence;
    append_capability(sequence, name);
    decoder_.add_sequence(sequence, code);
  }
  // How to change the cursor's shape, where the terminal can.
  append_capability(cursor_shape_capability_, "Ss");
  std::string reset;
  append_capability(reset, "sgr0");
  append_capability(reset, "cnorm");
  append_capability(reset, "rmcup");
  emergency_reset_length = std::min(reset.size(), sizeof emergency_reset);
  std::memcpy(emergency_reset, reset.data(), emergency_reset_length);
  emergency_fd = fileno(out_);

  shown_.assign(SCREEN_COLUMNS * SCREEN_ROWS, Cell{});
  shown_cursor_ = -2;
  shown_status_.clear();
  clear();
}

void TerminalFrontend::shutdown() {
  if (!screen_) return;
  if (!stopped_ && size_ok()) flush();
  if (shown_cursor_ >= 0 && !cursor_shape_capability_.empty()) {
    std::string reset;
    append_capability(reset, "Se");
    std::fputs(reset.empty() ? "\x1b[0 q" : reset.c_str(), out_);
  }
  endwin();
  std::fflush(out_);
  delscreen(screen_);
  screen_ = nullptr;
  emergency_fd = -1;
  for (int s : STOP_SIGNALS) std::signal(s, SIG_DFL);
  for (int s : FATAL_SIGNALS) std::signal(s, SIG_DFL);
  std::signal(SIGWINCH, SIG_DFL);
  std::signal(SIGCONT, SIG_DFL);
}

void TerminalFrontend::handle_signals() {
  if (stop_signal) {
    const int signal = stop_signal;
    stop_signal = 0;
    stopped_ = true;
    throw pc::MachineStopped(signal);
  }
  if (resized) handle_resize();
}

void TerminalFrontend::handle_resize() {
  resized = 0;
  ++resizes_;
  winsize size{};
  if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_row && size.ws_col)
    resize_term(size.ws_row, size.ws_col);
  clear();
  shown_.assign(shown_.size(), Cell{});
  shown_cursor_ = -2;
  shown_status_.clear();
  too_small_shown_ = false;
}

bool TerminalFrontend::size_ok() const { return COLS >= SCREEN_COLUMNS && LINES >= SCREEN_ROWS; }

void TerminalFrontend::on_activity() {
  if (!screen_) start();
  handle_signals();
  const auto now = std::chrono::steady_clock::now();
  if (now - last_frame_ >= FRAME_INTERVAL) flush();
}

short TerminalFrontend::pair_for(uint8_t attribute) {
  int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  if (colors_ < 16) fg &= 7;  // brightness comes from A_BOLD
  const auto key = uint8_t(fg | bg << 4);
  if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  const auto pair = short(pairs_.size() + 1);
  if (pair >= COLOR_PAIRS) return 0;
  if (colors_ >= 256)
    init_pair(pair, CGA_256[fg], CGA_256[bg]);
  else
    init_pair(pair, ansi_of(fg), ansi_of(bg));
  pairs_[key] = pair;
  return pair;
}

unsigned TerminalFrontend::text_attributes(uint8_t attribute) const {
  unsigned a = A_NORMAL;
  if (attribute & 0x80) a |= A_BLINK;
  if (machine_->video.monochrome()) {
    // What a monochrome display makes of an attribute.
    if ((attribute & 0x77) == 0x70) return a | A_REVERSE;
    if ((attribute & 0x07) == 0x01) a |= A_UNDERLINE;
    if (attribute & 0x08) a |= A_BOLD;
    return a;
  }
  if (colors_ < 16 && (attribute & 0x08)) a |= A_BOLD;
  if (colors_ == 0 && (attribute & 0x70)) a |= A_REVERSE;
  return a;
}

void TerminalFrontend::draw_too_small() {
  if (too_small_shown_) return;
  erase();
  const char* lines[] = {"Vantrel needs a terminal of at least 80 columns by 25 rows",
                         "(26 rows show the status line).", "Please enlarge this window."};
  for (int i = 0; i < 3; ++i) mvaddnstr(i, 0, lines[i], COLS);
  refresh();
  too_small_shown_ = true;
  shown_.assign(shown_.size(), Cell{});
  shown_cursor_ = -2;
  shown_status_.clear();
}

void TerminalFrontend::flush() {
  if (!screen_) return;
  if (resized) handle_resize();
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
  const bool mono = video.monochrome();
  for (int i = 0; i < SCREEN_COLUMNS * SCREEN_ROWS; ++i) {
    const Cell cell{page[i * 2], page[i * 2 + 1], true};
    if (shown_[size_t(i)] == cell) continue;
    shown_[size_t(i)] = cell;
    const bool invisible = mono && (cell.attribute & 0x77) == 0;
    wchar_t glyph[2] = {invisible ? L' ' : wchar_t(cp437_to_unicode(cell.character)), 0};
    cchar_t c;
    setcchar(&c, glyph, text_attributes(cell.attribute), mono ? 0 : pair_for(cell.attribute),
             nullptr);
    mvadd_wch(i / SCREEN_COLUMNS, i % SCREEN_COLUMNS, &c);
  }
  if (LINES > STATUS_ROW) draw_status_line();

  const auto position = video.cursor(video.active_page());
  const uint8_t start_line = video.cursor_start(), end_line = video.cursor_end();
  const bool visible = !(start_line & 0x20) && position.row < SCREEN_ROWS &&
                       position.column < SCREEN_COLUMNS;
  const int shape = visible ? ((start_line & 0x1F) + 1 < end_line ? 1 : 0) : -1;
  curs_set(visible ? 1 : 0);
  if (visible) move(position.row, position.column);
  refresh();
  if (shape >= 0 && shape != shown_cursor_) set_cursor_shape(shape == 1);
  shown_cursor_ = shape;
}

void TerminalFrontend::set_cursor_shape(bool block) {
  // A PC's cursor blinks: DECSCUSR 1 is a blinking block, 3 a blinking underline.
  if (cursor_shape_capability_.empty()) return;
  std::fputs(tiparm(cursor_shape_capability_.c_str(), block ? 1 : 3), out_);
  std::fflush(out_);
}

void TerminalFrontend::draw_status_line() {
  const size_t width = size_t(std::min(COLS, SCREEN_COLUMNS));
  const std::wstring hint = STATUS_HINT;
  const std::wstring a_label = L" A: ", b_label = L"   B: ";
  const std::wstring a = widen(machine_->diskettes.describe(0));
  const std::wstring b = widen(machine_->diskettes.describe(1));
  // Room for both descriptions; when they do not fit, neither gets less
  // than half of it.
  const size_t room = width - hint.size() - a_label.size() - b_label.size() - 1;
  const size_t a_width = std::min(a.size(), std::max(room / 2, room - std::min(room, b.size())));
  std::wstring status = a_label + keep_end(a, a_width) + b_label + keep_end(b, room - a_width);
  status.resize(width - hint.size(), L' ');
  status += hint;
  if (status == shown_status_) return;
  shown_status_ = status;
  draw_inverse_row(STATUS_ROW, status);
}

// The prompt of F12. It asks for the drive, then for the image file (as
// -a and -b take it); an empty line ejects. A refused image is explained on
// the same line until the next key, and the file name can then be mended.
void TerminalFrontend::run_media_prompt() {
  if (!size_ok()) return;
  const int row = LINES > STATUS_ROW ? STATUS_ROW : SCREEN_ROWS - 1;
  int drive = -1;
  std::string name;  // code page 437, as typed
  std::string refusal;
  for (;;) {
    if (drive < 0)
      draw_prompt(row, " Change the diskette in drive A or B?  (Esc: neither) ", "");
    else if (!refusal.empty())
      draw_message(row, " " + refusal, "  (a key goes on) ");
    else
      draw_prompt(row, std::string(" ") + char('A' + drive) +
                           ": image file (empty: eject, Esc: cancel)> ", name);
    const uint16_t k = prompt_key();
    if (k == REDRAW) continue;
    if (k == key::ESCAPE || k == key::F12) break;
    if (!refusal.empty()) {
      refusal.clear();
    } else if (drive < 0) {
      if (k == 'a' || k == 'A') drive = 0;
      if (k == 'b' || k == 'B') drive = 1;
    } else if (k == key::ENTER) {
      if (name.empty()) {
        machine_->diskettes.eject(uint8_t(drive));
        break;
      }
      if (machine_->diskettes.insert(uint8_t(drive), cp437_to_utf8(name), refusal)) break;
    } else if (k == key::BACKSPACE) {
      if (!name.empty()) name.pop_back();
    } else if (k == CTRL_U) {
      name.clear();
    } else if (k >= ' ' && k < 0x100 && k != 0x7F) {
      name += char(k);
    }
  }
  // Give back the row the prompt covered.
  if (row < SCREEN_ROWS)
    for (int column = 0; column < SCREEN_COLUMNS; ++column)
      shown_[size_t(row * SCREEN_COLUMNS + column)].valid = false;
  shown_status_.clear();
  flush();
}

// The next key typed into the prompt; REDRAW after a resize, Esc when the
// terminal has become too small for it.
uint16_t TerminalFrontend::prompt_key() {
  while (prompt_keys_.empty()) {
    const unsigned resizes = resizes_;
    const std::vector<uint16_t> keys = read_keys(IDLE_WAKE_MS);
    prompt_keys_.insert(prompt_keys_.end(), keys.begin(), keys.end());
    handle_signals();
    if (!size_ok()) return key::ESCAPE;
    if (resizes_ != resizes) {
      flush();
      return REDRAW;
    }
  }
  const uint16_t k = prompt_keys_.front();
  prompt_keys_.pop_front();
  return k;
}

// A line of the status row's kind: inverse video, blank to the screen's width.
void TerminalFrontend::draw_inverse_row(int row, std::wstring line) {
  line.resize(size_t(std::min(COLS, SCREEN_COLUMNS)), L' ');
  attrset(A_REVERSE);
  mvaddnwstr(row, 0, line.c_str(), int(line.size()));
  attrset(A_NORMAL);
}

void TerminalFrontend::draw_message(int row, const std::string& message,
                                    const std::string& hint) {
  const size_t width = size_t(std::min(COLS, SCREEN_COLUMNS));
  const std::wstring end = widen(hint);
  draw_inverse_row(row, keep_start(widen(message), width - end.size()) + end);
  curs_set(0);
  refresh();
}

void TerminalFrontend::draw_prompt(int row, const std::string& label, const std::string& field) {
  const size_t width = size_t(std::min(COLS, SCREEN_COLUMNS));
  std::wstring line = keep_end(widen(label), width - 1);
  std::wstring typed;
  for (char c : field) typed += wchar_t(cp437_to_unicode(uint8_t(c)));
  line += keep_end(typed, width - 1 - line.size());
  const int cursor = int(line.size());
  draw_inverse_row(row, line);
  curs_set(1);
  move(row, cursor);
  refresh();
}

std::vector<uint16_t> TerminalFrontend::read_keys(int timeout_ms) {
  std::vector<uint16_t> keys;
  pollfd p{fileno(in_), POLLIN, 0};
  const int ready = poll(&p, 1, timeout_ms);
  if (ready < 0) {
    handle_signals();
    return keys;
  }
  if (ready == 0 || !(p.revents & (POLLIN | POLLHUP))) return keys;
  uint8_t bytes[256];
  const ssize_t n = read(fileno(in_), bytes, sizeof bytes);
  if (n <= 0) {  // the terminal is gone
    stopped_ = true;
    throw pc::MachineStopped(SIGHUP);
  }
  for (ssize_t i = 0; i < n; ++i) decoder_.feed(bytes[i], keys);
  if (decoder_.pending()) {
    pollfd more{fileno(in_), POLLIN, 0};
    if (poll(&more, 1, ESCAPE_DELAY_MS) <= 0) decoder_.timeout(keys);
  }
  return keys;
}

void TerminalFrontend::read_input(int timeout_ms) {
  const std::vector<uint16_t> keys = read_keys(timeout_ms);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != key::F12) {
      typed_.push_back(keys[i]);
      continue;
    }
    // What was typed after F12 belongs to the prompt; what is left once it
    // closes, to the program.
    prompt_keys_.assign(keys.begin() + long(i) + 1, keys.end());
    run_media_prompt();
    typed_.insert(typed_.end(), prompt_keys_.begin(), prompt_keys_.end());
    prompt_keys_.clear();
    return;
  }
}

void TerminalFrontend::deliver_keys() {
  if (!size_ok()) return;  // nobody can see what the keys would do
  while (!typed_.empty()) {
    machine_->keyboard.push_back(typed_.front());
    typed_.pop_front();
  }
}

void TerminalFrontend::wait_for_key() {
  if (!screen_) start();
  handle_signals();
  flush();
  for (;;) {
    deliver_keys();
    if (!machine_->keyboard.empty()) return;
    read_input(IDLE_WAKE_MS);
    handle_signals();
    flush();
  }
}

void TerminalFrontend::poll_keys() {
  if (!screen_) start();
  handle_signals();
  read_input(0);
  deliver_keys();
}

void TerminalFrontend::speaker(unsigned frequency_hz) {
  if (!screen_) start();
  if (frequency_hz != 0) beep();
}

}  // namespace frontend
