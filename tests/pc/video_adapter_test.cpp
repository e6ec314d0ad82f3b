/*
 * Checks pc::VideoAdapter in several ways: the mode, segment, status port and cursor shape each
 * adapter type starts with, BIOS-style scrolling of a rectangle in both directions, and the
 * retrace bits of the status port against a virtual clock. The helpers fill each row of page 0
 * with one letter, 'A' for row 0 through 'Y' for row 24. They also read a row's characters back
 * from the displayed page, skipping the attribute bytes.
 */
#include "pc/video_adapter.h"

#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/memory.h"

using pc::VideoAdapter;

namespace {
std::string row_chars(VideoAdapter& v, int row) {
  std::string s;
  const uint8_t* page = v.displayed_page();
  // A text cell is two bytes, character then attribute, so the character of row r, column c sits
  // at (r*80+c)*2.
  for (int c = 0; c < 80; ++c) s += char(page[(row * 80 + c) * 2]);
  return s;
}

void write_rows(VideoAdapter& v) {
  uint8_t* page = v.page_memory(0);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) page[(r * 80 + c) * 2] = uint8_t('A' + r);
}
}  // namespace

TEST(VideoAdapter, ColourAndMonochromeStartInTheirTextModes) {
  pc::AddressSpace memory;
  VideoAdapter colour(memory, false), mono(memory, true);
  EXPECT_EQ(colour.mode(), 3);
  EXPECT_EQ(colour.segment(), 0xB800);
  EXPECT_EQ(colour.status_port(), 0x3DA);
  EXPECT_EQ(mono.mode(), 7);
  EXPECT_EQ(mono.segment(), 0xB000);
  EXPECT_EQ(mono.status_port(), 0x3BA);
  EXPECT_EQ(mono.cursor_start(), 11);
  EXPECT_EQ(colour.cursor_start(), 6);
  mono.set_mode(3);  // a monochrome adapter has no colour modes
  EXPECT_EQ(mono.mode(), 7);
}

TEST(VideoAdapter, ScrollsUpAndDownAndBlanksInTheGivenAttribute) {
  pc::AddressSpace memory;
  VideoAdapter v(memory, false);
  write_rows(v);
  // Moving rows 1-3 up one line puts 'C' in row 1 and 'D' in row 2, then blanks row 3 in attribute
  // 1Fh; rows 0 and 4 lie outside the window and keep 'A' and 'E'.
  v.scroll(true, 1, 0x1F, 1, 0, 3, 79);  // rows 1-3 up one line
  EXPECT_EQ(row_chars(v, 0), std::string(80, 'A'));
  EXPECT_EQ(row_chars(v, 1), std::string(80, 'C'));
  EXPECT_EQ(row_chars(v, 2), std::string(80, 'D'));
  EXPECT_EQ(row_chars(v, 3), std::string(80, ' '));
  EXPECT_EQ(v.displayed_page()[(3 * 80) * 2 + 1], 0x1F);
  EXPECT_EQ(row_chars(v, 4), std::string(80, 'E'));

  write_rows(v);
  // Within columns 10-19, row 0's 'A' lands on row 2 and row 22's 'W' on row 24, and rows 0-1 are
  // blanked there; columns 9 and 20 keep their 'A'.
  v.scroll(false, 2, 0x07, 0, 10, 24, 19);  // columns 10-19 down two lines
  EXPECT_EQ(row_chars(v, 0).substr(9, 12), "A          A");
  EXPECT_EQ(row_chars(v, 2).substr(10, 10), std::string(10, 'A'));
  EXPECT_EQ(row_chars(v, 24).substr(10, 10), std::string(10, 'W'));

  v.scroll(true, 0, 0x70, 5, 5, 6, 6);  // 0 lines blanks the rectangle
  // Only columns 5-6 of row 5 are blanked, so the 'F' at columns 4 and 7 survives.
  EXPECT_EQ(row_chars(v, 5).substr(4, 4), "F  F");
}

TEST(VideoAdapter, StatusPortFollowsCgaRetraceTiming) {
  pc::AddressSpace memory;
  VideoAdapter v(memory, false);
  pc::Clock clock(pc::Clock::Mode::Virtual);
  // Across one frame: display enabled during most of each displayed line,
  // horizontal retraces between, vertical retrace once.
  int enabled = 0, disabled = 0, vertical = 0;
  // Steps one microsecond at a time through 16650 µs, about one frame of 262 lines of 63.56 µs
  // each (16653 µs).
  for (int us = 0; us < 16'650; ++us) {
    const uint8_t s = v.status(clock);
    (s & pc::STATUS_DISPLAY_DISABLED ? disabled : enabled)++;
    if (s & pc::STATUS_VERTICAL_RETRACE) ++vertical;
    clock.spend(1);
  }
  // The display is enabled for about 70% of each of 200 shown lines out of 262, so about 0.534 of
  // the frame; the vertical retrace lasts about 16 lines, or 1017 µs, give or take 64.
  EXPECT_NEAR(enabled / 16650.0, 200 * 0.7 / 262, 0.01);
  EXPECT_NEAR(vertical, 16 * 63.56, 64);
  EXPECT_GT(disabled, 0);
}
