/*
 * Keeps the process-wide terminal state that signal handlers touch: flags for stop and resize
 * signals, the termios settings saved by begin(), and a fixed buffer of reset strings that the
 * crash handler writes. begin() installs all the handlers and saves the settings.
 * arm_emergency_reset() needs the terminal set up by curses so that its capability lookups work.
 * end() restores the default handlers and stops the crash write. The take_ functions read and
 * clear their flag, so each signal is reported once.
 */
#include "frontend/terminal_session.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace frontend::terminal_session {

namespace {

// State shared with the handlers.
volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t resized = 0;
termios saved_termios;
int termios_fd = -1;  // the terminal whose settings were saved; −1 when none were
int emergency_fd = -1;
// The array is filled ahead of time, so the crash handler only copies out bytes; a reset string
// longer than 256 bytes is cut short.
char emergency_reset[256];
size_t emergency_reset_length = 0;

void on_stop_signal(int signal) { stop_signal = signal; }
void on_resize_signal(int) { resized = 1; }

// A crash: put the terminal back as well as a signal handler can, then die
// of the same signal.
void on_fatal_signal(int signal) {
  // The saved settings come back first, then the reset strings are written, so the shell gets echo
  // and the normal screen back.
  if (termios_fd >= 0) tcsetattr(termios_fd, TCSANOW, &saved_termios);
  if (emergency_fd >= 0 && emergency_reset_length)
    (void)!write(emergency_fd, emergency_reset, emergency_reset_length);
  // Restoring the default action before raising lets the process end by the same signal, with that
  // signal's usual termination.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

constexpr int STOP_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// After a stop (SIGCONT), the terminal may show anything.
constexpr int RESIZE_SIGNALS[] = {SIGWINCH, SIGCONT};

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting poll() wakes up
  sigaction(signal, &action, nullptr);
}

}  // namespace

void catch_stop_signals() {
  for (int s : STOP_SIGNALS) install(s, on_stop_signal);
}

void begin(int in_fd) {
  catch_stop_signals();
  for (int s : RESIZE_SIGNALS) install(s, on_resize_signal);
  for (int s : FATAL_SIGNALS) install(s, on_fatal_signal);
  // This is -1 when tcgetattr fails, and then the crash handler leaves the terminal's settings
  // alone.
  termios_fd = tcgetattr(in_fd, &saved_termios) == 0 ? in_fd : -1;
}

void arm_emergency_reset(int out_fd) {
  const std::string reset = capability("sgr0") + capability("cnorm") + capability("rmcup");
  emergency_reset_length = std::min(reset.size(), sizeof emergency_reset);
  std::memcpy(emergency_reset, reset.data(), emergency_reset_length);
  emergency_fd = out_fd;
}

void end() {
  emergency_fd = -1;
  for (int s : STOP_SIGNALS) std::signal(s, SIG_DFL);
  for (int s : FATAL_SIGNALS) std::signal(s, SIG_DFL);
  for (int s : RESIZE_SIGNALS) std::signal(s, SIG_DFL);
}

int take_stop_signal() {
  const int signal = stop_signal;
  stop_signal = 0;
  return signal;
}

bool take_resize() {
  const bool was = resized;
  resized = 0;
  return was;
}

std::string capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  // tigetstr gives null for a name that has no string and (char*)-1 for a name that is not a
  // string capability; both become empty.
  if (!s || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

std::string unusable_reason(int in_fd, int out_fd) {
  if (!isatty(in_fd) || !isatty(out_fd)) return "the screen needs a terminal: run vantrel in one";
  const char* name = std::getenv("TERM");
  if (!name || !*name) return "TERM is not set: set it to your terminal's type (such as xterm)";
  int found = 0;
  if (setupterm(name, out_fd, &found) != OK)
    return std::string("the terminal type '") + name + "' is unknown here (see TERM)";
  const bool can_address = !capability("cup").empty() && !capability("clear").empty();
  // The terminal description loaded only for these checks is freed before returning, whatever the
  // result.
  del_curterm(cur_term);
  if (!can_address)
    return std::string("the terminal type '") + name +
           "' cannot place text on the screen (see TERM)";
  return {};
}

namespace {
bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }
}  // namespace

bool use_screen_locale() {
  std::setlocale(LC_CTYPE, "");
  if (locale_is_utf8()) return true;
  // ANSI_X3.4-1968 is the codeset name glibc gives the plain C locale. Only then is C.UTF-8 tried,
  // and if the system lacks it, the user's locale is set back.
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") != 0) return false;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") && locale_is_utf8()) return true;
  std::setlocale(LC_CTYPE, "");
  return false;
}

}  // namespace frontend::terminal_session
