// The help and manual files (help/help_file_format.h), a pair for each
// viewer, looked for in the configured help path. A text starts at its
// offset and ends at the next PAGE_END, the end of the file or after
// PAGE_BYTES_MAX bytes. Only regular files are read: a folder, FIFO or
// device counts as missing.
#pragma once

#include <cstdint>

#include "help/help_file_format.h"
#include "screen/window.h"

// A page that fits the viewer is 22 lines of 78 characters, under 2 KB with
// its line ends and colour switches. A text whose end never comes (a
// damaged file, or one without end) is cut off far beyond that, so that no
// page takes more than a moment to show.
constexpr long PAGE_BYTES_MAX = 64 * 1024;
// The help path (60 characters), a separator, an 8.3 name and the NUL.
constexpr int HELP_FILE_NAME_SIZE = 80;

struct HelpIndex {
  HelpIndexEntry entries[HELP_INDEX_ENTRIES];
  bool operator==(const HelpIndex&) const = default;
};

// help_index and manual_index are in help/help_state.h.

// 1 when the index was read, 0 when not (the index is then cleared).
int16_t load_help_index();
int16_t load_manual_index();
// The live help path, a "\" unless it is empty or ends in "\" or ":", and
// `file_name`.
void build_help_file_name(const char* file_name, char (&full_name)[HELP_FILE_NAME_SIZE]);
// Write one location's text, or the matching error text, into the window's
// content at its cursor.
void show_help_page(int16_t location, Window& window);
void show_manual_page(int16_t location, Window& window);
