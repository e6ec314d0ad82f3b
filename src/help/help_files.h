// The help and manual files: an index file (25 records of location and byte
// offset) and a text file per pair, looked for in the configured help path.
// A text starts at its offset and ends at the next '#', the end of the file
// or after PAGE_BYTES_MAX bytes; 1Eh and 1Fh switch the text and background
// colours, carriage returns are ignored. Only regular files are read: a
// folder, FIFO or device counts as missing.
#pragma once

#include <cstdint>

#include "screen/window.h"

constexpr int HELP_INDEX_FILE_SIZE = 150;
constexpr int HELP_INDEX_ENTRIES = 25;
constexpr uint8_t TOGGLE_FOREGROUND = 0x1E;
constexpr uint8_t TOGGLE_BACKGROUND = 0x1F;
constexpr char PAGE_END = '#';
// A page that fits the viewer is 22 lines of 78 characters, under 2 KB with
// its line ends and colour switches. A text whose '#' never comes (a damaged
// file, or one without end) is cut off far beyond that, so that no page
// takes more than a moment to show.
constexpr long PAGE_BYTES_MAX = 64 * 1024;
// The help path (60 characters), a separator, an 8.3 name and the NUL.
constexpr int HELP_FILE_NAME_SIZE = 80;

struct HelpIndexEntry {
  int16_t location;
  uint32_t offset;
  bool operator==(const HelpIndexEntry&) const = default;
};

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
