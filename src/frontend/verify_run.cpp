/*
 * Carries out --verify. open() turns each argument into a readable medium. master_geometry() takes
 * the format from the media byte at the start of the master's first FAT. read_all() reads every
 * sector of that format into one flat image, and compare_sectors() walks two such images sector by
 * sector. run_verify() prints the master's SHA-256, then one line per copy, flushing after each,
 * and returns an exit code for the run. Every copy is read with the master's geometry, so a copy's
 * sectors beyond that format are never looked at.
 */
#include "frontend/verify_run.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "media/drive_argument.h"
#include "media/medium.h"
#include "media/sha256.h"

namespace frontend {

namespace {

constexpr uint8_t FAT_SECTOR = 2;  // sector 2 of cylinder 0, head 0 begins the first FAT

// A diskette's sector data, or why it cannot all be read.
struct ReadOutcome {
  std::vector<uint8_t> image;
  std::string failure;
};

// The medium that `spec_text` names, as a drive would take it; null and
// the reason when there is none to read.
std::unique_ptr<media::DiskMedium> open(const std::string& spec_text, std::string& reason) {
  media::DriveArgument spec;
  if (!media::parse_drive_argument(spec_text, spec, reason)) return nullptr;
  if (spec.numbered) {
    reason = "a numbered name names no one file";
    return nullptr;
  }
  std::unique_ptr<media::DiskMedium> medium =
      media::open_medium(spec.path, spec.type, true, reason);
  // A drive takes a missing or empty file for a blank diskette: there is
  // nothing to compare.
  if (medium && medium->blank()) {
    std::error_code ec;
    // Tells the two blank cases apart for the message; passing ec keeps exists() from throwing
    // when the path cannot be checked.
    reason = std::filesystem::exists(spec.path, ec) ? "an empty file" : "no such file";
    return nullptr;
  }
  return medium;
}

// Every sector of `geometry`, a track at a time; a track that fails is
// read again a sector at a time to name the sector.
ReadOutcome read_all(media::DiskMedium& medium, const media::DiskGeometry& geometry) {
  ReadOutcome out;
  // The image is sized for the whole format up front, so each track lands at its track_offset even
  // when reading stops early.
  out.image.resize(geometry.bytes());
  for (uint8_t c = 0; c < geometry.cylinders; ++c)
    for (uint8_t h = 0; h < geometry.heads; ++h) {
      uint8_t* track = out.image.data() + geometry.track_offset(c, h);
      if (medium.read(c, h, 1, geometry.sectors, track) == media::DISK_OK) continue;
      // The sector-by-sector retry writes into the same track buffer and stops at the first sector
      // with a nonzero status; out.image then holds what was read so far, and failure names that
      // sector.
      for (unsigned s = 1; s <= geometry.sectors; ++s)
        if (const uint8_t status =
                medium.read(c, h, uint8_t(s), 1, track + size_t(s - 1) * media::SECTOR_BYTES)) {
          out.failure = "cylinder " + std::to_string(c) + " head " + std::to_string(h) +
                        " sector " + std::to_string(s) + " cannot be read: " + status_text(status);
          return out;
        }
    }
  return out;
}

// The format the master's first FAT names.
std::optional<media::DiskGeometry> master_geometry(media::DiskMedium& medium, std::string& reason) {
  uint8_t sector[media::SECTOR_BYTES];
  if (const uint8_t status = medium.read(0, 0, FAT_SECTOR, 1, sector)) {
    reason = "its FAT cannot be read: " + status_text(status);
    return std::nullopt;
  }
  // The first byte of the first FAT sector is the media descriptor byte; geometry_of_media_byte
  // maps it to a format or to none.
  const auto geometry = media::geometry_of_media_byte(sector[0]);
  if (!geometry) reason = "its FAT names no 160K, 180K, 320K or 360K diskette";
  return geometry;
}

// plural(1, "sector differs", "sectors differ") gives "1 sector differs"; plural(3, …) gives "3
// sectors differ".
std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::optional<SectorDifference> compare_sectors(const std::vector<uint8_t>& master,
                                                const std::vector<uint8_t>& copy,
                                                const media::DiskGeometry& geometry) {
  std::optional<SectorDifference> found;
  for (uint8_t c = 0; c < geometry.cylinders; ++c)
    for (uint8_t h = 0; h < geometry.heads; ++h)
      for (unsigned s = 1; s <= geometry.sectors; ++s) {
        const size_t offset = geometry.track_offset(c, h) + size_t(s - 1) * media::SECTOR_BYTES;
        // A sector that reaches past the end of either image counts as differing and is not
        // compared.
        const bool equal =
            offset + media::SECTOR_BYTES <= std::min(master.size(), copy.size()) &&
            std::memcmp(master.data() + offset, copy.data() + offset, media::SECTOR_BYTES) == 0;
        if (equal) continue;
        // The first differing sector in cylinder, head, sector order is the one reported, and
        // sectors counts them all: if sectors 4 and 7 of cylinder 12 head 1 differ, the result is
        // {12, 1, 4, 2}.
        if (!found) found = SectorDifference{c, h, uint8_t(s), 0};
        ++found->sectors;
      }
  return found;
}

std::string identical_line(const std::string& copy) { return copy + ": identical"; }

std::string differs_line(const std::string& copy, const SectorDifference& d) {
  return copy + ": differs at cylinder " + std::to_string(d.cylinder) + " head " +
         std::to_string(d.head) + " sector " + std::to_string(d.sector) + " (" +
         plural(d.sectors, "sector differs", "sectors differ") + ")";
}

std::string unreadable_line(const std::string& copy, const std::string& reason) {
  return copy + ": unreadable: " + reason;
}

std::string status_text(uint8_t status) {
  const char* meaning = "drive error";
  switch (status) {
    case media::DISK_BAD_COMMAND: meaning = "bad command"; break;
    case media::DISK_ADDRESS_MARK_NOT_FOUND: meaning = "address mark not found"; break;
    case media::DISK_WRITE_PROTECTED: meaning = "write-protected"; break;
    case media::DISK_SECTOR_NOT_FOUND: meaning = "sector not found"; break;
    case media::DISK_MEDIA_CHANGED: meaning = "diskette changed"; break;
    case media::DISK_CRC_ERROR: meaning = "CRC error"; break;
    case media::DISK_CONTROLLER_FAILURE: meaning = "controller failure"; break;
    case media::DISK_SEEK_FAILURE: meaning = "seek failure"; break;
    case media::DISK_NOT_READY: meaning = "not ready"; break;
    default: break;
  }
  char text[48];
  // An unlisted status keeps "drive error". The byte is always added as two hex digits, and the
  // longest text, "address mark not found (FFh)", fits the 48-byte buffer.
  std::snprintf(text, sizeof text, "%s (%02Xh)", meaning, status);
  return text;
}

int run_verify(const std::string& master, const std::vector<std::string>& copies, std::FILE* out,
               std::FILE* err) {
  std::string reason;
  std::optional<media::DiskGeometry> geometry;
  ReadOutcome master_data;
  const std::unique_ptr<media::DiskMedium> master_medium = open(master, reason);
  if (master_medium) geometry = master_geometry(*master_medium, reason);
  // reason takes the read failure, which is empty on success, so the next test catches a failure
  // at any of the three steps.
  if (geometry) {
    master_data = read_all(*master_medium, *geometry);
    reason = master_data.failure;
  }
  // An empty geometry covers both a master that cannot be opened and an unknown format, with
  // reason already set by open() or master_geometry().
  if (!geometry || !reason.empty()) {
    std::fprintf(err, "vantrel: --verify %s: %s\n", master.c_str(), reason.c_str());
    return 2;
  }
  std::fprintf(out, "%s: sha256 %s\n", master.c_str(),
               media::sha256_hex(master_data.image).c_str());
  bool all_identical = true;
  for (const std::string& copy : copies) {
    std::string line;
    const std::unique_ptr<media::DiskMedium> medium = open(copy, reason);
    if (!medium) {
      line = unreadable_line(copy, reason);
    } else if (const ReadOutcome data = read_all(*medium, *geometry); !data.failure.empty()) {
      line = unreadable_line(copy, data.failure);
    } else if (const auto difference = compare_sectors(master_data.image, data.image, *geometry)) {
      line = differs_line(copy, *difference);
    } else {
      line = identical_line(copy);
    }
    // The built line is compared with the identical text, and a single copy that is not identical
    // makes the exit code 1.
    all_identical = all_identical && line == identical_line(copy);
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  }
  // With no copies, only the master's hash is printed and the result is 0.
  return all_identical ? 0 : 1;
}

}  // namespace frontend
