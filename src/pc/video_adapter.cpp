/*
 * Models the video BIOS state for one adapter over the shared address space. Text pages sit in the
 * adapter's segment at 4 KB strides; set_mode resets mode, page and cursors, and scroll edits the
 * active page's cells in place. The status register comes from the clock alone, by placing the
 * current time within a frame of scan lines.
 */
#include "pc/video_adapter.h"

#include <algorithm>
#include <cstring>

#include "pc/clock.h"

namespace pc {

namespace {
// NTSC CGA timing: 262 lines of 63.56 µs (15.7 kHz, 60 Hz frames), 200 of
// them displayed; the beam is in horizontal retrace for the last 30 % of a
// line, and in vertical sync for 16 lines of the vertical blanking.
constexpr double LINE_US = 63.56;
constexpr int LINES_PER_FRAME = 262;
constexpr int DISPLAYED_LINES = 200;
constexpr double DISPLAYED_FRACTION = 0.70;
constexpr int VSYNC_FIRST = 224;
constexpr int VSYNC_LAST = 239;
// MDA: 18.43 kHz lines, 370 per frame (50 Hz), 350 displayed.
constexpr double MONO_LINE_US = 54.25;
constexpr int MONO_LINES_PER_FRAME = 370;
constexpr int MONO_DISPLAYED_LINES = 350;

constexpr uint8_t COLOR_CURSOR_START = 6, COLOR_CURSOR_END = 7;
constexpr uint8_t MONO_CURSOR_START = 11, MONO_CURSOR_END = 12;

// Modes 0, 1, 4, 5 and 0Dh are 40 columns wide; every other mode counts as 80.
uint8_t columns_of(uint8_t mode) {
  switch (mode) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 0x0D: return 40;
    default: return 80;
  }
}
}  // namespace

VideoAdapter::VideoAdapter(AddressSpace& memory, bool monochrome)
    : memory_(memory),
      monochrome_(monochrome),
      mode_(monochrome ? MONO_MODE : 3),
      cursor_start_(monochrome ? MONO_CURSOR_START : COLOR_CURSOR_START),
      cursor_end_(monochrome ? MONO_CURSOR_END : COLOR_CURSOR_END) {
  // Clears the text memory and sets the column count for the starting mode.
  set_mode(mode_);
}

uint8_t* VideoAdapter::page_memory(uint8_t page) {
  return memory_.at(segment(), uint16_t((page % PAGES) * TEXT_PAGE_BYTES));
}

const uint8_t* VideoAdapter::displayed_page() const {
  return memory_.at(segment(), uint16_t(page_ * TEXT_PAGE_BYTES));
}

void VideoAdapter::set_mode(uint8_t mode) {
  const uint8_t m = mode & 0x7F;  // bit 7 asks to keep the memory
  // An unsupported mode leaves all state as it was; on colour, only modes 0 to 6 are accepted.
  const bool supported = monochrome_ ? m == MONO_MODE : m <= 6;
  if (!supported) return;
  mode_ = m;
  columns_ = columns_of(m);
  page_ = 0;
  cursor_.fill({});
  cursor_start_ = monochrome_ ? MONO_CURSOR_START : COLOR_CURSOR_START;
  cursor_end_ = monochrome_ ? MONO_CURSOR_END : COLOR_CURSOR_END;
  if (!(mode & 0x80)) {
    uint8_t* p = memory_.at(segment(), 0);
    // Blanks 2048 cells on mono or 8192 on colour with spaces of attribute 07h. With bit 7 set the
    // memory stays, but page and cursors still reset.
    const int bytes = monochrome_ ? 4096 : 16384;
    for (int i = 0; i < bytes; i += 2) {
      p[i] = ' ';
      p[i + 1] = 0x07;
    }
  }
}

// Checks no support and touches neither memory nor cursors.
void VideoAdapter::force_mode(uint8_t mode) {
  mode_ = mode;
  columns_ = columns_of(mode);
}

void VideoAdapter::set_cursor_shape(uint8_t start, uint8_t end) {
  cursor_start_ = start;
  cursor_end_ = end;
}

void VideoAdapter::set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
  cursor_[page % PAGES] = {row, column};
}

void VideoAdapter::select_page(uint8_t page) {
  // Mono has only page 0. An out-of-range page is ignored, which keeps page_ below PAGES for
  // displayed_page.
  if (page < (monochrome_ ? 1 : PAGES)) page_ = page;
}

void VideoAdapter::scroll(bool up, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                          uint8_t bottom, uint8_t right) {
  const int cols = columns_;
  bottom = uint8_t(std::min<int>(bottom, SCREEN_ROWS - 1));
  right = uint8_t(std::min<int>(right, cols - 1));
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  const int width = right - left + 1;
  // A count of 0, or one at least the rectangle's height, blanks the whole rectangle, since
  // nothing is then moved.
  if (lines == 0 || lines >= height) lines = uint8_t(height);
  uint8_t* page = page_memory(page_);
  auto row_at = [&](int r) { return page + (r * cols + left) * 2; };
  const int moved = height - lines;
  // Up copies from the top row down and down copies from the bottom row up, so each source row is
  // read before it is overwritten. For up by 1 over rows 0–24, row 1 goes to 0 and so on to row 24
  // going to 23, then row 24 is blanked.
  for (int i = 0; i < moved; ++i) {
    const int dst = up ? top + i : bottom - i;
    const int src = up ? dst + lines : dst - lines;
    std::memmove(row_at(dst), row_at(src), size_t(width) * 2);
  }
  for (int i = 0; i < lines; ++i) {
    uint8_t* row = row_at(up ? bottom - i : top + i);
    for (int c = 0; c < width; ++c) {
      row[c * 2] = ' ';
      row[c * 2 + 1] = attribute;
    }
  }
}

uint8_t VideoAdapter::status(const Clock& clock) const {
  const double line_us = monochrome_ ? MONO_LINE_US : LINE_US;
  const int frame_lines = monochrome_ ? MONO_LINES_PER_FRAME : LINES_PER_FRAME;
  const int shown = monochrome_ ? MONO_DISPLAYED_LINES : DISPLAYED_LINES;
  const double lines = double(clock.now_us()) / line_us;
  const auto line_count = uint64_t(lines);
  const int line = int(line_count % uint64_t(frame_lines));
  const double within = lines - double(line_count);
  uint8_t status = 0;
  if (line >= shown || within >= DISPLAYED_FRACTION) status |= STATUS_DISPLAY_DISABLED;
  if (!monochrome_ && line >= VSYNC_FIRST && line <= VSYNC_LAST) status |= STATUS_VERTICAL_RETRACE;
  // The MDA's bit 3 is its video signal; it carries no timing a program can use.
  return status;
}

}  // namespace pc
