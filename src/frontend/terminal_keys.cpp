// The terminal frontend's keys: from the terminal to the program's keyboard,
// or, after F12, to the media prompt on the status row.
#include <algorithm>
#include <csignal>

#include "frontend/terminal.h"
#include "pc/machine.h"

// Last, and without the macros that would clash with ordinary names.
#define NCURSES_NOMACROS
#include <curses.h>

namespace frontend {

std::vector<Key> TerminalFrontend::read_keys(int timeout_ms) {
  std::vector<Key> keys;
  switch (input_.read(timeout_ms, keys)) {
    case TerminalInput::Result::Read: break;
    case TerminalInput::Result::Interrupted: handle_signals(); break;
    case TerminalInput::Result::Closed: stopped_ = true; throw pc::MachineStopped(SIGHUP);
  }
  if (!keys.empty()) notice_.clear();
  return keys;
}

void TerminalFrontend::type_key(const Key& typed) {
  f12_note_ = F12Note::None;  // it was there to be seen before this key
  // A character that code page 437 lacks has no key code: the program never sees it.
  if (typed.code) typed_.push_back(*typed.code);
}

void TerminalFrontend::read_input(int timeout_ms) {
  const auto to_program = [this](const Key& k) { type_key(k); };
  const std::vector<Key> keys = read_keys(timeout_ms);
  // Keys typed while the window is too small to show the program are lost:
  // nobody could see what they would do.
  handle_signals();
  if (!size_ok()) return;
  const auto f12 =
      std::find_if(keys.begin(), keys.end(), [](const Key& k) { return k.code == key::F12; });
  std::for_each(keys.begin(), f12, to_program);
  if (f12 == keys.end()) return;
  // What was typed after F12 belongs to the prompt; what is left once it
  // closes, to the program.
  prompt_keys_.assign(f12 + 1, keys.end());
  run_media_prompt();
  std::for_each(prompt_keys_.begin(), prompt_keys_.end(), to_program);
  prompt_keys_.clear();
}

void TerminalFrontend::deliver_keys() {
  if (!size_ok()) return;  // typed while it could be seen: kept until it can again
  while (!typed_.empty()) {
    machine_->keyboard.push(typed_.front());
    typed_.pop_front();
  }
}

// The drive's work cannot be interrupted: F12 would change a diskette
// under it, so it is refused; other keys go to the keyboard buffer.
void TerminalFrontend::on_drive_busy() {
  if (!screen_) start();
  handle_signals();
  for (const Key& k : read_keys(0)) {
    if (k.code == key::F12)
      f12_note_ = F12Note::DriveBusy;
    else
      type_key(k);
  }
  deliver_keys();
  flush();
}

void TerminalFrontend::wait_for_key() {
  if (!screen_) start();
  handle_signals();
  // The drive that refused F12 is done.
  if (f12_note_ == F12Note::DriveBusy) f12_note_ = F12Note::None;
  flush();
  for (;;) {
    deliver_keys();
    if (!machine_->keyboard.empty()) return;
    read_input(IDLE_WAKE_MS);
    handle_signals();
    machine_->clock.catch_up();
    machine_->run_timers();
    flush();
  }
}

void TerminalFrontend::poll_keys() {
  if (!screen_) start();
  handle_signals();
  read_input(0);
  deliver_keys();
}

void TerminalFrontend::run_media_prompt() {
  if (!size_ok()) return;
  const int row = LINES > STATUS_ROW ? STATUS_ROW : SCREEN_ROWS - 1;
  MediaPrompt prompt;
  f12_note_ = F12Note::None;
  int covered = 0;  // rows above the prompt's own row that it covers
  for (bool open = true; open;) {
    const MediaPrompt::Rows shown = prompt.rows(size_t(std::min(COLS, SCREEN_COLUMNS)));
    const int above = std::min(int(shown.lines.size()) - 1, row);
    if (above < covered) give_back_rows(row - covered, row - above);
    covered = above;
    for (int i = 0; i <= above; ++i)
      draw_inverse_row(row - above + i, shown.lines[shown.lines.size() - 1 - size_t(above - i)]);
    curs_set(shown.cursor >= 0 ? 1 : 0);
    if (shown.cursor >= 0) move(row, shown.cursor);
    refresh();
    const std::optional<Key> pressed = prompt_key();
    if (!pressed) continue;
    const MediaPrompt::Action action = prompt.press(*pressed);
    const auto drive = uint8_t(prompt.drive());
    switch (action) {
      case MediaPrompt::Action::None: break;
      case MediaPrompt::Action::Insert: {
        std::string refusal;
        open = !machine_->diskettes.insert(drive, prompt.file_name(), refusal);
        if (open) prompt.refuse(refusal);
        break;
      }
      case MediaPrompt::Action::Eject:
        machine_->diskettes.eject(drive);
        open = false;
        break;
      case MediaPrompt::Action::Close:
        // Shown until the next key, so that a key meant for the prompt is
        // not typed into the program unawares.
        f12_note_ = F12Note::Cancelled;
        open = false;
        break;
    }
  }
  give_back_rows(row - covered, row + 1);
}

// Rows [first, end) of the terminal show the program's screen and the status
// line again, after the prompt covered them.
void TerminalFrontend::give_back_rows(int first, int end) {
  for (int r = first; r < end; ++r)
    if (r < SCREEN_ROWS) shown_.forget_row(r);
  shown_status_.clear();
  flush();
}

// The next key typed into the prompt; none when the prompt is to be drawn
// again after a resize, Esc when the terminal has become too small for it.
std::optional<Key> TerminalFrontend::prompt_key() {
  while (prompt_keys_.empty()) {
    const unsigned resizes = resizes_;
    const std::vector<Key> keys = read_keys(IDLE_WAKE_MS);
    prompt_keys_.insert(prompt_keys_.end(), keys.begin(), keys.end());
    handle_signals();
    if (!size_ok()) return Key{key::ESCAPE};
    if (resizes_ != resizes) {
      flush();
      return std::nullopt;
    }
  }
  const Key pressed = prompt_keys_.front();
  prompt_keys_.pop_front();
  return pressed;
}

}  // namespace frontend
