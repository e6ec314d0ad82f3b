// What the terminal makes of the PC's text cells: the style of an attribute
// byte on a colour or a monochrome display, and which cells of the 80 × 25
// screen changed since the terminal last showed them. Pure: no curses here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace frontend {

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;

struct CellStyle {
  bool coloured = false;                 // false: the terminal's own colours
  short foreground = 0, background = 0;  // the terminal's colour numbers
  bool bold = false, blink = false, reverse = false, underline = false;
  bool invisible = false;  // the character is not shown
  bool operator==(const CellStyle&) const = default;
};

// The terminal's number for CGA colour `cga` (0-15): the xterm 256-colour
// palette's nearest when the terminal has `colours` >= 256, else the ANSI
// colour (CGA counts blue as bit 0, ANSI red; bit 3 stays brightness).
short terminal_colour(int cga, int colours);

// An attribute (blink, background, intensity, foreground from bit 7 down) on
// a terminal of `colours` colours (0 without colour): with fewer than 16 the
// intensity becomes bold, with none a coloured background reverse video. On
// a monochrome display an attribute is normal, intense, underlined, reverse
// or invisible, never a colour.
CellStyle cell_style(uint8_t attribute, bool monochrome, int colours);

// What the terminal shows of the screen, to send it only what changed.
class ShownCells {
 public:
  ShownCells();
  // The indexes (row × 80 + column) of the cells of `page` (character and
  // attribute byte pairs, as in video memory) that differ from what is shown;
  // from now on they count as shown.
  std::vector<int> update(const uint8_t* page);
  // The terminal lost what it showed (cleared, or covered by something else).
  void forget();
  void forget_row(int row);

 private:
  struct Cell {
    uint8_t character = 0, attribute = 0;
    bool valid = false;
    bool operator==(const Cell&) const = default;
  };
  std::vector<Cell> cells_;
};

}  // namespace frontend
