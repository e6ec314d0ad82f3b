/*
 * Checks direct video output through a VideoCursor on a freshly built PC. goto and putc must place
 * one character exactly, and puts must advance and wrap to the next row. Fills and rectangle
 * copies must leave the position where it was. Colour writes must spend clock time waiting for
 * retraces while monochrome ones take none. The tests also cover how screen_init picks the mode,
 * segment and status port, and how the cursor-shape helpers set the start and end lines.
 */
#include "screen/direct_video.h"

#include <gtest/gtest.h>

#include "pc/pc.h"
#include "screen/toolkit_state.h"
#include "support/fresh_pc.h"

namespace {

class VideoTest : public testing::Test {
 protected:
  // The members are built before this body runs, so the PC exists by the time screen_init reads
  // its video state.
  VideoTest() { screen_init(video); }
  FreshPc pc;
  VideoCursor video{};
};

}  // namespace

TEST_F(VideoTest, GotoPutsTheNextCharacterAtThatRowAndColumn) {
  struct Case {
    int8_t row, column;
  } cases[] = {{0, 0}, {1, 2}, {12, 40}, {24, 0}, {24, 79}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.row) << "," << int(c.column));
    video_goto(c.row, c.column, video);
    video_putc('@', video);
    EXPECT_EQ(pc.screen.character(c.row, c.column), '@');
    // Each row takes 81 characters of screen_text, so row r, column c sits at r*81+c; finding the
    // first '@' there shows none comes earlier.
    EXPECT_EQ(pc.screen.screen_text().find('@'), size_t(c.row) * 81 + size_t(c.column))
        << "nowhere else";
    // Writing a blank back clears the cell, so the next case's search finds only its own '@'.
    video_goto(c.row, c.column, video);
    video_putc(' ', video);
  }
}

TEST_F(VideoTest, PutcAndPutsAdvanceWhileRectanglesStay) {
  video_goto(3, 10, video);
  // Only the low byte of 11Eh is kept as the attribute, 1Eh.
  video_set_attr(0x11E, video);
  EXPECT_EQ(video.attribute, 0x1E);
  video_putc('>', video);
  video_puts("Hello", video);
  // An empty string writes nothing and leaves the position, so '!' follows "Hello" directly.
  video_puts("", video);
  video_putc('!', video);
  EXPECT_EQ(pc.screen.row_text(3, 10, 7), ">Hello!");
  EXPECT_EQ(pc.screen.attribute(3, 15), 0x1E);

  video_goto(5, 2, video);
  // Both fills start at row 5, column 2 because a fill does not move the position; the vertical
  // run of BAh overwrites the first CDh cell, shown as ║ and ═ in code page 437.
  video_fill(1, 4, Cell(0x4F00 | 0xCD), video);  // a horizontal run
  video_fill(3, 1, Cell(0x4F00 | 0xBA), video);  // a vertical run over its first cell
  EXPECT_EQ(pc.screen.row_text(5, 2, 4), "║═══");
  EXPECT_EQ(pc.screen.row_text(6, 2, 2), "║ ");
  EXPECT_EQ(pc.screen.row_text(7, 2, 1), "║");
  EXPECT_EQ(pc.screen.attribute(7, 2), 0x4F);

  Cell saved[8];
  video_goto(5, 2, video);
  // 2 rows of 4 cells fill saved[8] exactly.
  video_read_rect(2, 4, saved, video);
  video_goto(20, 70, video);
  video_write_rect(2, 4, saved, video);
  EXPECT_EQ(pc.screen.row_text(20, 70, 4), "║═══");
  EXPECT_EQ(pc.screen.row_text(21, 70, 4), "║   ");
  video_putc('*', video);  // the rectangles left the position where it was
  EXPECT_EQ(pc.screen.row_text(20, 70, 4), "*═══");
}

TEST_F(VideoTest, RunsPastTheLastColumnContinueOnTheNextRow) {
  video_goto(0, 78, video);
  // Columns 78 and 79 take 'a' and 'b', and the rest continues at column 0 of the next row.
  video_puts("abcd", video);
  EXPECT_EQ(pc.screen.row_text(0, 78, 2), "ab");
  EXPECT_EQ(pc.screen.row_text(1, 0, 2), "cd");
}

TEST_F(VideoTest, ColourWritesWaitForTheRetraceMonochromeOnesDoNot) {
  const uint64_t start = pc.machine.clock.now_us();
  video_goto(0, 0, video);
  // Five rows of 80 cells make 400 writes, each one timed against the colour adapter's retrace.
  video_fill(5, 80, Cell(0x0741), video);
  const uint64_t colour_us = pc.machine.clock.now_us() - start;
  // Most cells wait for a horizontal retrace (63.56 µs a line); the vertical
  // retrace lets some through at once.
  EXPECT_GT(colour_us, 400 * 20u);
  EXPECT_LT(colour_us, 400 * 64u);

  pc::MachineOptions mono;
  mono.monochrome = true;
  FreshPc mpc(mono);
  VideoCursor mv{};
  screen_init(mv);
  const uint64_t mono_start = mpc.machine.clock.now_us();
  video_fill(5, 80, Cell(0x0741), mv);
  // The monochrome adapter needs no retrace wait, so the clock does not move at all.
  EXPECT_EQ(mpc.machine.clock.now_us(), mono_start);
}

TEST(ScreenInit, SwitchesToMode2OnlyFromModesItCannotUse) {
  struct Case {
    uint8_t mode, expected;
  } cases[] = {{1, 2}, {4, 2}, {0, 2}, {6, 2}, {2, 2}, {3, 3}, {0x0F, 0x0F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    FreshPc pc;
    pc.machine.video.force_mode(c.mode);
    // The cursor starts with nonzero fields, so the checks show screen_init sets each one whatever
    // the mode it keeps.
    VideoCursor v{1, 2, 3, 4, 5};
    screen_init(v);
    EXPECT_EQ(bios_video_get_mode().mode, c.expected);
    EXPECT_EQ(v.offset, 0);
    EXPECT_EQ(v.attribute, 7);
    EXPECT_EQ(v.segment, 0xB800);
    EXPECT_EQ(v.status_port, 0x3DA);
    EXPECT_EQ(v.columns, 80);
  }
  pc::MachineOptions mono;
  mono.monochrome = true;
  // A monochrome machine stays in mode 7 with segment B000h and port 3BAh, and reports no colour
  // display.
  FreshPc pc(mono);
  VideoCursor v{};
  screen_init(v);
  EXPECT_EQ(bios_video_get_mode().mode, 7);
  EXPECT_EQ(v.segment, 0xB000);
  EXPECT_EQ(v.status_port, 0x3BA);
  EXPECT_EQ(is_color_display(), 0);
}

TEST(Cursor, ShapesFollowTheModeAndShowTogglesBit5) {
  FreshPc pc;
  cursor_underline();
  EXPECT_EQ(cursor_start_line, 6);
  EXPECT_EQ(cursor_end_line, 7);
  // Hiding sets bit 5 of the start line: 6 | 20h gives 26h, and showing clears it back to 6.
  cursor_show(0);
  EXPECT_EQ(pc.machine.video.cursor_start(), 0x26);
  EXPECT_EQ(pc.machine.video.cursor_end(), 7);
  cursor_show(1);
  EXPECT_EQ(pc.machine.video.cursor_start(), 6);
  cursor_block();
  EXPECT_EQ(cursor_start_line, 0);
  EXPECT_EQ(cursor_end_line, 7);

  pc::MachineOptions mono;
  mono.monochrome = true;
  FreshPc mpc(mono);
  cursor_block();
  EXPECT_EQ(cursor_end_line, 13);
  cursor_underline();
  EXPECT_EQ(cursor_start_line, 12);
  EXPECT_EQ(cursor_end_line, 13);

  // cursor_row and cursor_column read back the position just set, the last cell of the screen.
  cursor_set_position(24, 79, 0);
  EXPECT_EQ(cursor_row(), 24);
  EXPECT_EQ(cursor_column(), 79);
}
