/*
 * Validates the drive, detects its format and lists that type's figures from the format table in a
 * window. When detection gives −1 (FAT unreadable) or a value beyond the table, it beeps and shows
 * the reported type instead. The window always waits for a key before closing, and nothing is
 * shown when validation is given up.
 */
#include "disk/drive_status.h"

#include "config/config_record.h"
#include "disk/diskette_access.h"
#include "disk/formats.h"
#include "disk/validate_drive.h"
#include "help/help_locations.h"
#include "menus/standard_window.h"
#include "screen/screen_frame.h"
#include "screen/window_output.h"

namespace {

void print_figures(char letter, int16_t type) {
  const DiskFormat& f = disk_format_table[type];
  window_printf("\n Drive %c: type is %d", letter, type);
  window_printf("\n\n Sides: %d  Tracks: %d", f.sides, f.tracks);
  window_printf("\n Bytes per sector: %d", f.bytes_per_sector);
  window_printf("\n Sectors per track: %d", f.sectors_per_track);
  window_printf("\n Total bytes on diskette: %ld", long(f.data_bytes));
  window_printf("\n First dir sector on track 0, sector %d", f.first_directory_sector);
  window_printf("\n Clusters per track: %d", f.clusters_per_track);
  window_printf("\n Cluster range: 2-%d", f.highest_cluster);
}

}  // namespace

void show_drive_status(uint8_t drive) {
  ScreenFrame frame;
  screen_frame_enter(frame, {HELP_DRIVE_STATUS});
  if (validate_drive(drive)) {
    Window window;
    open_standard_window(window, 5, 20, 19, 60, TITLE_TOP_LEFT, "► Drive Status ◄"_cp437);
    const char letter = char('A' + drive);
    const int16_t type = detect_format(drive);
    // Only 0-3 index the table; −1 and larger types take the error branch.
    if (type >= 0 && type < FORMAT_COUNT) {
      print_figures(letter, type);
    } else {
      beep();
      window_printf("\n Error with drive %c:!", letter);
      window_printf("\n Drive type %d reported (0-3 valid)!", type);
    }
    prompt_for_key("\n\n Press any key to continue. ");
    close_window(window);
  }
  screen_frame_leave(frame);
}
