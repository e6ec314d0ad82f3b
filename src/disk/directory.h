// The root directory of the diskette held in memory: listed page by page in
// a window, or walked silently to gather the volume label and the first four
// names for the main screen's panel.
#pragma once

#include <cstdint>

constexpr int DIR_ENTRY_SIZE = 32;
constexpr int DIR_PAGE_ENTRIES = 18;

// Needs a loaded source. Both modes fill the abbreviated directory.
void scan_directory(int16_t show);
// Decodes one 32-byte entry; `index` counts the entries listed so far.
// 1 when the entry is a listed file or subdirectory, else 0.
int16_t decode_dir_entry(const uint8_t* entry, int16_t index, int16_t show);
// Removes leading and trailing blanks (20h) in place.
void trim_blanks(char* text);
// The Directory command with nothing loaded.
void report_no_directory();
