/*
 * Maps PC text attributes to terminal styles, and keeps a copy of the shown screen so that only
 * changed cells are redrawn. cell_style takes the monochrome or the colour path; the colour path
 * narrows the attribute to what the terminal can show. ShownCells starts with every cell invalid,
 * so the first update reports all 2000 cells. forget and forget_row mark cells invalid, so the
 * next update sends them again.
 */
#include "frontend/cell_style.h"

namespace frontend {

namespace {

// The CGA's sixteen colours in the xterm 256-colour palette.
constexpr short CGA_256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                               240, 63, 83, 87, 203, 207, 227, 231};

short ansi_of(int cga) {
  // Swaps bits 0 and 2 and keeps bits 1 and 3: CGA 1 gives 4, and 12 (8|4) gives 9.
  return short(((cga & 1) << 2) | (cga & 2) | ((cga & 4) >> 2) | (cga & 8));
}

CellStyle monochrome_style(uint8_t attribute) {
  CellStyle style;
  style.blink = attribute & 0x80;
  // Foreground and background both zero, blink and intensity aside: 0x00 and 0x88 are both
  // invisible.
  style.invisible = (attribute & 0x77) == 0;
  // Reverse returns before the intensity is read, so 0x78 is reverse without bold.
  if ((attribute & 0x77) == 0x70) {
    style.reverse = true;
    return style;
  }
  // Only foreground 1 underlines, whatever the background: 0x09 is underlined and bold.
  style.underline = (attribute & 0x07) == 0x01;
  style.bold = attribute & 0x08;
  return style;
}

}  // namespace

short terminal_colour(int cga, int colours) { return colours >= 256 ? CGA_256[cga] : ansi_of(cga); }

CellStyle cell_style(uint8_t attribute, bool monochrome, int colours) {
  if (monochrome) return monochrome_style(attribute);
  int foreground = attribute & 0x0F;
  if (colours < 16) foreground &= 7;  // brightness comes from bold
  CellStyle style;
  style.coloured = true;
  style.foreground = terminal_colour(foreground, colours);
  // Only three background bits are used, because bit 7 is blink.
  style.background = terminal_colour((attribute >> 4) & 0x07, colours);
  style.blink = attribute & 0x80;
  style.bold = colours < 16 && (attribute & 0x08);
  // Without colours, any non-zero background becomes reverse video.
  style.reverse = colours == 0 && (attribute & 0x70);
  return style;
}

ShownCells::ShownCells() : cells_(SCREEN_COLUMNS * SCREEN_ROWS) {}

std::vector<int> ShownCells::update(const uint8_t* page) {
  std::vector<int> changed;
  for (int i = 0; i < SCREEN_COLUMNS * SCREEN_ROWS; ++i) {
    // A fresh cell is valid, so it always differs from a forgotten one.
    const Cell cell{page[i * 2], page[i * 2 + 1], true};
    if (cells_[size_t(i)] == cell) continue;
    cells_[size_t(i)] = cell;
    changed.push_back(i);
  }
  return changed;
}

void ShownCells::forget() { cells_.assign(cells_.size(), Cell{}); }

void ShownCells::forget_row(int row) {
  for (int column = 0; column < SCREEN_COLUMNS; ++column)
    cells_[size_t(row * SCREEN_COLUMNS + column)].valid = false;
}

}  // namespace frontend
