/*
 * Tests how CGA colour numbers and text attribute bytes become terminal styles, and how the cells
 * that need redrawing are tracked. terminal_colour gives the basic ANSI number for 8 or 16 colours
 * and an xterm palette index for 256. cell_style builds on it: intensity becomes bold when only 8
 * colours exist, no colour means grey on black with bold and reverse, and a monochrome adapter
 * gets only underline, reverse, blink, bold and invisible flags. ShownCells compares a page with
 * what it last saw and returns the cell indexes that differ.
 */
#include "frontend/cell_style.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using frontend::cell_style;
using frontend::CellStyle;
using frontend::ShownCells;
using frontend::terminal_colour;

TEST(CellStyle, NumbersTheCgaColoursInTheTerminalsOrder) {
  struct Case {
    const char* name;
    int cga;
    // The ANSI order differs from CGA's: CGA 1 (blue) is ANSI 4 and CGA 4 (red) is ANSI 1.
    short ansi, xterm_256;
  } cases[] = {
      {"black", 0, 0, 16},         {"blue", 1, 4, 19},
      {"green", 2, 2, 34},         {"cyan", 3, 6, 37},
      {"red", 4, 1, 124},          {"magenta", 5, 5, 127},
      {"brown", 6, 3, 130},        {"light grey", 7, 7, 248},
      {"dark grey", 8, 8, 240},    {"light blue", 9, 12, 63},
      {"light green", 10, 10, 83}, {"light cyan", 11, 14, 87},
      {"light red", 12, 9, 203},   {"light magenta", 13, 13, 207},
      {"yellow", 14, 11, 227},     {"white", 15, 15, 231},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With 8 colours the bright numbers 8 to 15 still come back unchanged; folding them into bold
    // plus a base colour is left to cell_style, as its 8-colour cases show.
    EXPECT_EQ(terminal_colour(c.cga, 8), c.ansi);
    EXPECT_EQ(terminal_colour(c.cga, 16), c.ansi);
    EXPECT_EQ(terminal_colour(c.cga, 256), c.xterm_256);
  }
}

namespace {

// A style in brief: colours, then the flags that are set.
CellStyle colour(short foreground, short background) {
  CellStyle s;
  s.coloured = true;
  s.foreground = foreground;
  s.background = background;
  return s;
}
CellStyle bold(CellStyle s) {
  s.bold = true;
  return s;
}
CellStyle blink(CellStyle s) {
  s.blink = true;
  return s;
}
CellStyle reverse(CellStyle s) {
  s.reverse = true;
  return s;
}
CellStyle underline(CellStyle s) {
  s.underline = true;
  return s;
}
CellStyle invisible(CellStyle s) {
  s.invisible = true;
  return s;
}

}  // namespace

TEST(CellStyle, ShowsAnAttributeAsTheTerminalCan) {
  struct Case {
    const char* name;
    uint8_t attribute;
    // monochrome switches to the mono rules, under which colours are ignored and only the
    // underline, reverse, invisible, intensity and blink cases count; colours 0 means no colour
    // support.
    bool monochrome;
    int colours;
    // Worked example: 0x1E with 8 colours has foreground 14 and background 1. Since 14 has the
    // intensity bit, it becomes bold plus base colour 6, brown, which is ANSI 3, on blue, ANSI 4.
    CellStyle style;
  } cases[] = {
      {"yellow on blue, 256 colours", 0x1E, false, 256, colour(227, 19)},
      {"yellow on blue, 16 colours", 0x1E, false, 16, colour(11, 4)},
      {"yellow on blue, 8 colours: bold brown", 0x1E, false, 8, bold(colour(3, 4))},
      {"blinking white on red, 8 colours", 0xCF, false, 8, blink(bold(colour(7, 1)))},
      {"blink bit, 256 colours", 0x97, false, 256, blink(colour(248, 19))},
      {"background intensity is not shown", 0xF0, false, 256, blink(colour(16, 248))},
      {"no colour: light grey on black", 0x07, false, 0, colour(7, 0)},
      {"no colour: intense", 0x0F, false, 0, bold(colour(7, 0))},
      {"no colour: coloured background", 0x1F, false, 0, reverse(bold(colour(7, 4)))},
      {"mono: normal", 0x07, true, 256, CellStyle{}},
      {"mono: intense", 0x0F, true, 256, bold(CellStyle{})},
      {"mono: underline", 0x01, true, 256, underline(CellStyle{})},
      {"mono: intense underline", 0x09, true, 256, bold(underline(CellStyle{}))},
      {"mono: underline on any background", 0x31, true, 256, underline(CellStyle{})},
      {"mono: reverse", 0x70, true, 256, reverse(CellStyle{})},
      {"mono: reverse takes no intensity", 0x78, true, 256, reverse(CellStyle{})},
      {"mono: blinking reverse", 0xF0, true, 256, blink(reverse(CellStyle{}))},
      {"mono: blinking", 0x87, true, 256, blink(CellStyle{})},
      {"mono: invisible", 0x00, true, 256, invisible(CellStyle{})},
      {"mono: invisible intense", 0x08, true, 256, bold(invisible(CellStyle{}))},
      {"mono: other colours are normal", 0x1E, true, 256, bold(CellStyle{})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CellStyle s = cell_style(c.attribute, c.monochrome, c.colours);
    EXPECT_EQ(s.coloured, c.style.coloured);
    EXPECT_EQ(s.foreground, c.style.foreground);
    EXPECT_EQ(s.background, c.style.background);
    EXPECT_EQ(s.bold, c.style.bold);
    EXPECT_EQ(s.blink, c.style.blink);
    EXPECT_EQ(s.reverse, c.style.reverse);
    EXPECT_EQ(s.underline, c.style.underline);
    EXPECT_EQ(s.invisible, c.style.invisible);
  }
}

TEST(ShownCells, NamesOnlyTheCellsThatChanged) {
  // Two bytes per cell, the character then the attribute, for 80 by 25 cells. Cell (3, 5) is index
  // 245, at byte 490.
  std::vector<uint8_t> page(80 * 25 * 2, 0);
  ShownCells shown;
  EXPECT_EQ(shown.update(page.data()).size(), 2000u) << "nothing is shown at first";
  EXPECT_TRUE(shown.update(page.data()).empty());

  page[(3 * 80 + 5) * 2] = 'x';         // a character
  page[(24 * 80 + 79) * 2 + 1] = 0x1F;  // an attribute
  EXPECT_EQ(shown.update(page.data()), (std::vector<int>{3 * 80 + 5, 24 * 80 + 79}));

  // forget_row marks one row as unseen, so the next update reports all 80 of its cells, indexes
  // 160 to 239, though none of them changed.
  shown.forget_row(2);
  std::vector<int> row_2;
  for (int column = 0; column < 80; ++column) row_2.push_back(2 * 80 + column);
  EXPECT_EQ(shown.update(page.data()), row_2);

  // forget does the same for every cell, so all 2000 come back, as on the first update.
  shown.forget();
  EXPECT_EQ(shown.update(page.data()).size(), 2000u);
}
