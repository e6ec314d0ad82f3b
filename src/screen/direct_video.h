// The text screen: start-up, the direct-video writer and the hardware cursor.
//
// The screen is 25 rows (0-24) by 80 columns (0-79). A cell is 16 bits: the
// code page 437 character in the low byte, the attribute (background × 16 +
// foreground) in the high byte. The direct-video operations write cells
// straight into video memory; on a colour adapter each cell waits for a
// horizontal retrace (or goes at once during the vertical retrace), so the
// screen never shows snow.
#pragma once

#include <cstdint>

using Cell = uint16_t;

// Where the next cell goes and how it is written.
struct VideoCursor {
  uint16_t offset;       // byte offset of the next cell: (row × columns + column) × 2
  uint16_t segment;      // B800h colour, B000h monochrome
  uint16_t attribute;    // low byte written by video_putc and video_puts
  uint16_t status_port;  // 3DAh colour, 3BAh monochrome
  uint16_t columns;      // columns of the current mode, as the BIOS reports them
  bool operator==(const VideoCursor&) const = default;
};

// video_memory and the cursor record (cursor_visible, cursor_start_line,
// cursor_end_line) are in screen/toolkit_state.h.

void screen_init(VideoCursor& video);
int16_t is_color_display();

void video_goto(int8_t row, int8_t column, VideoCursor& video);
void video_set_attr(uint16_t attribute, VideoCursor& video);
void video_putc(uint8_t character, VideoCursor& video);
void video_puts(const char* text, VideoCursor& video);
// Rectangles: a screen row is 160 bytes below the previous one; the offset
// stays where it was. Nothing clips.
void video_fill(int rows, int cols, Cell cell, VideoCursor& video);
void video_read_rect(int rows, int cols, Cell* buffer, VideoCursor& video);
void video_write_rect(int rows, int cols, const Cell* buffer, VideoCursor& video);

void cursor_block();
void cursor_underline();
void cursor_show(int16_t visible);
void cursor_set_position(uint8_t row, uint8_t column, uint8_t page);
uint8_t cursor_row();
uint8_t cursor_column();
