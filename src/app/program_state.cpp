#include "app/program_state.h"

#include "app/interactive.h"
#include "app/main_loop.h"
#include "app/program_menu.h"
#include "config/config_record.h"
#include "disk/disk_parameters.h"
#include "disk/formats.h"
#include "help/context_help.h"
#include "help/help_files.h"
#include "help/manual.h"
#include "install/config_file.h"
#include "screen/direct_video.h"
#include "screen/window.h"
#include "screen/window_output.h"

void reset_program_state() {
  reset_video_state();
  reset_window_state();
  reset_window_output_state();
  reset_disk_state();
  reset_disk_parameters_state();
  reset_config_file_state();
  reset_help_files_state();
  reset_context_help_state();
  reset_manual_state();
  reset_menu_state();
  reset_config_record_state();
  reset_interactive_state();
  reset_main_loop_state();
}
