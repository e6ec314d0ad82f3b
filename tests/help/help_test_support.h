// Test helpers for the help, manual and menu screens: help files written
// into a scratch drive C:, and the rows of the viewers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "screen/devices.h"
#include "support/fresh_pc.h"
#include "support/key_script.h"
#include "support/scratch_drive.h"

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

// `text` padded with blanks to `width` characters (ASCII text only).
inline std::string pad(const std::string& text, size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}
inline std::string repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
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

// The cells of a UTF-8 row, one character each.
inline std::vector<std::string> cells(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// `text` written over `row` from `column` on.
inline std::string overlay(const std::string& row, int column, const std::string& text) {
  std::vector<std::string> line = cells(row);
  const std::vector<std::string> piece = cells(text);
  for (size_t i = 0; i < piece.size(); ++i) line.at(size_t(column) + i) = piece[i];
  std::string out;
  for (const std::string& cell : line) out += cell;
  return out;
}

// `width` cells of `row` from `column` on.
inline std::string cells_at(const std::string& row, int column, int width) {
  const std::vector<std::string> line = cells(row);
  std::string out;
  for (int i = column; i < column + width; ++i) out += line.at(size_t(i));
  return out;
}
