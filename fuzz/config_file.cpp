// The configuration reader over a file made from the input: read at
// start-up, then a help page (whose error text shows the help path) drawn
// in the colours now in force, then read again through the Load&Use dialog,
// which takes the offered name with Enter.
#include "install/config_file.h"

#include <cstdint>

#include "fuzz_pc.h"
#include "help/help_files.h"
#include "help/page_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPc fuzz;
  fuzz.write_file(config_file_name, data, size);
  load_config_at_startup();
  Window window;
  viewer_define(window, "Fuzz");
  show_help_page(0, window);
  window_release(window);
  load_and_use_config();
  return 0;
}
