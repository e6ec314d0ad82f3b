#include "app/batch_run.h"

#include "config/config_record.h"
#include "disk/copier.h"
#include "disk/disk_state.h"
#include "disk/formats.h"
#include "disk/loader.h"
#include "install/config_file.h"
#include "pc/pc.h"
#include "screen/direct_video.h"

namespace {
constexpr uint8_t SOURCE_DRIVE = 0;
constexpr uint8_t COPY_DRIVE = 1;
}  // namespace

void run_batch(int16_t copies) {
  set_default_config();
  load_config_at_startup();
  dos_ignore_break();
  VideoCursor screen{};  // the loader's and copier's windows need the mode set
  screen_init(screen);
  source_loaded = 0;
  source_format = NO_FORMAT;
  if (load_source_disk(SOURCE_DRIVE) != 0) return;
  for (int16_t n = 0; n < copies; ++n) {
    // As the main loop does before every command.
    format_before_write = int16_t(live_config.force_format);
    copy_disk(COPY_DRIVE, source_format);
  }
}
