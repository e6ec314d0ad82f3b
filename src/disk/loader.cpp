/*
 * Reads the whole source diskette into the track image after validating its drive, then records
 * the outcome. The platform hears of it through report_load_end, a failure gets a "Read Error"
 * box, and source_loaded and source_format are updated to match.
 */
#include "disk/loader.h"

#include <cstring>

#include "config/config_record.h"
#include "disk/disk_state.h"
#include "disk/diskette_access.h"
#include "disk/formats.h"
#include "disk/progress.h"
#include "disk/validate_drive.h"
#include "disk/work_report.h"
#include "help/help_locations.h"
#include "menus/message_box.h"
#include "menus/standard_window.h"
#include "screen/screen_frame.h"
#include "screen/window_output.h"

namespace {

const char* const READ_ERROR_LINES[] = {"Error reading diskette.  Source diskette not loaded!"};
const DialogDescriptor READ_ERROR_DIALOG = {"Read Error", "", "1", READ_ERROR_LINES};
const HelpContext READ_ERROR_HELP = {1, {HELP_READ_ERROR}};

void reset_abbreviated_directory() {
  abbreviated_directory = {};
  std::strcpy(abbreviated_directory.volume_label, "No Vol Label");
}

// Reads every track of the diskette in `drive` into the track image;
// returns the format type, or −1 when any of it failed.
int16_t read_whole_diskette(uint8_t drive) {
  const int16_t type = detect_format(drive);
  if (type < 0 || type >= FORMAT_COUNT) return -1;
  const DiskFormat& format = disk_format_table[type];
  const auto tracks = uint8_t(format.tracks & 0xFF);
  const auto sectors = uint8_t(format.sectors_per_track & 0xFF);
  for (uint8_t c = 0; c < tracks; ++c) {
    show_track_number(c);
    if (format.sides == 2) {
      // Both heads are read even when the first fails.
      const int16_t head0 = read_sectors(drive, 0, c, 1, sectors, track_image.head0[c]);
      const int16_t head1 = read_sectors(drive, 1, c, 1, sectors, track_image.head1[c]);
      if (head0 || head1) return -1;
    } else if (read_sectors(drive, 0, c, 1, sectors, track_image.head0[c])) {
      return -1;
    }
  }
  return type;
}

}  // namespace

int16_t load_source_disk(uint8_t drive) {
  ScreenFrame frame;
  screen_frame_enter(frame, {});
  reset_abbreviated_directory();

  // Stays −1 when the drive check is given up, which is reported as a failed load.
  int16_t type = -1;
  if (validate_drive(drive)) {
    Window window;
    open_standard_window(window, 11, 26, 13, 53, TITLE_TOP_LEFT, "► Reading Disk ◄"_cp437);
    window_printf("  Drive %c:  On track 00", 'A' + drive);
    type = read_whole_diskette(drive);
    close_window(window);
  }
  report_load_end(drive, type < 0 ? 1 : 0, type);
  if (type < 0) {
    beep();
    char no_text[1] = "";
    message_box(ANSWER_ANY_KEY, BOX_CENTERED, READ_ERROR_DIALOG, READ_ERROR_HELP, BOX_ERROR_COLORS,
                no_text, 0);
    // source_format keeps its earlier value on failure; only source_loaded says nothing is loaded.
    source_loaded = 0;
  } else {
    source_loaded = 1;
    source_format = type;
  }
  screen_frame_leave(frame);
  copies_made = 0;
  return type < 0 ? 1 : 0;
}
