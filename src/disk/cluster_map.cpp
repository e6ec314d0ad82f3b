/*
 * Shows a window mapping the first FAT of the diskette in a drive, one character per entry from 0
 * up to the format's highest cluster. The drive is validated first and its format detected. The
 * FAT is then read into the caller's buffer. A bad format or a failed read each prints its own
 * error in the window, and every path waits for a key before the window closes.
 */
#include "disk/cluster_map.h"

#include "config/config_record.h"
#include "disk/diskette_access.h"
#include "disk/formats.h"
#include "disk/validate_drive.h"
#include "help/help_locations.h"
#include "menus/standard_window.h"
#include "screen/screen_frame.h"
#include "screen/window_output.h"

namespace {

// One character per FAT entry: '*' for any nonzero entry (in use, bad or
// end of chain), '.' for a free one.
void print_map(const uint8_t* fat, uint16_t highest_cluster) {
  // Entries 0 and 1 are printed too, so the line labels count from 0. For 360K (highest 355) that
  // is 356 characters on 8 lines, the last line holding 6.
  for (uint16_t n = 0; n <= highest_cluster; ++n) {
    if (n % MAP_ENTRIES_PER_LINE == 0) {
      if (n != 0) window_printf("\n");
      window_printf(" Cluster %3d ", n);
    }
    window_putc(fat12_entry(n, fat) ? '*' : '.');
  }
}

}  // namespace

void show_cluster_map(uint8_t drive, uint8_t* map_buffer) {
  ScreenFrame frame;
  screen_frame_enter(frame, {HELP_CLUSTER_MAP});
  if (validate_drive(drive)) {
    Window window;
    open_standard_window(window, 4, 7, 20, 72, TITLE_TOP_LEFT, "► Cluster Usage Map ◄"_cp437);
    window_printf("\n Disk map:   * = Data   . = Blank\n\n");
    const int16_t type = detect_format(drive);
    if (type < 0 || type >= FORMAT_COUNT) {
      beep();
      window_printf("\n\n Drive type %d not supported!", type);
    } else if (read_fat(drive, map_buffer) != 0) {
      beep();
      window_printf("\n\n Error reading drive!");
    } else {
      print_map(map_buffer, disk_format_table[type].highest_cluster);
    }
    prompt_for_key("\n\n              Press any key to continue. ");
    close_window(window);
  }
  screen_frame_leave(frame);
}
