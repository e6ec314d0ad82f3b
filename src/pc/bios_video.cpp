// int 10h (video) and int 11h (equipment list).
#include "pc/hardware.h"
#include "pc/machine.h"
#include "pc/pc.h"

using pc::machine;

namespace {
// Every video call, queries included, spends the BIOS-call time before the adapter is touched.
pc::VideoAdapter& video_call() {
  machine().spend(pc::BIOS_CALL_US);
  return machine().video;
}
}  // namespace

// Resolves a segment and offset through the machine's memory without spending any time.
uint8_t* pc_address(uint16_t segment, uint16_t offset) {
  return machine().memory.at(segment, offset);
}

void bios_video_set_mode(uint8_t mode) { video_call().set_mode(mode); }

void bios_video_set_cursor_shape(uint8_t start_line, uint8_t end_line) {
  video_call().set_cursor_shape(start_line, end_line);
}

void bios_video_set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
  video_call().set_cursor_position(page, row, column);
}

BiosCursor bios_video_get_cursor(uint8_t page) {
  const pc::VideoAdapter& v = video_call();
  const auto position = v.cursor(page);
  // The row and column belong to the requested page, while the cursor shape comes from the adapter
  // as a whole and takes no page.
  return {position.row, position.column, v.cursor_start(), v.cursor_end()};
}

void bios_video_select_page(uint8_t page) { video_call().select_page(page); }

void bios_video_scroll(uint8_t function, uint8_t lines, uint8_t attribute, uint8_t top,
                       uint8_t left, uint8_t bottom, uint8_t right) {
  // Only function 6, scroll up in int 10h, passes true; any other value, 7 included, takes the
  // other direction.
  video_call().scroll(function == 6, lines, attribute, top, left, bottom, right);
}

BiosVideoMode bios_video_get_mode() {
  const pc::VideoAdapter& v = video_call();
  return {v.mode(), v.columns(), v.active_page()};
}

// Diskettes and two drives are always reported, and only the initial video bits depend on whether
// the adapter is monochrome.
uint16_t bios_equipment_list() {
  const pc::VideoAdapter& v = video_call();
  return pc::EQUIPMENT_DISKETTES | pc::EQUIPMENT_TWO_DRIVES |
         (v.monochrome() ? pc::EQUIPMENT_MONO_80 : pc::EQUIPMENT_COLOR_80);
}
