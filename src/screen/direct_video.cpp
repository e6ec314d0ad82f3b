/*
 * Drives the text screen through a VideoCursor record that holds where the next cell goes, in what
 * attribute, in which video segment, and which status port to poll. screen_init fills that record
 * from the BIOS mode and the equipment word, and every other writer relies on it. Each cell read
 * or write first waits for a retrace on a colour adapter. video_goto and video_putc move the
 * record's offset, while the rectangle functions index rows from that offset without moving it.
 * The cursor shape calls also store their scan lines in the shared cursor record, but cursor_show
 * changes only the hardware.
 */
#include "screen/direct_video.h"

#include "pc/hardware.h"
#include "pc/pc.h"
#include "screen/toolkit_state.h"

namespace {

constexpr uint8_t CURSOR_HIDDEN = 0x20;  // bit 5 of the start line
constexpr int SCREEN_ROW_BYTES = 160;

// Wait until a cell can be touched without snow: at once on a monochrome
// adapter or during the vertical retrace, else at the start of the next
// horizontal retrace. (The PC masks interrupts for the last stretch; nothing
// interrupts the virtual PC's program between two port reads anyway.)
void wait_for_retrace(const VideoCursor& video) {
  // Any status port other than the colour one, that is the monochrome adapter, gets no wait at
  // all.
  if (video.status_port != pc::COLOR_STATUS_PORT) return;
  uint8_t status = port_in(video.status_port);
  if (status & pc::STATUS_VERTICAL_RETRACE) return;
  // A horizontal retrace already under way may have too little time left, so it is waited out,
  // unless the vertical retrace starts in the meantime.
  while (status & pc::STATUS_DISPLAY_DISABLED) {
    status = port_in(video.status_port);
    if (status & pc::STATUS_VERTICAL_RETRACE) return;
  }
  // Spins until the next horizontal retrace begins, which gives the caller the whole of it for one
  // cell.
  while (!(port_in(video.status_port) & pc::STATUS_DISPLAY_DISABLED)) {
  }
}

Cell read_cell(const VideoCursor& video, uint16_t offset) {
  wait_for_retrace(video);
  const uint8_t* p = pc_address(video.segment, offset);
  return Cell(p[0] | p[1] << 8);
}

void write_cell(const VideoCursor& video, uint16_t offset, Cell cell) {
  wait_for_retrace(video);
  uint8_t* p = pc_address(video.segment, offset);
  p[0] = uint8_t(cell & 0xFF);
  p[1] = uint8_t(cell >> 8);
}

uint16_t cell_offset(const VideoCursor& video, int row, int col) {
  // Rows are a fixed 160 bytes apart, whatever video.columns says. For example, row 2 column 3
  // from offset 0 is 320 + 6 = 326.
  return uint16_t(video.offset + row * SCREEN_ROW_BYTES + col * 2);
}

void set_shape(int16_t start_line, int16_t end_line) {
  // The scan lines are stored in the shared cursor record so that cursor_state_save can capture
  // them later.
  cursor_start_line = start_line;
  cursor_end_line = end_line;
  bios_video_set_cursor_shape(uint8_t(start_line), uint8_t(end_line));
}

}  // namespace

void screen_init(VideoCursor& video) {
  const uint8_t mode = bios_video_get_mode().mode;
  // Only the low three bits of the mode are compared. For example, mode 83h gives kind 3 and is
  // kept.
  const uint8_t kind = mode & 0x07;
  if (kind != 2 && kind != 3 && kind != pc::MONO_MODE) bios_video_set_mode(2);
  // The segment and status port follow the equipment word, not the mode just checked or set.
  if ((bios_equipment_list() & pc::EQUIPMENT_VIDEO_BITS) == pc::EQUIPMENT_MONO_80) {
    video.segment = pc::MONO_SEGMENT;
    video.status_port = pc::MONO_STATUS_PORT;
  } else {
    video.segment = pc::COLOR_SEGMENT;
    video.status_port = pc::COLOR_STATUS_PORT;
  }
  bios_video_select_page(0);
  video.offset = 0;
  video.attribute = 7;
  // The columns are read after any mode switch above, so they describe the mode now in force.
  video.columns = bios_video_get_mode().columns;
}

// The full mode byte is compared here, not the low three bits that screen_init uses.
int16_t is_color_display() { return bios_video_get_mode().mode != pc::MONO_MODE; }

void video_goto(int8_t row, int8_t column, VideoCursor& video) {
  // The offset is measured from the page start in the current column count. For example, row 1
  // column 5 on 80 columns gives (80 + 5) × 2 = 170.
  video.offset = uint16_t((row * video.columns + column) * 2);
}

// Only the low byte is kept, since a cell has just one attribute byte.
void video_set_attr(uint16_t attribute, VideoCursor& video) { video.attribute = attribute & 0xFF; }

void video_putc(uint8_t character, VideoCursor& video) {
  write_cell(video, video.offset, Cell(video.attribute << 8 | character));
  // Memory is linear, so writing past the last column carries on at the start of the next row.
  video.offset = uint16_t(video.offset + 2);
}

void video_puts(const char* text, VideoCursor& video) {
  for (; *text; ++text) video_putc(uint8_t(*text), video);
}

void video_fill(int rows, int cols, Cell cell, VideoCursor& video) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) write_cell(video, cell_offset(video, r, c), cell);
}

// The buffer receives rows × cols cells, row after row.
void video_read_rect(int rows, int cols, Cell* buffer, VideoCursor& video) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) *buffer++ = read_cell(video, cell_offset(video, r, c));
}

void video_write_rect(int rows, int cols, const Cell* buffer, VideoCursor& video) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) write_cell(video, cell_offset(video, r, c), *buffer++);
}

void cursor_block() {
  if (bios_video_get_mode().mode == pc::MONO_MODE)
    set_shape(0, 13);
  else
    set_shape(0, 7);
}

void cursor_underline() {
  if (bios_video_get_mode().mode == pc::MONO_MODE)
    set_shape(12, 13);
  else
    set_shape(6, 7);
}

// Only bit 5 of the start line changes. The end line is kept, and cursor_visible is left alone.
void cursor_show(int16_t visible) {
  const BiosCursor c = bios_video_get_cursor(0);
  const uint8_t start =
      visible ? uint8_t(c.start_line & ~CURSOR_HIDDEN) : uint8_t(c.start_line | CURSOR_HIDDEN);
  bios_video_set_cursor_shape(start, c.end_line);
}

void cursor_set_position(uint8_t row, uint8_t column, uint8_t page) {
  bios_video_set_cursor_position(page, row, column);
}

// Both readers query page 0 only.
uint8_t cursor_row() { return bios_video_get_cursor(0).row; }
uint8_t cursor_column() { return bios_video_get_cursor(0).column; }
