// Expected screens for whole-row comparisons, and the screen read back the
// same way: rows as UTF-8 text, one character a cell; blank rows with framed
// windows drawn on them the way the toolkit draws them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontend/headless.h"
#include "support/key_script.h"

using Rows = std::vector<std::string>;

// ---- Text measured in cells ----

// The cells of a UTF-8 row, one character each.
inline std::vector<std::string> cells(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// `text` written over `row` from `column` on.
inline std::string overlay(const std::string& row, int column, const std::string& text) {
  std::vector<std::string> line = cells(row);
  const std::vector<std::string> piece = cells(text);
  for (size_t i = 0; i < piece.size(); ++i) line.at(size_t(column) + i) = piece[i];
  std::string out;
  for (const std::string& cell : line) out += cell;
  return out;
}

// `width` cells of `row` from `column` on.
inline std::string cells_at(const std::string& row, int column, int width) {
  const std::vector<std::string> line = cells(row);
  std::string out;
  for (int i = column; i < column + width; ++i) out += line.at(size_t(i));
  return out;
}

// `text` padded with blanks to `width` characters (ASCII text only).
inline std::string pad(const std::string& text, size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}
inline std::string repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// ---- Expected rows ----

const std::string BLANK_ROW(80, ' ');
inline Rows blank_screen() { return Rows(25, BLANK_ROW); }

// The rows of a double-framed window from column `left` to `right`, drawn
// over `under`: the top frame with `title` starting at `title_column`, an
// inside row with `text` padded with blanks, the bottom frame.
inline std::string top_frame(int left, int right, int title_column, const std::string& title,
                             const std::string& under = BLANK_ROW) {
  const std::string frame = "╔" + repeat("═", right - left - 1) + "╗";
  return overlay(overlay(under, left, frame), title_column, title);
}
inline std::string inside(int left, int right, const std::string& text,
                          const std::string& under = BLANK_ROW) {
  const size_t width = size_t(right - left - 1), used = cells(text).size();
  return overlay(under, left, "║" + text + std::string(width > used ? width - used : 0, ' ') + "║");
}
inline std::string bottom_frame(int left, int right, const std::string& under = BLANK_ROW) {
  return overlay(under, left, "╚" + repeat("═", right - left - 1) + "╝");
}

// A framed window's rows on blank rows: top frame, `lines` padded to its
// inside (as many as the window has inside rows), bottom frame.
inline Rows window_rows(int top, int left, int bottom, int right, int title_column,
                        const std::string& title, const Rows& lines) {
  EXPECT_LE(lines.size(), size_t(bottom - top - 1));
  Rows rows = {top_frame(left, right, title_column, title)};
  for (int r = top + 1; r < bottom; ++r) {
    const size_t i = size_t(r - top - 1);
    rows.push_back(inside(left, right, i < lines.size() ? lines[i] : ""));
  }
  rows.push_back(bottom_frame(left, right));
  return rows;
}

// A blank screen with `rows` from row `first` on.
inline Rows screen_with(int first, const Rows& rows) {
  Rows screen = blank_screen();
  for (size_t i = 0; i < rows.size(); ++i) screen.at(size_t(first) + i) = rows[i];
  return screen;
}

struct ExpectedWindow {
  int top, left, bottom, right;
  std::string title;  // with its ► and ◄; empty for none
  bool title_centred;
  Rows inside;  // from the first inside row on; the rest stay blank
};

// Draws `w` over `rows`: title centred (its first character at
// (left + right) / 2 − length / 2) or at left + 2.
inline void draw(Rows& rows, const ExpectedWindow& w) {
  const int length = int(cells(w.title).size());
  const int title_column = w.title_centred ? (w.left + w.right) / 2 - length / 2 : w.left + 2;
  rows.at(size_t(w.top)) =
      top_frame(w.left, w.right, title_column, w.title, rows.at(size_t(w.top)));
  for (int r = w.top + 1; r < w.bottom; ++r) {
    const size_t i = size_t(r - w.top - 1);
    rows.at(size_t(r)) =
        inside(w.left, w.right, i < w.inside.size() ? w.inside[i] : "", rows.at(size_t(r)));
  }
  rows.at(size_t(w.bottom)) = bottom_frame(w.left, w.right, rows.at(size_t(w.bottom)));
}

// Windows with the title centred in the top frame line, and at its left.
inline ExpectedWindow centred_title(int top, int left, int bottom, int right, std::string title,
                                    Rows inside = {}) {
  return {top, left, bottom, right, std::move(title), true, std::move(inside)};
}
inline ExpectedWindow left_title(int top, int left, int bottom, int right, std::string title,
                                 Rows inside = {}) {
  return {top, left, bottom, right, std::move(title), false, std::move(inside)};
}

inline Rows screen_with(const ExpectedWindow& w, Rows under = blank_screen()) {
  draw(under, w);
  return under;
}

// ---- The screen against them ----

// Rows `from` to `to` of the screen at `wait` against `rows`.
inline void expect_rows(const KeyScript& script, size_t wait, const Rows& rows, int from = 0,
                        int to = 24) {
  ASSERT_LT(wait, script.waits());
  for (int r = from; r <= to; ++r)
    EXPECT_EQ(script.row(wait, r), rows.at(size_t(r))) << "wait " << wait << ", row " << r;
}

// The screen shown now.
inline Rows whole_screen(const frontend::HeadlessFrontend& screen) {
  Rows rows;
  for (int r = 0; r < 25; ++r) rows.push_back(screen.row_text(r));
  return rows;
}

// Rows `from` to `to` of the screen, columns `column` to `column` + `width` − 1,
// one line each.
inline std::string screen_rows(const frontend::HeadlessFrontend& screen, int from, int to,
                               int column, int width) {
  std::string out;
  for (int r = from; r <= to; ++r) out += screen.row_text(r, column, width) + "\n";
  return out;
}
