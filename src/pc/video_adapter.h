// The display adapter of the virtual PC: a colour adapter (CGA-like) or a
// monochrome one (MDA), each with its text segment and status port from
// pc/hardware.h, with the state the video BIOS keeps: mode, page, cursors.
#pragma once

#include <array>
#include <cstdint>

#include "pc/hardware.h"
#include "pc/memory.h"

namespace pc {

class Clock;

constexpr int SCREEN_ROWS = 25;
constexpr int TEXT_PAGE_BYTES = 4096;  // an 80-column text page, rounded up to 4 KB
constexpr int PAGES = 8;

class VideoAdapter {
 public:
  VideoAdapter(AddressSpace& memory, bool monochrome);

  bool monochrome() const { return monochrome_; }
  uint16_t segment() const { return monochrome_ ? MONO_SEGMENT : COLOR_SEGMENT; }
  uint16_t status_port() const { return monochrome_ ? MONO_STATUS_PORT : COLOR_STATUS_PORT; }

  struct CursorPosition {
    uint8_t row = 0, column = 0;
  };

  uint8_t mode() const { return mode_; }
  uint8_t columns() const { return columns_; }
  uint8_t active_page() const { return page_; }
  CursorPosition cursor(uint8_t page) const { return cursor_[page % PAGES]; }
  uint8_t cursor_start() const { return cursor_start_; }
  uint8_t cursor_end() const { return cursor_end_; }
  // Cells of the displayed page: character, attribute, 80 × 25 of them.
  const uint8_t* displayed_page() const;
  uint8_t* page_memory(uint8_t page);

  // Function 00h: a supported mode clears its memory and resets the cursors.
  void set_mode(uint8_t mode);
  // Test aid: the mode the PC was left in by whatever ran before.
  void force_mode(uint8_t mode);
  void set_cursor_shape(uint8_t start, uint8_t end);
  void set_cursor_position(uint8_t page, uint8_t row, uint8_t column);
  void select_page(uint8_t page);
  // Functions 06h (up) and 07h (down); `lines` 0 blanks the rectangle.
  void scroll(bool up, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
              uint8_t right);

  // The status register as the CRT controller's timing has it at this moment.
  uint8_t status(const Clock& clock) const;

 private:
  AddressSpace& memory_;
  bool monochrome_;
  uint8_t mode_;
  uint8_t columns_ = 80;
  uint8_t page_ = 0;
  std::array<CursorPosition, PAGES> cursor_{};
  uint8_t cursor_start_;
  uint8_t cursor_end_;
};

}  // namespace pc
