/*
 * Tests pc::DisketteSystem through a Diskettes fixture that writes image files into a temporary
 * folder, formats and reads through the drive calls, and keeps the last read's status. The cases
 * follow an image from spec and insert, through formats, reads and writes, to what ends up in its
 * file. They cover where each sector lies, when a blank's file appears, how the first FAT's media
 * byte resizes the file, and when numbered blanks are fed in. Cases needing an unreadable or
 * read-only file run only when not root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "pc/diskette.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using pc::DisketteSystem;

namespace {

constexpr uint8_t A = 0, B = 1;
constexpr size_t SECTOR = 512;
// 160K is 40 cylinders × 1 head × 8 sectors of 512 bytes, 320K is 40 × 2 × 8, and 360K is 40 × 2 ×
// 9.
constexpr size_t SIZE_160K = 163840, SIZE_320K = 327680, SIZE_360K = 368640;

// An image in which every sector can be told from every other.
std::vector<uint8_t> patterned_image(size_t bytes) {
  std::vector<uint8_t> image(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    const size_t sector = i / SECTOR;
    // The (sector >> 8) * 101 term keeps sectors 256 apart distinct. Without it, sector 256 would
    // start with 256 × 37 = 9472, which is 0 modulo 256, the same byte as sector 0. With it,
    // sector 256 starts with 101.
    image[i] = uint8_t(sector * 37 + (sector >> 8) * 101 + i % SECTOR);
  }
  return image;
}

std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t offset, size_t length) {
  // The caller must keep offset + length within bytes. The long casts give the iterator offsets a
  // signed type.
  return {bytes.begin() + long(offset), bytes.begin() + long(offset + length)};
}

// Root can open files whatever their mode bits, so the chmod-based cases are skipped when this is
// true.
bool is_root() { return geteuid() == 0; }

class Diskettes : public ::testing::Test {
 protected:
  void insert(uint8_t drive, const std::string& spec) {
    std::string error;
    // As an ASSERT in a void helper, a failure here returns only from the helper. The test itself
    // goes on.
    ASSERT_TRUE(disks.insert(drive, spec, error)) << error;
  }
  std::string make_image(const std::string& name, const std::vector<uint8_t>& bytes) {
    write_file(dir.file(name), bytes);
    return dir.file(name);
  }
  // Formats physical track (cylinder, head) with sectors 1 to `sectors`,
  // their fields naming `field_cylinder` (normally the track's own).
  uint8_t format(uint8_t drive, uint8_t cylinder, uint8_t head, uint8_t sectors = 9,
                 int field_cylinder = -1, uint8_t size_code = 2) {
    // Each sector gets four field bytes, cylinder, head, sector number and size code, which is the
    // layout format reads.
    std::vector<uint8_t> fields;
    for (uint8_t s = 1; s <= sectors; ++s)
      fields.insert(fields.end(), {uint8_t(field_cylinder < 0 ? cylinder : field_cylinder), head,
                                   s, size_code});
    // disks.format takes head before cylinder, the reverse of this helper's order.
    return disks.format(drive, head, cylinder, sectors, fields.data());
  }
  std::vector<uint8_t> read(uint8_t drive, uint8_t cylinder, uint8_t head, uint8_t sector,
                            uint8_t count = 1) {
    // The buffer is sized for count sectors whatever the status, so a failed read still returns
    // count × 512 bytes.
    std::vector<uint8_t> data(count * SECTOR);
    last_status = disks.read(drive, head, cylinder, sector, count, data.data());
    return data;
  }
  // What a copier does with a 320K diskette: every track formatted and
  // written, head 0 before head 1, the first FAT naming 320K.
  void write_320k(uint8_t drive) {
    // The first byte of the second sector is 0xFF, so the write to cylinder 0, head 0 puts 0xFF
    // into the first FAT's media byte.
    std::vector<uint8_t> track(8 * SECTOR, 0x5A);
    track[SECTOR] = 0xFF;
    for (uint8_t c = 0; c < 40; ++c) {
      for (uint8_t h = 0; h < 2; ++h) {
        // Each track is formatted with the default nine sectors, but only eight are written.
        ASSERT_EQ(format(drive, c, h), pc::DISK_OK);
        ASSERT_EQ(disks.write(drive, h, c, 1, 8, track.data()), pc::DISK_OK);
      }
    }
  }

  DisketteSystem disks;
  TempDir dir;
  // read returns the data, so its status is kept here for the test to check.
  uint8_t last_status = 0;
};

// A doubled % is a literal percent in both kinds of spec. A single %d, optionally with a width,
// makes a numbered pattern, and with(7) fills the number in as printf would, so "%3d" gives "  7".
// A trailing ":ro" marks read-only.
TEST(DiskSpec, NamesPatternsAndReadOnlyAreToldApart) {
  struct Case {
    const char* text;
    const char* path;       // when a plain file
    const char* numbered7;  // the pattern's name for 7, when a pattern
    bool read_only;
  } cases[] = {
      {"disk.img", "disk.img", nullptr, false},
      {"disk.img:ro", "disk.img", nullptr, true},
      {"50%%.img", "50%.img", nullptr, false},
      {"copies/copy-%02d.img", nullptr, "copies/copy-07.img", false},
      {"c%d", nullptr, "c7", false},
      {"100%%-%3d.ima", nullptr, "100%-  7.ima", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pc::DiskSpec spec;
    std::string error;
    ASSERT_TRUE(pc::parse_disk_spec(c.text, spec, error)) << error;
    EXPECT_EQ(spec.read_only, c.read_only);
    if (c.path) {
      EXPECT_FALSE(spec.numbered);
      EXPECT_EQ(spec.path, c.path);
    } else {
      ASSERT_TRUE(spec.numbered);
      EXPECT_EQ(spec.numbered->with(7), c.numbered7);
    }
  }
  // Refused: an empty spec or a bare ":ro", a conversion other than %d, a lone %, two numbers, and
  // a read-only pattern.
  for (const char* bad : {"", ":ro", "copy-%s.img", "50%.img", "%d-%d.img", "copy-%02d.img:ro"}) {
    SCOPED_TRACE(bad);
    pc::DiskSpec spec;
    std::string error;
    EXPECT_FALSE(pc::parse_disk_spec(bad, spec, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(Diskettes, ImagesOfEveryKnownSizeHoldTheirSectorsWhereARawImageKeepsThem) {
  struct Case {
    size_t bytes;
    uint8_t cylinders, heads, sectors;
  } cases[] = {{SIZE_160K, 40, 1, 8},  {184320, 40, 1, 9},  {SIZE_320K, 40, 2, 8},
               {SIZE_360K, 40, 2, 9},  {737280, 80, 2, 9},  {1228800, 80, 2, 15},
               {1474560, 80, 2, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::vector<uint8_t> image = patterned_image(c.bytes);
    insert(A, make_image("disk.img", image));
    EXPECT_EQ(disks.describe(A), "disk.img");
    const uint8_t last = uint8_t(c.cylinders - 1), top = uint8_t(c.heads - 1);
    // The probes are the first two sectors, the very last sector, and the third sector of cylinder
    // 1 on the top head.
    for (auto [cy, h, s] : {std::tuple{0, 0, 1}, {0, 0, 2}, {last, top, c.sectors}, {1, top, 3}}) {
      // For 360K, cylinder 1, head 1, sector 3 gives ((1 × 2 + 1) × 9 + 2) × 512 = 14848.
      const size_t offset = ((size_t(cy) * c.heads + h) * c.sectors + s - 1) * SECTOR;
      EXPECT_EQ(read(A, uint8_t(cy), uint8_t(h), uint8_t(s)), slice(image, offset, SECTOR));
      EXPECT_EQ(last_status, pc::DISK_OK);
    }
    const std::vector<uint8_t> track0 = read(A, 0, 0, 1, c.sectors);
    EXPECT_EQ(last_status, pc::DISK_OK);
    EXPECT_EQ(track0, slice(image, 0, c.sectors * SECTOR));
    // Each of these must be not found: one sector past the track's last, a multi-sector read
    // crossing the track's end, the cylinder just past the last, and head 1 of a single-sided
    // image.
    read(A, 0, 0, uint8_t(c.sectors + 1));
    EXPECT_EQ(last_status, pc::DISK_SECTOR_NOT_FOUND);
    read(A, 0, 0, 2, c.sectors);  // runs past the end of the track
    EXPECT_EQ(last_status, pc::DISK_SECTOR_NOT_FOUND);
    read(A, c.cylinders, 0, 1);
    EXPECT_EQ(last_status, pc::DISK_SECTOR_NOT_FOUND);
    read(A, 5, 1, 1);
    EXPECT_EQ(last_status, c.heads == 2 ? pc::DISK_OK : pc::DISK_SECTOR_NOT_FOUND);
    disks.eject(A);
  }
}

TEST_F(Diskettes, WhatIsNotADisketteImageIsRefusedAndTheDriveKeepsWhatItHeld) {
  insert(A, make_image("a.img", patterned_image(SIZE_360K)));
  insert(B, make_image("b.img", patterned_image(SIZE_160K)));
  const std::string small = make_image("small.img", std::vector<uint8_t>(1000));
  fs::create_directory(dir.file("folder"));
  // The expected reasons: no image has 1000 bytes, a folder is not a file, a new file or pattern
  // needs an existing parent folder, and a pattern needs %d. A file already in drive A is refused
  // even when spelt with "/./".
  struct Case {
    std::string spec;
    const char* reason;  // words the reason must contain
  } cases[] = {
      {small, "1000 bytes"},
      {dir.file("folder"), "folder"},
      {dir.file("none/new.img"), "no folder"},
      {dir.file("copy-%s.img"), "%d"},
      {dir.file("none/copy-%02d.img"), "no folder"},
      {dir.file("a.img"), "in drive A:"},  // one diskette cannot be in two drives
      {dir.path.string() + "/./a.img", "in drive A:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::string error;
    EXPECT_FALSE(disks.insert(B, c.spec, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Drive B must still hold b.img after every refusal.
    EXPECT_EQ(disks.describe(B), "b.img");
  }
  // A mode-0 file is unreadable only to a normal user, so root skips the check that it is refused
  // as a file that cannot be read.
  if (!is_root()) {
    write_file(dir.file("locked.img"), patterned_image(SIZE_160K));
    chmod(dir.file("locked.img").c_str(), 0);
    std::string error;
    EXPECT_FALSE(disks.insert(B, dir.file("locked.img"), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  }
}

TEST_F(Diskettes, AnEmptyDriveIsNotReadyForAnything) {
  uint8_t buffer[SECTOR] = {};
  EXPECT_EQ(disks.describe(A), "empty");
  EXPECT_EQ(disks.read(A, 0, 0, 1, 1, buffer), pc::DISK_NOT_READY);
  EXPECT_EQ(disks.write(A, 0, 0, 1, 1, buffer), pc::DISK_NOT_READY);
  EXPECT_EQ(disks.verify(A, 0, 0, 1, 1), pc::DISK_NOT_READY);
  EXPECT_EQ(format(A, 0, 0), pc::DISK_NOT_READY);

  // A drive emptied by eject is exactly as not ready as one never filled.
  insert(A, make_image("disk.img", patterned_image(SIZE_360K)));
  disks.eject(A);
  EXPECT_EQ(disks.describe(A), "empty");
  EXPECT_EQ(disks.read(A, 0, 0, 1, 1, buffer), pc::DISK_NOT_READY);
}

// Malformed calls get bad command, and the final read shows that none of them altered drive A or
// its diskette.
TEST_F(Diskettes, CallsAreCheckedTheWayTheBiosChecksThem) {
  insert(A, make_image("disk.img", patterned_image(SIZE_360K)));
  uint8_t buffer[SECTOR];
  EXPECT_EQ(disks.read(2, 0, 0, 1, 1, buffer), pc::DISK_BAD_COMMAND) << "drive 2";
  EXPECT_EQ(disks.read(A, 2, 0, 1, 1, buffer), pc::DISK_BAD_COMMAND) << "head 2";
  EXPECT_EQ(disks.read(A, 0, 0, 0, 1, buffer), pc::DISK_BAD_COMMAND) << "sector 0";
  EXPECT_EQ(disks.write(A, 0, 0, 1, 0, buffer), pc::DISK_BAD_COMMAND) << "no sectors";
  EXPECT_EQ(disks.verify(A, 0, 0, 1, 0), pc::DISK_BAD_COMMAND) << "no sectors";
  EXPECT_EQ(disks.format(A, 0, 0, 0, buffer), pc::DISK_BAD_COMMAND) << "no fields";
  EXPECT_EQ(format(A, 0, 0, 9, -1, 8), pc::DISK_BAD_COMMAND) << "size code 8";
  EXPECT_EQ(disks.read(A, 0, 0, 1, 1, buffer), pc::DISK_OK) << "nothing was spoilt";
}

// Until its first format a blank has no tracks. Reads, writes and verifies find no sector, and no
// file is made.
TEST_F(Diskettes, ABlankIsUnformattedAndItsFileAppearsWithTheFirstFormat) {
  const std::string path = dir.file("new.img");
  insert(B, path);
  EXPECT_EQ(disks.describe(B), "new.img (blank)");
  std::vector<uint8_t> data(SECTOR, 0x3C);
  read(B, 0, 0, 1);
  EXPECT_EQ(last_status, pc::DISK_SECTOR_NOT_FOUND);
  EXPECT_EQ(disks.write(B, 0, 0, 1, 1, data.data()), pc::DISK_SECTOR_NOT_FOUND);
  EXPECT_EQ(disks.verify(B, 0, 0, 1, 1), pc::DISK_SECTOR_NOT_FOUND);
  EXPECT_FALSE(fs::exists(path)) << "nothing was written yet";

  // Formatting one track creates the whole 360K file, with every byte set to 0xF6, the fill a
  // fresh format leaves.
  ASSERT_EQ(format(B, 0, 0), pc::DISK_OK);
  EXPECT_EQ(disks.describe(B), "new.img");
  EXPECT_EQ(read_file(path), std::vector<uint8_t>(SIZE_360K, 0xF6)) << "a blank becomes 360K";
  EXPECT_EQ(read(B, 0, 0, 1, 9), std::vector<uint8_t>(9 * SECTOR, 0xF6));
  // The write reaches the file at once, at (3 − 1) × 512 = 1024 for sector 3.
  EXPECT_EQ(disks.write(B, 0, 0, 3, 1, data.data()), pc::DISK_OK);
  EXPECT_EQ(disks.verify(B, 0, 0, 1, 9), pc::DISK_OK);
  EXPECT_EQ(read(B, 0, 0, 3), data);
  EXPECT_EQ(slice(read_file(path), 2 * SECTOR, SECTOR), data) << "written through to the file";
  // The file already spans head 1, but that track was never formatted.
  EXPECT_EQ(disks.write(B, 0, 1, 1, 1, data.data()), pc::DISK_SECTOR_NOT_FOUND) << "head 1";
  // No file with this suffix may be left beside the image once the format and write are done.
  EXPECT_FALSE(fs::exists(path + ".vantrel-new"));
}

TEST_F(Diskettes, ASectorIsFoundOnlyByTheFieldItWasFormattedWith) {
  insert(B, dir.file("new.img"));
  // The copier's retry formats cylinder 39 with fields that say cylinder 0.
  ASSERT_EQ(format(B, 39, 0, 9, 0), pc::DISK_OK);
  // Cylinder 39's sectors carry cylinder 0 in their fields, so asking for cylinder 39 finds none.
  read(B, 39, 0, 1);
  EXPECT_EQ(last_status, pc::DISK_SECTOR_NOT_FOUND);
  read(B, 0, 0, 1);
  EXPECT_EQ(last_status, pc::DISK_SECTOR_NOT_FOUND) << "cylinder 0 is still unformatted";

  ASSERT_EQ(format(B, 5, 0, 8), pc::DISK_OK);
  read(B, 5, 0, 1, 8);
  EXPECT_EQ(last_status, pc::DISK_OK);
  read(B, 5, 0, 9);
  EXPECT_EQ(last_status, pc::DISK_SECTOR_NOT_FOUND) << "only eight sectors were formatted";

  // Size code 3 makes 1024-byte sectors (128 << 3), which a read of 512-byte sectors does not
  // match.
  ASSERT_EQ(format(B, 6, 0, 9, -1, 3), pc::DISK_OK);
  read(B, 6, 0, 1);
  EXPECT_EQ(last_status, pc::DISK_SECTOR_NOT_FOUND) << "1024-byte sectors are not read as 512";

  // Reformatting with the track's own fields makes cylinder 39 readable again, and its sector 9
  // reads the 0xF6 fill.
  ASSERT_EQ(format(B, 39, 0), pc::DISK_OK);
  EXPECT_EQ(read(B, 39, 0, 9), std::vector<uint8_t>(SECTOR, 0xF6));
  EXPECT_EQ(last_status, pc::DISK_OK);
}

TEST_F(Diskettes, AWriteProtectedDiskettePassesReadsAndRefusesWritesAndFormats) {
  const std::vector<uint8_t> image = patterned_image(SIZE_360K);
  std::vector<std::string> specs = {make_image("ro.img", image) + ":ro"};
  if (!is_root()) {
    specs.push_back(make_image("locked.img", image));
    chmod(specs.back().c_str(), 0444);
  }
  for (const std::string& spec : specs) {
    SCOPED_TRACE(spec);
    const std::string path = spec.substr(0, spec.find(":ro"));
    const auto written = fs::last_write_time(path);
    insert(B, spec);
    EXPECT_NE(disks.describe(B).find("(write-protected)"), std::string::npos);
    std::vector<uint8_t> data(SECTOR, 0);
    EXPECT_EQ(disks.write(B, 0, 0, 1, 1, data.data()), pc::DISK_WRITE_PROTECTED);
    EXPECT_EQ(format(B, 0, 0), pc::DISK_WRITE_PROTECTED);
    EXPECT_EQ(read(B, 0, 0, 1), slice(image, 0, SECTOR));
    disks.eject(B);
    EXPECT_EQ(read_file(path), image);
    EXPECT_EQ(fs::last_write_time(path), written);
  }
  insert(B, dir.file("blank.img:ro"));
  EXPECT_EQ(disks.describe(B), "blank.img (blank, write-protected)");
  EXPECT_EQ(format(B, 0, 0), pc::DISK_WRITE_PROTECTED);
  EXPECT_FALSE(fs::exists(dir.file("blank.img")));
}

// Writing the first FAT's media byte makes the file take the format that byte names: 0xFF gives
// 320K, 0xFE gives 160K, and 0xFD gives 360K. A byte such as 0xF9 leaves the size alone.
TEST_F(Diskettes, TheFileKeepsTheFormatItsMediaByteNames) {
  std::vector<uint8_t> image = patterned_image(SIZE_360K);
  image[SECTOR] = 0xFD;
  const std::string path = make_image("disk.img", image);
  insert(A, path);
  auto first_fat_sector = [&](uint8_t media) {
    std::vector<uint8_t> sector = slice(image, SECTOR, SECTOR);
    sector[0] = media;
    return disks.write(A, 0, 0, 2, 1, sector.data());
  };
  // The tracks still hold nine sectors; the file holds eight of each.
  ASSERT_EQ(first_fat_sector(0xFF), pc::DISK_OK);
  std::vector<uint8_t> file = read_file(path);
  ASSERT_EQ(file.size(), SIZE_320K);
  EXPECT_EQ(file[SECTOR], 0xFF);
  // The last sector of cylinder 39, head 1 lies at (79 × 9 + 7) × 512 = 367616 in the image and at
  // (79 × 8 + 7) × 512 = 327168 in the 320K file.
  const size_t last_360 = ((39 * 2 + 1) * 9 + 7) * SECTOR;
  const size_t last_320 = ((39 * 2 + 1) * 8 + 7) * SECTOR;
  EXPECT_EQ(slice(file, last_320, SECTOR), slice(image, last_360, SECTOR));

  ASSERT_EQ(first_fat_sector(0xFE), pc::DISK_OK);
  file = read_file(path);
  ASSERT_EQ(file.size(), SIZE_160K);
  // 160K keeps only head 0, so cylinder 39's eighth sector comes from the 360K offset that skips
  // both heads' tracks.
  EXPECT_EQ(slice(file, (39 * 8 + 7) * SECTOR, SECTOR),
            slice(image, (39 * 2 * 9 + 7) * SECTOR, SECTOR));

  ASSERT_EQ(first_fat_sector(0xFD), pc::DISK_OK) << "nothing of the ninth sectors was lost";
  file = read_file(path);
  image[SECTOR] = 0xFD;
  // image already held 0xFD there, so the whole file must match the original image again.
  EXPECT_EQ(file, image);

  ASSERT_EQ(first_fat_sector(0xF9), pc::DISK_OK) << "not a 5¼-inch format: the size stays";
  EXPECT_EQ(read_file(path).size(), SIZE_360K);
}

// The time is set an hour back so that any rewrite, even in the same second, would change it.
// Reading and verifying every track must leave both the bytes and the time alone.
TEST_F(Diskettes, ADisketteThatIsOnlyReadIsNeverTouched) {
  const std::vector<uint8_t> image = patterned_image(SIZE_360K);
  const std::string path = make_image("source.img", image);
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto written = fs::last_write_time(path);
  insert(A, path);
  for (uint8_t c = 0; c < 40; ++c)
    for (uint8_t h = 0; h < 2; ++h) {
      read(A, c, h, 1, 9);
      ASSERT_EQ(disks.verify(A, h, c, 1, 9), pc::DISK_OK);
    }
  disks.eject(A);
  EXPECT_EQ(read_file(path), image);
  EXPECT_EQ(fs::last_write_time(path), written);
}

TEST_F(Diskettes, AnAutoloaderFeedsTheNextNumberedBlankOnceADisketteIsWrittenThrough) {
  fs::create_directory(dir.file("copies"));
  write_file(dir.file("copies/copy-01.img"), patterned_image(SIZE_360K));
  insert(B, dir.file("copies/copy-%02d.img"));
  // copy-01.img already exists, so the pattern starts at the first free number, 2, and holds it as
  // a blank.
  EXPECT_EQ(disks.describe(B), "copy-02.img (auto #2, blank)");

  // Formatting cylinder 39 (as the copier does while retrying cylinder 0)
  // does not finish a diskette.
  ASSERT_EQ(format(B, 39, 0, 9, 0), pc::DISK_OK);
  // Only the format of cylinder 0 begins the diskette and creates its file.
  ASSERT_EQ(format(B, 0, 0), pc::DISK_OK);
  EXPECT_EQ(disks.describe(B), "copy-02.img (auto #2)");

  // Each pass writes a whole 320K diskette. From the second pass on, the first format of cylinder
  // 0 moves to the next number, so copies 2 to 4 are filled in turn.
  for (int copy = 2; copy <= 4; ++copy) {
    write_320k(B);
    EXPECT_EQ(disks.describe(B), "copy-0" + std::to_string(copy) + ".img (auto #" +
                                     std::to_string(copy) + ")")
        << "the written diskette stays in until the next one is begun";
  }
  uint8_t buffer[SECTOR];
  EXPECT_EQ(disks.read(B, 0, 0, 1, 1, buffer), pc::DISK_OK) << "reading begins no diskette";
  EXPECT_EQ(disks.describe(B), "copy-04.img (auto #4)");
  for (int n = 2; n <= 4; ++n) {
    const std::vector<uint8_t> file =
        read_file(dir.file("copies/copy-0" + std::to_string(n) + ".img"));
    // Each file shrank to 320K because its first FAT's media byte says 0xFF.
    ASSERT_EQ(file.size(), SIZE_320K) << n;
    EXPECT_EQ(file[SECTOR], 0xFF);
    EXPECT_EQ(file[SIZE_320K - 1], 0x5A) << "head 1 of cylinder 39 is on the same diskette";
  }
  EXPECT_EQ(read_file(dir.file("copies/copy-01.img")), patterned_image(SIZE_360K));

  // An existing file at the next number, even an empty one, is passed over, and no file is made
  // beyond the number in use.
  write_file(dir.file("copies/copy-05.img"), {});  // someone else's file: skipped
  EXPECT_EQ(format(B, 0, 0), pc::DISK_OK);
  EXPECT_EQ(disks.describe(B), "copy-06.img (auto #6)");
  EXPECT_FALSE(fs::exists(dir.file("copies/copy-07.img")));
}

TEST_F(Diskettes, FaultsFailTheCallsTheyNameForAsLongAsTheyLast) {
  using pc::DiskOperation;
  // A fault lists drive, cylinder, head, sector, operation, status and count. -1 never runs out,
  // while counts of 1 and 2 fail that many calls and then pass.
  struct Case {
    const char* what;
    pc::DiskFault fault;
    uint8_t function, cylinder, head, sector, count;
    std::vector<uint8_t> statuses;  // of the same call made again and again
  } cases[] = {
      {"a read twice", {B, 3, 1, 0, DiskOperation::Read, 0x10, 2}, 2, 3, 1, 1, 9, {0x10, 0x10, 0}},
      {"another drive", {A, 3, 1, 0, DiskOperation::Any, 0x10, 2}, 2, 3, 1, 1, 9, {0, 0}},
      {"another track", {B, 3, 0, 0, DiskOperation::Any, 0x10, 2}, 2, 3, 1, 1, 9, {0, 0}},
      {"a sector not asked for", {B, 3, 1, 5, DiskOperation::Write, 0x10, -1}, 3, 3, 1, 1, 4,
       {0, 0}},
      {"a sector asked for", {B, 3, 1, 5, DiskOperation::Write, 0x03, -1}, 3, 3, 1, 1, 9,
       {3, 3, 3}},
      {"verify only", {B, 3, 1, 0, DiskOperation::Verify, 0x80, 1}, 4, 3, 1, 1, 9, {0x80, 0}},
      {"not a write", {B, 3, 1, 0, DiskOperation::Verify, 0x80, 1}, 3, 3, 1, 1, 9, {0, 0}},
      {"any, on a format", {B, 3, 1, 0, DiskOperation::Any, 0x04, 1}, 5, 3, 1, 1, 9, {4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh system per case keeps a fault spent in one case from reaching the next.
    DisketteSystem fresh;
    std::string error;
    ASSERT_TRUE(fresh.insert(B, make_image("disk.img", patterned_image(SIZE_360K)), error));
    fresh.add_fault(c.fault);
    std::vector<uint8_t> buffer(c.count * SECTOR), fields;
    for (uint8_t s = 1; s <= c.count; ++s) fields.insert(fields.end(), {c.cylinder, c.head, s, 2});
    // Function numbers 2 to 5 pick read, write, verify and format. Every call passes head before
    // cylinder.
    auto call = [&]() -> uint8_t {
      switch (c.function) {
        case 2: return fresh.read(B, c.head, c.cylinder, c.sector, c.count, buffer.data());
        case 3: return fresh.write(B, c.head, c.cylinder, c.sector, c.count, buffer.data());
        case 4: return fresh.verify(B, c.head, c.cylinder, c.sector, c.count);
        default: return fresh.format(B, c.head, c.cylinder, c.count, fields.data());
      }
    };
    std::vector<uint8_t> statuses;
    for (size_t i = 0; i < c.statuses.size(); ++i) statuses.push_back(call());
    EXPECT_EQ(statuses, c.statuses);
  }
}

// Records list cylinder before head, though the calls take them the other way round. The write to
// blank B fails with 0x04 until the format of cylinder 7, head 1 is made.
TEST_F(Diskettes, TheObserverHearsEveryCallWithItsOutcome) {
  std::vector<pc::DiskCall> calls;
  disks.observer = [&](const pc::DiskCall& call) { calls.push_back(call); };
  insert(B, dir.file("new.img"));
  uint8_t buffer[9 * SECTOR] = {};
  disks.reset();
  disks.read(A, 0, 2, 1, 9, buffer);
  disks.write(B, 1, 7, 3, 2, buffer);
  format(B, 7, 1);
  disks.write(B, 1, 7, 3, 2, buffer);
  disks.verify(B, 1, 7, 3, 2);
  disks.read(5, 0, 0, 1, 1, buffer);
  const std::vector<pc::DiskCall> expected = {
      {0x00, 0, 0, 0, 0, 0, 0x00}, {0x02, A, 2, 0, 1, 9, 0x80}, {0x03, B, 7, 1, 3, 2, 0x04},
      {0x05, B, 7, 1, 0, 9, 0x00}, {0x03, B, 7, 1, 3, 2, 0x00}, {0x04, B, 7, 1, 3, 2, 0x00},
      {0x02, 5, 0, 0, 1, 1, 0x01}};
  EXPECT_EQ(calls, expected);
}

TEST_F(Diskettes, AFileThatCannotBeWrittenFailsTheCallAndLeavesNoPartOfItBehind) {
  insert(B, dir.file("new.img"));
  uint8_t status = 0;
  {
    // Within this block a file may not grow past 100000 bytes, below an image's 368640, so
    // creating the image must fail. Leaving the block lifts the limit.
    FileSizeLimit limit(100'000);  // less than an image
    status = format(B, 0, 0);
  }

  EXPECT_EQ(status, pc::DISK_CONTROLLER_FAILURE);
  EXPECT_TRUE(fs::is_empty(dir.path)) << "neither the image nor a part of it";
  // The same format succeeds once the limit is gone, so the failed attempt left nothing that
  // blocks it.
  EXPECT_EQ(format(B, 0, 0), pc::DISK_OK) << "once there is room";
  EXPECT_EQ(read_file(dir.file("new.img")).size(), SIZE_360K);
}

}  // namespace
