// Expected screens for whole-row comparisons: a blank screen with framed
// windows drawn on it the way the toolkit draws them, rows as UTF-8 text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "help/help_test_support.h"
#include "support/key_script.h"

using Rows = std::vector<std::string>;

inline Rows blank_screen() { return Rows(25, std::string(80, ' ')); }

struct ExpectedWindow {
  int top, left, bottom, right;
  std::string title;  // with its ► and ◄; empty for none
  bool title_centred;
  std::vector<std::string> inside;  // from the first inside row on; the rest stay blank
};

// Draws `w` over `rows`: double frame, title (centred: its first character at
// (left + right) / 2 − length / 2; else at left + 2), inside lines padded with blanks.
inline void draw(Rows& rows, const ExpectedWindow& w) {
  const int width = w.right - w.left - 1;
  std::string top = "╔" + repeat("═", width) + "╗";
  if (!w.title.empty()) {
    const int length = int(cells(w.title).size());
    const int column = w.title_centred ? (w.left + w.right) / 2 - length / 2 : w.left + 2;
    top = overlay(top, column - w.left, w.title);
  }
  rows.at(size_t(w.top)) = overlay(rows.at(size_t(w.top)), w.left, top);
  for (int r = w.top + 1; r < w.bottom; ++r) {
    const size_t i = size_t(r - w.top - 1);
    const std::string text = i < w.inside.size() ? w.inside[i] : "";
    const std::string line = text + std::string(size_t(width) - cells(text).size(), ' ');
    rows.at(size_t(r)) = overlay(rows.at(size_t(r)), w.left, "║" + line + "║");
  }
  rows.at(size_t(w.bottom)) =
      overlay(rows.at(size_t(w.bottom)), w.left, "╚" + repeat("═", width) + "╝");
}

// Windows with the title centred in the top frame line, and at its left.
inline ExpectedWindow centred_title(int top, int left, int bottom, int right, std::string title,
                                    std::vector<std::string> inside = {}) {
  return {top, left, bottom, right, std::move(title), true, std::move(inside)};
}
inline ExpectedWindow left_title(int top, int left, int bottom, int right, std::string title,
                                 std::vector<std::string> inside = {}) {
  return {top, left, bottom, right, std::move(title), false, std::move(inside)};
}

inline Rows screen_with(const ExpectedWindow& w, Rows under = blank_screen()) {
  draw(under, w);
  return under;
}

// Rows `from` to `to` of the screen at `wait` against `rows`.
inline void expect_rows(const KeyScript& script, size_t wait, const Rows& rows, int from = 0,
                        int to = 24) {
  for (int r = from; r <= to; ++r)
    EXPECT_EQ(script.row(wait, r), rows.at(size_t(r))) << "wait " << wait << ", row " << r;
}

inline Rows whole_screen(const frontend::HeadlessFrontend& screen) {
  Rows rows;
  for (int r = 0; r < 25; ++r) rows.push_back(screen.row_text(r));
  return rows;
}
