#include "app/startup.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/batch_run.h"
#include "app/interactive.h"
#include "disk/disk_parameters.h"
#include "disk/formats.h"
#include "install/config_file.h"
#include "pc/hardware.h"
#include "pc/pc.h"
#include "screen/direct_video.h"
#include "screen/dos_memory.h"
#include "screen/toolkit_state.h"

namespace {

constexpr size_t MESSAGE_LINE_SIZE = 96;  // the longest line and its line end, with room

// The stop messages go to DOS standard output: the screen is not set up yet.
__attribute__((format(printf, 1, 2))) void message(const char* format, ...) {
  char line[MESSAGE_LINE_SIZE];
  va_list values;
  va_start(values, format);
  std::vsnprintf(line, sizeof line, format, values);
  va_end(values);
  dos_write_string(line);
}

void memory_message(uint32_t first_measurement_kb) {
  message("\n\aVantrel requires about 512K of free system memory for correct operation.");
  message("\nA 640K system with just DOS loaded is recommended.  You require another");
  message("\n%dK of free RAM to run Vantrel.  This estimate may be off if your RAM",
          MEMORY_NEEDED_KB - int(first_measurement_kb));
  message("\nis fragmented.  Try rebooting your computer and running VNTL again.");
  message("\n\nStoping execution!\n");
}

}  // namespace

int program_entry(const std::vector<std::string>& arguments, int16_t batch_copies) {
  if (dos_version().major <= 2) {
    message("\n\aVantrel requires DOS 3.0 or later for correct operation!");
    message("\n\nStoping exection!\n");
    return 1;
  }
  dos_ignore_break();
  if (arguments.size() == 1) {
    // The name is kept as typed; one that does not fit is refused rather
    // than cut, which would name some other file.
    if (arguments[0].size() >= CONFIG_FILE_NAME_SIZE) {
      message("\n\aThe configuration file name may be at most %d characters long!",
              CONFIG_FILE_NAME_SIZE - 1);
      message("\n\nStoping execution!\n");
      return 1;
    }
    std::strcpy(config_file_name, arguments[0].c_str());
  }
  const uint32_t first_measurement = free_memory_kb();
  if (!allocate_track_image() || free_memory_kb() <= MIN_FREE_KB) {
    memory_message(first_measurement);
    return 1;
  }
  video_memory = pc_address(is_color_display() ? pc::COLOR_SEGMENT : pc::MONO_SEGMENT, 0);
  save_disk_parameters();
  tune_disk_parameters(1);

  if (batch_copies > 0)
    run_batch(batch_copies);
  else
    run_interactive();

  tune_disk_parameters(0);
  return 0;
}
