// The help and manual files, as the help compiler (tools/help_compiler)
// writes them and the viewers read them: a pair of files for each viewer.
//
// The index file: HELP_INDEX_ENTRIES records of HELP_INDEX_RECORD_SIZE
// bytes, each a help location (16 bits) and the byte offset of its page in
// the text file (32 bits), both little-endian. Records beyond the pages
// hold location 0 and offset 0.
//
// The text file, in code page 437: a page starts at its offset and ends at
// the next PAGE_END. Within a page TOGGLE_FOREGROUND switches between the
// main and the secondary text colour and TOGGLE_BACKGROUND between the
// alternate and the secondary background; its lines end in LINE_END, of
// which the viewers skip the carriage return.
//
// Standard library only: the help compiler builds against this header alone.
#pragma once

#include <array>
#include <cstdint>

constexpr int HELP_INDEX_ENTRIES = 25;
constexpr int HELP_INDEX_RECORD_SIZE = 6;
constexpr int HELP_INDEX_FILE_SIZE = HELP_INDEX_ENTRIES * HELP_INDEX_RECORD_SIZE;
constexpr int HELP_LOCATION_MAX = INT16_MAX;  // locations run from 1 to this

constexpr uint8_t TOGGLE_FOREGROUND = 0x1E;
constexpr uint8_t TOGGLE_BACKGROUND = 0x1F;
constexpr char PAGE_END = '#';
constexpr char CARRIAGE_RETURN = '\r';
constexpr char LINE_END[] = "\r\n";

// What the viewers show of a page: 22 lines of 78 columns (their window's
// inside is 78 × 23, the last row holding the status line).
constexpr int PAGE_LINES_MAX = 22;
constexpr int PAGE_COLUMNS = 78;

struct HelpIndexEntry {
  int16_t location;
  uint32_t offset;
  bool operator==(const HelpIndexEntry&) const = default;
};

using HelpIndexRecord = std::array<uint8_t, HELP_INDEX_RECORD_SIZE>;

constexpr HelpIndexRecord index_record(const HelpIndexEntry& entry) {
  const auto location = uint16_t(entry.location);
  return {uint8_t(location),          uint8_t(location >> 8),      uint8_t(entry.offset),
          uint8_t(entry.offset >> 8), uint8_t(entry.offset >> 16), uint8_t(entry.offset >> 24)};
}

constexpr HelpIndexEntry index_entry(const HelpIndexRecord& record) {
  return {int16_t(record[0] | record[1] << 8), uint32_t(record[2]) | uint32_t(record[3]) << 8 |
                                                   uint32_t(record[4]) << 16 |
                                                   uint32_t(record[5]) << 24};
}
