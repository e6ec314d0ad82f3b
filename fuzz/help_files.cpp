// The help and manual readers over files made from the input: its first
// byte is the length of the index file, the bytes after it the index, the
// rest the text file. Both pairs (VNTLHelp and VNTLMan) get these files;
// both indexes are loaded, and every location they list is written into a
// viewer window as the help and as the manual page.
#include "help/help_files.h"

#include <algorithm>
#include <cstdint>

#include "fuzz_pc.h"
#include "help/help_state.h"
#include "help/page_viewer.h"
#include "screen/window_output.h"

namespace {

void write_pair(const FuzzPc& fuzz, const char* stem, const uint8_t* index, size_t index_size,
                const uint8_t* text, size_t text_size) {
  fuzz.write_file(std::string(stem) + ".INX", index, index_size);
  fuzz.write_file(std::string(stem) + ".TXT", text, text_size);
}

void show_every_page(const HelpIndex& index, void (*show_page)(int16_t, Window&)) {
  Window window;
  viewer_define(window, "Fuzz");
  for (const HelpIndexEntry& entry : index.entries) {
    window_goto(&window, 0, 0);
    show_page(entry.location, window);
  }
  window_release(window);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t index_size = std::min<size_t>(data[0], size - 1);
  const uint8_t* index = data + 1;
  const uint8_t* text = index + index_size;
  const size_t text_size = size - 1 - index_size;
  FuzzPc fuzz;
  write_pair(fuzz, "VNTLHelp", index, index_size, text, text_size);
  write_pair(fuzz, "VNTLMan", index, index_size, text, text_size);
  if (load_help_index()) show_every_page(help_index, show_help_page);
  if (load_manual_index()) show_every_page(manual_index, show_manual_page);
  return 0;
}
