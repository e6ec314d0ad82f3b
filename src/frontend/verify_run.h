// --verify MASTER COPY...: each copy compared with the master sector by
// sector, read through the same media as the drives (raw images, archives,
// real drives), without the screen. The output begins with the master's
// SHA-256 (of its sector data, as the run log gives it) and has a line for
// each copy:
//
//   master.img: sha256 9f86d08…
//   same.img: identical
//   changed.img: differs at cylinder 12 head 1 sector 4 (1 sector differs)
//   gone.img: unreadable: no such file
//
// The master's format is the one its first FAT names; a copy is compared
// over that format's sectors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "media/geometry.h"

namespace frontend {

// Two diskettes' sector data differ first at (cylinder, head, sector), in
// `sectors` sectors in all.
struct SectorDifference {
  uint8_t cylinder, head, sector;
  int sectors;
  bool operator==(const SectorDifference&) const = default;
};
// Compares two raw images of `geometry`; nothing when they are equal.
std::optional<SectorDifference> compare_sectors(const std::vector<uint8_t>& master,
                                                const std::vector<uint8_t>& copy,
                                                const media::DiskGeometry& geometry);

// A copy's line, without its line end.
std::string identical_line(const std::string& copy);
std::string differs_line(const std::string& copy, const SectorDifference& difference);
std::string unreadable_line(const std::string& copy, const std::string& reason);

// What the drive status byte `status` means, with the byte: "CRC error (10h)".
std::string status_text(uint8_t status);

// Runs the comparison, lines to `out` and a master that cannot be read to
// `err`. 0 when every copy is identical, 1 when one is not, 2 when the
// master cannot be read.
int run_verify(const std::string& master, const std::vector<std::string>& copies,
               std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace frontend
