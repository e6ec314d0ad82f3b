/*
 * Runs the menus until Exit to DOS sets quit. Each pass resets format_before_write from the
 * configuration and runs the menu, with the abbreviated-directory panel once a source is loaded.
 * The chosen command then goes through carry_out. menu_position holds both the chosen command and
 * the highlight the next menu starts from, and some commands overwrite it. The FAT buffer lives
 * for the span of the loop. source_loaded and source_format start cleared, so copy and directory
 * commands are refused until a load succeeds.
 */
#include "app/main_loop.h"

#include "app/program_menu.h"
#include "app/program_state.h"
#include "config/config_record.h"
#include "disk/cluster_map.h"
#include "disk/copier.h"
#include "disk/directory.h"
#include "disk/disk_state.h"
#include "disk/diskette_access.h"
#include "disk/drive_status.h"
#include "disk/formats.h"
#include "disk/loader.h"
#include "help/help_locations.h"
#include "help/help_state.h"
#include "help/manual.h"
#include "install/color_installer.h"
#include "install/config_file.h"
#include "install/option_dialogs.h"
#include "menus/standard_window.h"
#include "pc/pc.h"
#include "screen/screen_frame.h"
#include "screen/window_output.h"

namespace {

constexpr CommandCode FIRST_MENU_POSITION = 100;  // "Manual  " highlighted, nothing open

void open_manual(std::initializer_list<int16_t> locations) {
  // Clearing the request resets location_count to zero, so the locations are appended in the order
  // given; the longest list here has ten.
  manual_request = {};
  for (int16_t location : locations)
    manual_request.help_location[manual_request.location_count++] = location;
  show_manual();
}

void load(uint8_t drive) {
  // The silent scan (0) runs only after a successful load and fills the abbreviated directory that
  // the menu's panel shows.
  if (load_source_disk(drive) == 0) scan_directory(0);
}

void copy(uint8_t drive) {
  if (source_loaded)
    copy_disk(drive, source_format);
  else
    report_no_copy();
}

void carry_out(CommandCode command) {
  switch (command) {
    case COMMAND_MANUAL_VANTREL: open_manual({MANUAL_WHAT_IS_VANTREL}); break;
    case COMMAND_MANUAL_BENCHMARKS:
      open_manual({MANUAL_BENCHMARKS, MANUAL_BENCHMARK_FIGURES});
      break;
    case COMMAND_MANUAL_HISTORY: open_manual({MANUAL_HISTORY}); break;
    case COMMAND_MANUAL_PRODUCTS:
      open_manual({MANUAL_PRODUCTS, MANUAL_VIRTUAL_PC, MANUAL_DISKETTE_IMAGES, MANUAL_AUTOLOADER,
                   MANUAL_FAULT_INJECTION, MANUAL_HELP_COMPILER, MANUAL_INSTALLER,
                   MANUAL_SAMPLE_DISKETTES, MANUAL_ORDERING, MANUAL_ARCHIVES_AND_DRIVES});
      break;
    case COMMAND_MANUAL_MISC_INFO:
      open_manual({MANUAL_MISC_INFO, MANUAL_BATCH_RUNS, MANUAL_RUN_LOG, MANUAL_VERIFYING_COPIES});
      break;
    case COMMAND_LOAD_A: load(0); break;
    case COMMAND_LOAD_B: load(1); break;
    case COMMAND_COPY_A: copy(0); break;
    case COMMAND_COPY_B: copy(1); break;
    case COMMAND_FORMAT_OPTION: ask_force_format(); break;
    case COMMAND_DIRECTORY:
      if (source_loaded)
        scan_directory(1);
      else
        report_no_directory();
      break;
    case COMMAND_MAP_A: show_cluster_map(0, fat_buffer); break;
    case COMMAND_MAP_B: show_cluster_map(1, fat_buffer); break;
    case COMMAND_INFO_A: show_drive_status(0); break;
    case COMMAND_INFO_B: show_drive_status(1); break;
    case COMMAND_FORMAT_DISK: show_format_info(); break;
    case COMMAND_RETAIN: retain_config(); break;
    case COMMAND_COLORS:
      install_colors();
      // Overwriting the command makes the next menu start with Retain highlighted rather than on
      // the entry just used.
      menu_position = COMMAND_RETAIN;
      break;
    case COMMAND_SOUND:
      ask_sound();
      menu_position = COMMAND_RETAIN;
      break;
    case COMMAND_PATHS:
      ask_help_path();
      menu_position = COMMAND_RETAIN;
      break;
    case COMMAND_LOAD_AND_USE: load_and_use_config(); break;
    case COMMAND_EXIT_DOS: quit = 1; break;
    // Any code without a case only beeps.
    default: beep(); break;
  }
}

// The menu with the "Abbreviated Directory" panel of the loaded diskette below it.
CommandCode menu_with_panel() {
  ScreenFrame frame;
  // The frame is entered before the panel opens and left after it closes, so the two stay nested.
  screen_frame_enter(frame, {});
  Window panel;
  open_standard_window(panel, 16, 1, 19, 78, TITLE_TOP_CENTER, "► Abbreviated Directory ◄"_cp437);
  window_printf(" Volume Label  File name #1   File name #2   File name #3   File name #4\n");
  const AbbreviatedDirectory& d = abbreviated_directory;
  // The field widths of 14 and 15 line the values up under the column heads printed above.
  window_printf_glyphs(" %-14s%-15s%-15s%-15s%-15s", d.volume_label, d.file_names[0],
                       d.file_names[1], d.file_names[2], d.file_names[3]);
  const CommandCode command = menu_run(menu_table, menu_position);
  close_window(panel);
  screen_frame_leave(frame);
  return command;
}

}  // namespace

void main_loop() {
  menu_position = FIRST_MENU_POSITION;
  // The buffer is allocated before the first command, because both cluster-map commands use it.
  fat_buffer = static_cast<uint8_t*>(dos_malloc(FAT_BUFFER_SIZE));
  source_loaded = 0;
  source_format = NO_FORMAT;
  while (!quit) {
    // Setting it on every pass means each command starts from the configured formatting choice,
    // whatever an earlier command left.
    format_before_write = int16_t(live_config.force_format);
    menu_position = source_loaded ? menu_with_panel() : menu_run(menu_table, menu_position);
    carry_out(menu_position);
  }
  dos_free(fat_buffer);
  fat_buffer = nullptr;
}
