// What the window tests share: a screen painted with a pattern, so that the
// cells a window covers and gives back are recognisable, and whole-screen
// snapshots of characters and attributes (screen rows as text come from
// support/expected_screen.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "screen/window.h"
#include "support/expected_screen.h"

constexpr uint16_t FRAME_ATTR = 0x1B;  // light cyan on blue
constexpr uint16_t TEXT_ATTR = 0x1E;   // yellow on blue
constexpr uint16_t PAINT_ATTR = 0x07;

// Every cell shows its column's last digit; the attribute differs by row.
inline void paint_screen(pc::Machine& machine) {
  uint8_t* page = machine.video.page_memory(0);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      page[(r * 80 + c) * 2] = uint8_t('0' + c % 10);
      page[(r * 80 + c) * 2 + 1] = uint8_t(PAINT_ATTR + r % 8 * 16);
    }
}

inline std::vector<uint16_t> screen_cells(const pc::Machine& machine) {
  const uint8_t* page = machine.video.displayed_page();
  std::vector<uint16_t> cells(80 * 25);
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = uint16_t(page[i * 2] | page[i * 2 + 1] << 8);
  return cells;
}
