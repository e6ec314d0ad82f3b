#include "app/interactive.h"

#include "screen/devices.h"
#include "screen/video.h"

// For now a framed page that waits for a key.
void run_interactive() {
  VideoCursor video{};
  screen_init(video);
  const uint16_t frame = 0x1B00, text = 0x1E00;
  video_goto(0, 0, video);
  video_fill(25, 80, Cell(text | ' '), video);
  video_goto(0, 0, video);
  video_fill(1, 80, Cell(frame | 0xCD), video);
  video_goto(24, 0, video);
  video_fill(1, 80, Cell(frame | 0xCD), video);
  video_goto(1, 0, video);
  video_fill(23, 1, Cell(frame | 0xBA), video);
  video_goto(1, 79, video);
  video_fill(23, 1, Cell(frame | 0xBA), video);
  video_goto(0, 0, video);
  video_fill(1, 1, Cell(frame | 0xC9), video);
  video_goto(0, 79, video);
  video_fill(1, 1, Cell(frame | 0xBB), video);
  video_goto(24, 0, video);
  video_fill(1, 1, Cell(frame | 0xC8), video);
  video_goto(24, 79, video);
  video_fill(1, 1, Cell(frame | 0xBC), video);
  video_goto(12, 28, video);
  video_set_attr(text >> 8, video);
  video_puts("\x10 Vantrel \x11  Press any key.", video);
  cursor_set_position(12, 54, 0);
  read_key();
}
