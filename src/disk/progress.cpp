/*
 * Writes the tens and units digits into the character bytes at columns 48 and 49; a cylinder of
 * 100 or more shows only its last two digits.
 */
#include "disk/progress.h"

#include "disk/diskette_access.h"
#include "screen/direct_video.h"
#include "screen/toolkit_state.h"

void show_track_number(int cylinder) {
  // Character bytes only: the window's attributes stay.
  uint8_t* cell = video_memory + (PROGRESS_ROW * 80 + PROGRESS_TRACK_COLUMN) * 2;
  cell[0] = uint8_t('0' + cylinder / 10 % 10);
  cell[2] = uint8_t('0' + cylinder % 10);
}
