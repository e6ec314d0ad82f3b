/*
 * Checks a window's text output: plain and formatted writing, glyph output, writing into a
 * window's buffer, and scrolling. The fixture paints the whole screen first. window_putc and the
 * printf forms write at the active window's cursor, wrap at the right edge and scroll past the
 * last row. window_printf_attr and window_buffer_putc write only into a window's content buffer,
 * which window_open or window_refresh later put on the screen. interior() reads what the screen
 * shows and contents() what the buffer holds, each as rows joined by '|', and cursors read as a
 * word with the row in the high byte.
 */
#include "screen/window_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/pc.h"
#include "screen/window.h"
#include "support/fresh_pc.h"
#include "window_fixture.h"

namespace {

// Differs from TEXT_ATTR, so cells written with it stand apart from blanks that scrolling fills
// in.
constexpr uint16_t OTHER_ATTR = 0x4F;  // white on red

class WindowOutputTest : public testing::Test {
 protected:
  // Painted before each test, so cells a window leaves alone still show their column digit.
  WindowOutputTest() { paint_screen(pc.machine); }

  // Defines and opens `w` at once over the painted screen.
  void open(int top, int left, int bottom, int right) {
    // Opening makes the window active, so window_putc and window_printf write into it.
    window_define(w, OPEN_AT_ONCE, int8_t(top), int8_t(left), int8_t(bottom), int8_t(right),
                  TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
    window_open(w);
  }

  // The interior on the screen, rows separated by '|'.
  std::string interior() const {
    std::string out;
    // Frame rows and columns are skipped: interior rows run from top+1 to bottom-1, and each is
    // right-left-1 cells wide.
    for (int r = w.top + 1; r < w.bottom; ++r) {
      if (r > w.top + 1) out += '|';
      out += pc.screen.row_text(r, w.left + 1, w.right - w.left - 1);
    }
    return out;
  }

  // The content buffer, rows separated by '|'.
  std::string contents() const {
    std::string out;
    const int height = w.bottom - w.top - 1, width = w.right - w.left - 1;
    for (int i = 0; i < height * width; ++i) {
      if (i > 0 && i % width == 0) out += '|';
      // Only each cell's low byte, the character, is shown; the high byte holds the attribute.
      out += char(w.contents[i] & 0xFF);
    }
    return out;
  }

  void write(const char* text) {
    // Every byte must return 0, the result of a write into an active window.
    for (const char* p = text; *p; ++p) EXPECT_EQ(window_putc(uint8_t(*p)), 0);
  }

  void expect_hardware_cursor_on_window_cursor() const {
    // The window cursor counts from the interior, so the frame adds one row and one column.
    EXPECT_EQ(cursor_row(), w.top + 1 + w.cursor_row);
    EXPECT_EQ(cursor_column(), w.left + 1 + w.cursor_col);
  }

  FreshPc pc;
  Window w;
};

}  // namespace

TEST_F(WindowOutputTest, WritingWrapsAtTheRightEdgeAndScrollsPastTheLastRow) {
  open(5, 10, 9, 16);  // 3 rows of 5 columns
  struct Step {
    const char* text;
    const char* interior;
    uint16_t cursor;
  } steps[] = {
      {"AB\n", "AB   |     |     ", 0x0100},
      {"cdefg", "AB   |cdefg|     ", 0x0200},  // the last column sends the cursor on at once
      {"hijk", "AB   |cdefg|hijk ", 0x0204},
      {"l", "cdefg|hijkl|     ", 0x0200},     // the bottom-right cell scrolls at once
      {"\n", "hijkl|     |     ", 0x0200},    // a newline on the last row scrolls too
      {"\b", "hijkl|     |     ", 0x0104},    // back to the end of the row above
      {"\b\b", "hijkl|     |     ", 0x0102},  // nothing is erased
  };
  // The steps share one window, each starting from the text and cursor the previous step left, and
  // the hardware cursor must follow the window cursor after every step.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    write(s.text);
    EXPECT_EQ(interior(), s.interior);
    EXPECT_EQ(window_get_cursor(w), s.cursor);
    expect_hardware_cursor_on_window_cursor();
  }
  // Columns 9 and 17 keep their painted digits, so scrolling touched only the interior.
  EXPECT_EQ(screen_rows(pc.screen, 5, 9, 9, 9),
            "9╔═════╗7\n"
            "9║hijkl║7\n"
            "9║     ║7\n"
            "9║     ║7\n"
            "9╚═════╝7\n");
  EXPECT_EQ(pc.screen.attribute(6, 11), TEXT_ATTR);

  window_goto(&w, 0, 0);
  write("\b");  // at the first column of the first row: its last column
  // At 0,0 there is no row above, so the backspace goes to 0,4, the last column of the same row.
  EXPECT_EQ(window_get_cursor(w), 0x0004);
}

TEST_F(WindowOutputTest, ScreenScrollingBlanksInTheTextAttribute) {
  open(5, 10, 8, 14);  // 2 rows of 3 columns
  // 'f' fills the bottom-right cell of the 2 by 3 interior, so the text scrolls up at once. "def"
  // keeps OTHER_ATTR, and the new last row is blanked in the window's TEXT_ATTR.
  EXPECT_EQ(window_printf_color(OTHER_ATTR, "abcdef"), 0);
  EXPECT_EQ(interior(), "def|   ");
  EXPECT_EQ(pc.screen.attribute(6, 11), OTHER_ATTR);
  EXPECT_EQ(pc.screen.attribute(7, 11), TEXT_ATTR);
  EXPECT_EQ(window_get_cursor(w), 0x0100);
}

TEST_F(WindowOutputTest, BufferScrollingBlanksInTheAttributeOfTheCharacter) {
  // Defined but never opened, so the output goes into the buffer only.
  window_define(w, OPEN_AT_ONCE, 5, 10, 8, 14, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_printf_attr(w, OTHER_ATTR, "abcdef");
  EXPECT_EQ(contents(), "def|   ");
  // Unlike screen scrolling, the blank row shifted into the buffer takes the text's attribute,
  // OTHER_ATTR.
  EXPECT_EQ(w.contents[3], Cell(OTHER_ATTR << 8 | ' '));
  EXPECT_EQ(window_get_cursor(w), 0x0100);
}

TEST_F(WindowOutputTest, ATabIsEightBlanksThatWrapLikeText) {
  window_define(w, OPEN_AT_ONCE, 3, 10, 7, 21, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);  // 3 × 10
  // The 20 characters fill buffer rows 0 and 1; window_open then shows them.
  window_printf_attr(w, TEXT_ATTR, "xxxxxxxxxxyyyyyyyyyy");
  window_open(w);
  window_goto(&w, 0, 7);
  // From column 7, the tab's eight blanks cover columns 7-9 of row 0 and wrap to columns 0-4 of
  // row 1. That overwrites five y's and leaves the cursor at 1,5.
  write("\t");
  EXPECT_EQ(interior(), "xxxxxxx   |     yyyyy|          ");
  EXPECT_EQ(window_get_cursor(w), 0x0105);
  expect_hardware_cursor_on_window_cursor();
}

TEST_F(WindowOutputTest, NulChangesNothingAndOtherControlCodesShowTheirGlyphs) {
  open(5, 10, 9, 20);
  window_goto(&w, 1, 2);
  const std::vector<uint16_t> before = screen_cells(pc.machine);
  // A NUL byte still returns 0 but writes nothing and leaves the cursor at 1,2.
  EXPECT_EQ(window_putc(0), 0);
  EXPECT_EQ(screen_cells(pc.machine), before);
  EXPECT_EQ(window_get_cursor(w), 0x0102);
  // Carriage return, bell and escape are not acted on; their glyphs fill 1,2 to 1,4, so the cursor
  // ends at 1,5.
  write("\r\a\x1B");
  EXPECT_EQ(pc.screen.row_text(7, 13, 3), "♪•←");
  EXPECT_EQ(window_get_cursor(w), 0x0105);
}

TEST_F(WindowOutputTest, GlyphOutputShowsEveryByteAndKeepsTheWidthsOfTheFormat) {
  open(5, 10, 8, 16);  // 2 rows of 5 columns
  window_goto(&w, 0, 1);
  // The %-3s width counts bytes, so "\n\b" gains one blank. From 0,1 the seven resulting bytes
  // fill row 0 up to column 4 and wrap into row 1, leaving the cursor at 1,3.
  EXPECT_EQ(window_printf_glyphs("%-3s:%s", "\n\b", "\t\a\r"), 0);
  EXPECT_EQ(interior(), " ◙◘ :|○•♪  ");  // wraps at the edge like any text
  EXPECT_EQ(window_get_cursor(w), 0x0103);
  expect_hardware_cursor_on_window_cursor();
  EXPECT_EQ(pc.screen.attribute(7, 11), TEXT_ATTR);
  // The format's own newline also shows as a glyph, at 1,3. 'x' then fills the bottom-right cell
  // and scrolls the rows up, and "yz" starts the new last row with the cursor at 1,2.
  EXPECT_EQ(window_printf_glyphs("\n%s", "xyz"), 0);  // the format's bytes too
  EXPECT_EQ(interior(), "○•♪◙x|yz   ");
  EXPECT_EQ(window_get_cursor(w), 0x0102);
}

TEST_F(WindowOutputTest, FormattedOutput) {
  open(5, 10, 9, 40);
  // %-5d pads 42 to "42   ", and %8ld right-aligns 123456 as "  123456".
  EXPECT_EQ(window_printf("%-5d|%s|%8ld|", 42, "ab", 123456L), 0);
  write("\n");
  // Every cell this call writes, up to the '.' at screen column 19, takes OTHER_ATTR, while the
  // row above keeps TEXT_ATTR.
  EXPECT_EQ(window_printf_color(OTHER_ATTR, "%c%3d%-4s.", 'z', 7, "ok"), 0);
  EXPECT_EQ(pc.screen.row_text(6, 11, 22), "42   |ab|  123456|    ");
  EXPECT_EQ(pc.screen.row_text(7, 11, 10), "z  7ok  . ");
  EXPECT_EQ(pc.screen.attribute(6, 11), TEXT_ATTR);
  EXPECT_EQ(pc.screen.attribute(7, 11), OTHER_ATTR);
  EXPECT_EQ(pc.screen.attribute(7, 19), OTHER_ATTR);
}

TEST_F(WindowOutputTest, WithoutAnActiveWindowNothingIsWritten) {
  open(5, 10, 9, 20);
  window_close(w);
  const std::vector<uint16_t> before = screen_cells(pc.machine);
  // With no active window, each output call returns -1 and writes nothing.
  EXPECT_EQ(window_putc('a'), -1);
  EXPECT_EQ(window_putc_color(OTHER_ATTR, 'a'), -1);
  EXPECT_EQ(window_printf("%d", 1), -1);
  EXPECT_EQ(window_printf_color(OTHER_ATTR, "%d", 1), -1);
  EXPECT_EQ(window_printf_glyphs("%d", 1), -1);
  EXPECT_EQ(window_scroll(SCROLL_UP), -1);
  EXPECT_EQ(screen_cells(pc.machine), before);
  EXPECT_EQ(window_get_cursor(w), 0);
}

TEST_F(WindowOutputTest, BufferOutputIntoAClosedWindowShowsWhenItOpens) {
  // OPEN_EXPLODING but still closed; the interior is 3 rows of 20 columns.
  window_define(w, OPEN_EXPLODING, 5, 10, 9, 31, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  const std::vector<uint16_t> before = screen_cells(pc.machine);
  cursor_set_position(0, 0, 0);
  // "Hi", a tab's eight blanks and "there 5" take 17 cells, so the window cursor becomes 0,17
  // while the screen and the hardware cursor stay as they were.
  window_printf_attr(w, OTHER_ATTR, "Hi\tthere %d", 5);
  EXPECT_EQ(screen_cells(pc.machine), before);
  EXPECT_EQ(cursor_row(), 0);
  EXPECT_EQ(window_get_cursor(w), 17);
  window_open(w);
  // Column 30, the last interior column, was never written and so keeps TEXT_ATTR.
  EXPECT_EQ(interior(), "Hi        there 5   |                    |                    ");
  EXPECT_EQ(pc.screen.attribute(6, 11), OTHER_ATTR);
  EXPECT_EQ(pc.screen.attribute(6, 30), TEXT_ATTR);
  expect_hardware_cursor_on_window_cursor();

  // Into the active window's buffer: neither the screen nor the hardware cursor moves.
  const std::vector<uint16_t> open = screen_cells(pc.machine);
  // The cursor moves on to 0,18, but the hardware cursor stays at column 28 (10+1+17), and the Q
  // reaches the screen only through window_refresh.
  window_buffer_putc(w, OTHER_ATTR, 'Q');
  EXPECT_EQ(screen_cells(pc.machine), open);
  EXPECT_EQ(window_get_cursor(w), 18);
  EXPECT_EQ(cursor_column(), 28);
  window_refresh();
  EXPECT_EQ(pc.screen.row_text(6, 28, 1), "Q");
}

TEST_F(WindowOutputTest, ScrollingInFourDirections) {
  // The 3 by 5 buffer holds "abcdefghijklmno" in OTHER_ATTR. Each case scrolls the screen once,
  // then checks the text, a blanked cell, the frame and what must not change.
  struct Case {
    uint8_t direction;
    const char* interior;
    int blank_row, blank_col;  // a cell that scrolling blanked, in interior coordinates
  } cases[] = {
      {SCROLL_UP, "fghij|klmno|     ", 2, 0},   {SCROLL_DOWN, "     |abcde|fghij", 0, 4},
      {SCROLL_LEFT, "bcde |ghij |lmno ", 1, 4}, {SCROLL_RIGHT, " abcd| fghi| klmn", 2, 0},
      {7, "abcde|fghij|klmno", -1, -1},  // no such direction: nothing moves
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.direction));
    FreshPc fresh;
    paint_screen(fresh.machine);
    Window s;
    window_define(s, OPEN_AT_ONCE, 5, 10, 9, 16, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
    const char* text = "abcdefghijklmno";
    for (int i = 0; i < 15; ++i) s.contents[i] = Cell(OTHER_ATTR << 8 | uint8_t(text[i]));
    window_open(s);
    window_goto(&s, 1, 1);
    // Scrolling asks the arena for memory (a failed request makes it return -2), so the largest
    // free block must be back to this size afterwards.
    const uint16_t free_before = fresh.machine.arena.largest_free();
    EXPECT_EQ(window_scroll(k.direction), 0);
    std::string interior;
    for (int r = 6; r <= 8; ++r) interior += (r > 6 ? "|" : "") + fresh.screen.row_text(r, 11, 5);
    EXPECT_EQ(interior, k.interior);
    EXPECT_EQ(screen_rows(fresh.screen, 5, 9, 9, 2) + screen_rows(fresh.screen, 5, 9, 16, 2),
              "9╔\n9║\n9║\n9║\n9╚\n╗7\n║7\n║7\n║7\n╝7\n");  // the frame and beyond are untouched
    // Direction 7 blanks nothing, so there is no cell to check.
    if (k.blank_row >= 0) {
      EXPECT_EQ(fresh.screen.attribute(6 + k.blank_row, 11 + k.blank_col), TEXT_ATTR);
    }
    // In every case the centre cell holds text, still in OTHER_ATTR.
    EXPECT_EQ(fresh.screen.attribute(7, 13), OTHER_ATTR);
    EXPECT_EQ(s.contents[0], Cell(OTHER_ATTR << 8 | 'a'));  // the buffer is not scrolled
    // Scrolling leaves the window cursor at 1,1.
    EXPECT_EQ(window_get_cursor(s), 0x0101);
    EXPECT_EQ(fresh.machine.arena.largest_free(), free_before);
  }
}

TEST_F(WindowOutputTest, ScrollingAOneColumnOrOneRowInteriorBlanksIt) {
  // right 12 gives one interior column and bottom 7 one interior row. Scrolling across the single
  // line blanks it, while scrolling along it shifts the text.
  struct Case {
    int bottom, right;
    uint8_t direction;
    const char* interior;
  } cases[] = {
      {9, 12, SCROLL_LEFT, " | | "}, {9, 12, SCROLL_RIGHT, " | | "}, {7, 16, SCROLL_UP, "     "},
      {7, 16, SCROLL_DOWN, "     "}, {7, 16, SCROLL_LEFT, "bcde "},  {9, 12, SCROLL_UP, "b|c| "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << k.bottom << "," << k.right << " direction " << int(k.direction));
    FreshPc fresh;
    Window s;
    window_define(s, OPEN_AT_ONCE, 5, 10, int8_t(k.bottom), int8_t(k.right), TEXT_ATTR,
                  DOUBLE_FRAME, FRAME_ATTR);
    const char* text = "abcde";
    // Fills no more cells than the interior has: 3 for the column, 5 for the row.
    for (int i = 0; i < 5 && i < (k.bottom - 6) * (k.right - 11); ++i)
      s.contents[i] = Cell(OTHER_ATTR << 8 | uint8_t(text[i]));
    window_open(s);
    EXPECT_EQ(window_scroll(k.direction), 0);
    std::string interior;
    for (int r = 6; r < k.bottom; ++r)
      interior += (r > 6 ? "|" : "") + fresh.screen.row_text(r, 11, k.right - 11);
    EXPECT_EQ(interior, k.interior);
    // The bottom-left corner and the right side survive, so the blanking never reaches the frame.
    EXPECT_EQ(fresh.screen.row_text(k.bottom, 10, 1), "╚");
    EXPECT_EQ(fresh.screen.row_text(6, k.right, 1), "║");
  }
}

TEST_F(WindowOutputTest, WithoutMemoryToScrollTheScreenStaysAndOutputCarriesOn) {
  open(5, 10, 8, 14);  // 2 rows of 3 columns
  // "abcde" fills row 0 and two cells of row 1, leaving the cursor at 1,2.
  window_printf("abcde");
  const std::vector<uint16_t> before = screen_cells(pc.machine);
  // The next arena request fails, so this scroll returns -2 and the screen stays as it was.
  pc.machine.arena.fail_request(1);
  EXPECT_EQ(window_scroll(SCROLL_UP), -2);
  EXPECT_EQ(screen_cells(pc.machine), before);

  pc.machine.arena.fail_request(1);
  // 'f' fills the bottom-right cell, which would scroll, but the failed request leaves the text in
  // place; the cursor still moves to the start of the last row.
  write("f");
  EXPECT_EQ(interior(), "abc|def");  // written, not scrolled
  EXPECT_EQ(window_get_cursor(w), 0x0100);
  write("g");
  // 'g' overwrites 'd' at 1,0, because no fresh blank row was made.
  EXPECT_EQ(interior(), "abc|gef");
}
