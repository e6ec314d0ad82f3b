// The process-wide side of a terminal session: the signals that end the
// program or resize its terminal, the terminal's settings saved at the start,
// and what a crash writes to give the terminal back before the program dies.
// There is one terminal per process, so this state is global.
#pragma once

#include <string>

namespace frontend::terminal_session {

// Catches the stop signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT) only, for a
// run without the screen; take_stop_signal() tells of them.
void catch_stop_signals();
// Catches the stop signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT), SIGWINCH and
// SIGCONT, and the crash signals; saves the settings of the terminal `in_fd`.
void begin(int in_fd);
// What a crash sends to `out_fd`: the terminfo strings that reset the
// attributes, show the cursor and leave the alternate screen. Needs the
// terminal set up by curses.
void arm_emergency_reset(int out_fd);
// Gives the signals back to their defaults; a crash no longer writes.
void end();

// The stop signal caught since the last call, or 0.
int take_stop_signal();
// Whether the terminal was resized (or the program continued after a stop,
// when it may show anything) since the last call.
bool take_resize();

// A terminfo string of the current terminal, empty where it has none.
std::string capability(const char* name);

// Why the program cannot show its screen on the terminal `out_fd` with
// keys from `in_fd` (no terminal, TERM unset or unknown, no cursor
// addressing); empty when it can.
std::string unusable_reason(int in_fd, int out_fd);

// Sets the locale for the characters on screen: the user's, or C.UTF-8
// where the user's is plain ASCII (no LANG, LC_ALL or LC_CTYPE: a fresh
// container, a root login) and the system has it. Whether the result
// encodes UTF-8.
bool use_screen_locale();

}  // namespace frontend::terminal_session
