// The platform's record of one load or copy the program made, built when
// the program reports its end (pc/pc.h): what the run log, the status line
// and a batch run say of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "media/geometry.h"

namespace pc {

struct DiskReport {
  enum class Event { Load, Copy };
  Event event = Event::Load;
  uint8_t drive = 0;  // 0 A:, 1 B:
  // The file or device as the person named it (an autoloader's numbered
  // file); empty when the drive was empty.
  std::string image;
  std::string format;  // the medium's kind in lower case: "raw", "imd", "td0", "drive", ...
  std::optional<std::string> label;   // the volume label, UTF-8, when the diskette has one
  std::optional<std::string> sha256;  // of the sector data, when the load or copy succeeded
  bool ok = false;
  int code = 0;  // 0, or the error code the person saw (1 for a failed load)
  double seconds = 0;
  int copy = 0;                                // a copy's number since the load
  std::optional<std::string> source_sha256;    // a copy's: that of the source it was made from
  std::chrono::system_clock::time_point time;  // when it ended
};

// The diskette's sector data as a raw image of `geometry` (in cylinder,
// head, sector order), and its SHA-256 and volume label.
struct DisketteContents {
  std::string sha256;
  std::optional<std::string> label;
};
DisketteContents contents_of(const std::vector<uint8_t>& image,
                             const media::DiskGeometry& geometry);

// The volume label in the root directory of the raw image `image` of a DOS
// diskette of `geometry` (two FATs of one sector a track of eight sectors,
// two of nine; 64 root entries on one side, 112 on two), its trailing
// blanks dropped, in UTF-8; nothing when there is none.
std::optional<std::string> volume_label(const std::vector<uint8_t>& image,
                                        const media::DiskGeometry& geometry);

}  // namespace pc
