// What the tests of the diskette controller and its drives share: a
// controller of its own, a folder for the images, and int 13h calls made
// the way the program makes them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/diskette_controller.h"
#include "support/diskette_images.h"
#include "support/insert_diskette.h"
#include "support/temp_dir.h"

namespace diskettes_test {

constexpr uint8_t A = 0, B = 1;

// Drive `drive` of `disks` as copy_tracks takes it, through int 13h.
struct BiosDrive {
  uint8_t format(uint8_t cylinder, uint8_t head, const std::vector<media::AddressField>& fields) {
    std::vector<uint8_t> bytes;
    for (const media::AddressField& f : fields)
      bytes.insert(bytes.end(), {f.cylinder, f.head, f.sector, f.size_code});
    return disks.format(drive, head, cylinder, uint8_t(fields.size()), bytes.data());
  }
  uint8_t write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count, const uint8_t* data) {
    return disks.write(drive, head, cylinder, first, count, data);
  }
  uint8_t verify(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count) {
    return disks.verify(drive, head, cylinder, first, count);
  }
  pc::DisketteSystem& disks;
  uint8_t drive;
};

class Diskettes : public ::testing::Test {
 protected:
  void insert(uint8_t drive, const std::string& spec) { insert_diskette(disks, drive, spec); }
  std::string make_image(const std::string& name, const std::vector<uint8_t>& bytes) {
    write_file(dir.file(name), bytes);
    return dir.file(name);
  }
  // Formats physical track (cylinder, head) with sectors 1 to `sectors`,
  // their fields naming `field_cylinder` (normally the track's own).
  uint8_t format(uint8_t drive, uint8_t cylinder, uint8_t head, uint8_t sectors = 9,
                 int field_cylinder = -1, uint8_t size_code = 2) {
    BiosDrive bios{disks, drive};
    const auto named = uint8_t(field_cylinder < 0 ? cylinder : field_cylinder);
    return bios.format(cylinder, head, address_fields(named, head, sectors, size_code));
  }
  std::vector<uint8_t> read(uint8_t drive, uint8_t cylinder, uint8_t head, uint8_t sector,
                            uint8_t count = 1) {
    std::vector<uint8_t> data(count * SECTOR);
    last_status = disks.read(drive, head, cylinder, sector, count, data.data());
    return data;
  }
  // What the copier does, through int 13h (copy_tracks).
  uint8_t copy(uint8_t drive, const std::vector<uint8_t>& image,
               const media::DiskGeometry& geometry, bool format_first = true,
               uint8_t from_cylinder = 0) {
    BiosDrive bios{disks, drive};
    return copy_tracks(bios, image, geometry, format_first, from_cylinder);
  }
  // The files of the folder, hidden ones too.
  std::vector<std::string> files(const std::string& folder = "") const {
    return names_in(dir.path / folder);
  }

  pc::DisketteSystem disks;
  TempDir dir;
  uint8_t last_status = 0;
};

}  // namespace diskettes_test
