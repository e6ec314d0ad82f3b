// Test helpers for the help and manual screens: help files written into a
// scratch drive C:, and the rows of the viewers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/keys.h"
#include "pc/machine.h"
#include "support/expected_screen.h"
#include "support/fresh_pc.h"
#include "support/key_script.h"
#include "support/scratch_drive.h"
#include "support/scratch_pc.h"

struct IndexRecord {
  int16_t location;
  uint32_t offset;
};

// The bytes of an index file: the records, little-endian, then zeros up to
// the 150 bytes of a full index.
inline std::string index_bytes(const std::vector<IndexRecord>& records) {
  std::string bytes;
  for (const IndexRecord& r : records) {
    bytes += char(r.location & 0xFF);
    bytes += char(r.location >> 8 & 0xFF);
    for (int shift = 0; shift < 32; shift += 8) bytes += char(r.offset >> shift & 0xFF);
  }
  bytes.resize(150, '\0');
  return bytes;
}

struct HelpPage {
  int16_t location;
  std::string text;  // without its closing '#'
};

// Writes `stem`.INX and `stem`.TXT (stem "VNTLHelp" or "VNTLMan") holding
// the pages one after the other, each closed by '#'.
inline void write_pages(const ScratchDrive& drive, const std::string& stem,
                        const std::vector<HelpPage>& pages) {
  std::vector<IndexRecord> records;
  std::string text;
  for (const HelpPage& page : pages) {
    records.push_back({page.location, uint32_t(text.size())});
    text += page.text + "#\r\n";
  }
  drive.write(stem + ".INX", index_bytes(records));
  drive.write(stem + ".TXT", text);
}

// Rows of the full-screen help and manual viewers.
inline std::string viewer_row(const std::string& inside) { return "║" + pad(inside, 78) + "║"; }
inline std::string viewer_status(int free_kb, int location, int page, int count) {
  return viewer_row("  Free system memory " + std::to_string(free_kb) + "k.  Location " +
                    std::to_string(location) + " page " + std::to_string(page) + " of " +
                    std::to_string(count) + ".  Press any key.");
}
constexpr int VIEWER_STATUS_ROW = 23;

// The page number a viewer shows at `wait`, from its status line; 0 when
// no viewer is showing.
inline int viewer_page(const KeyScript& script, size_t wait) {
  const std::string& status = script.row(wait, VIEWER_STATUS_ROW);
  const size_t at = status.find(" page ");
  return at == std::string::npos ? 0 : std::stoi(status.substr(at + 6));
}
