/*
 * Writes the loaded track image onto the diskette in one drive, cylinder by cylinder: head 0, then
 * head 1 for two-sided formats, showing each cylinder number as it goes. The outcome goes to
 * report_copy_end whether or not the copy failed. Only a success raises copies_made, and a failure
 * shows its code in an error box.
 */
#include "disk/copier.h"

#include <cstdio>

#include "config/config_record.h"
#include "disk/disk_state.h"
#include "disk/diskette_access.h"
#include "disk/formats.h"
#include "disk/progress.h"
#include "disk/work_report.h"
#include "help/help_locations.h"
#include "menus/message_box.h"
#include "menus/standard_window.h"
#include "screen/screen_frame.h"
#include "screen/window_output.h"

namespace {

constexpr int ERROR_CODE_INDEX = 26;  // right after "Error code (F1 for help): "
const HelpContext COPY_ERROR_HELP = {2, {HELP_COPY_ERROR, HELP_COPY_ERROR_CODES}};

// Writes every track of the source; 0, or the result of the write that failed.
int16_t write_whole_diskette(uint8_t drive, const DiskFormat& format) {
  const auto tracks = uint8_t(format.tracks & 0xFF);
  const auto sectors = uint8_t(format.sectors_per_track & 0xFF);
  spin_up_drive(drive);
  for (uint8_t c = 0; c < tracks; ++c) {
    show_track_number(c);
    if (const int16_t error = write_sectors(drive, 0, c, 1, sectors, track_image.head0[c]))
      return error;
    if (format.sides == 2) {
      if (const int16_t error = write_sectors(drive, 1, c, 1, sectors, track_image.head1[c]))
        return error;
    }
  }
  return 0;
}

}  // namespace

// format_type indexes the table unchecked, so it must be 0-3.
int16_t copy_disk(uint8_t drive, int16_t format_type) {
  ScreenFrame frame;
  screen_frame_enter(frame, {});
  Window window;
  open_standard_window(window, 11, 26, 14, 52, TITLE_TOP_LEFT, "► Copying Disk ◄"_cp437);
  window_printf("  Drive %c:  On track 00", 'A' + drive);
  window_printf("\n  Making copy number %d", copies_made + 1);
  // Stops at the first failing track, so the tracks after it are never written.
  const int16_t error = write_whole_diskette(drive, disk_format_table[format_type]);
  close_window(window);
  screen_frame_leave(frame);
  report_copy_end(drive, int16_t(copies_made + 1), error, format_type);

  if (error == 0) {
    ++copies_made;
    return 0;
  }
  beep();
  char code_line[] = "Error code (F1 for help):            ";
  // The code overwrites the blanks from column 26, left-aligned in three columns, and snprintf's
  // terminator ends the line there, so error 6 gives "…: 6  ". A negative signed-byte status such
  // as −128 takes four columns and still fits the twelve bytes left.
  std::snprintf(code_line + ERROR_CODE_INDEX, sizeof code_line - ERROR_CODE_INDEX, "%-3d", error);
  const char* const lines[] = {"Error copying to diskette.  Destination diskette is bad!",
                               code_line};
  const DialogDescriptor dialog = {"Copy Error", "", "2", lines};
  char no_text[1] = "";
  message_box(ANSWER_ANY_KEY, BOX_CENTERED, dialog, COPY_ERROR_HELP, BOX_ERROR_COLORS, no_text, 0);
  return 1;
}
