#include "app/program_state.h"

#include "config/config_file.h"
#include "disk/disk_parameters.h"
#include "disk/formats.h"
#include "screen/video.h"

void reset_program_state() {
  reset_video_state();
  reset_disk_state();
  reset_disk_parameters_state();
  reset_config_file_state();
}
