// The terminal frontend's drawing: the cells of the screen in the
// terminal's colours and characters, the cursor's shape, the status row, and
// the request to enlarge a window that is too small.
#include <algorithm>

#include "frontend/narrow_glyph.h"
#include "frontend/status_line.h"
#include "frontend/terminal.h"
#include "pc/cp437.h"
#include "pc/machine.h"

// Last, and without the macros that would clash with ordinary names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
#undef columns
#undef lines

namespace frontend {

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

void TerminalFrontend::show_notice(const std::string& text, uint8_t drive) {
  notice_ = text;
  notice_drive_ = drive;
}

void TerminalFrontend::draw_status_line() {
  const pc::DisketteSystem& disks = machine_->diskettes;
  const StatusHint hint{machine_->options().drive_speed, f12_note_};
  const auto width = size_t(std::min(COLS, SCREEN_COLUMNS));
  const DriveDescriptions drives{disks.describe(0, true), disks.describe(1, true),
                                 disks.describe(0), disks.describe(1)};
  const std::wstring status =
      notice_.empty() ? status_line(drives, hint, width)
                      : status_line_with_notice(notice_, notice_drive_, drives, hint, width);
  if (status == shown_status_) return;
  shown_status_ = status;
  draw_inverse_row(STATUS_ROW, status);
}

// A line of the status row's kind: inverse video, blank to the screen's width.
void TerminalFrontend::draw_inverse_row(int row, std::wstring line) {
  if (!utf8_)
    for (wchar_t& c : line)
      if (c > L'~') c = c == L'\u2026' ? L'~' : L'?';
  const size_t width = size_t(std::min(COLS, SCREEN_COLUMNS)), used = columns(line);
  if (used < width) line.append(width - used, L' ');
  attrset(A_REVERSE);
  mvaddnwstr(row, 0, line.c_str(), int(line.size()));
  attrset(A_NORMAL);
}

}  // namespace frontend
