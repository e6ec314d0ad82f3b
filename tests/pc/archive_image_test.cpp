// Diskettes kept in archive formats through libdsk, real drives refused
// when they cannot be opened, and libdsk's errors as BIOS status bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "media/disk_image.h"
#include "media/libdsk_handle.h"
#include "media/libdsk_status.h"
#include "pc/diskette_controller.h"
#include "support/insert_diskette.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Drive numbers as disks takes them.
constexpr uint8_t A = 0, B = 1;
// Bytes per sector in every format here.
constexpr size_t SECTOR = 512;

// A diskette format: its geometry and the media byte written into both the boot sector and the
// first FAT.
struct Format {
  const char* name;
  media::DiskGeometry geometry;
  uint8_t media;
};
constexpr Format FORMATS[] = {{"160K", media::GEOMETRY_160K, 0xFE},
                              {"320K", media::GEOMETRY_320K, 0xFF},
                              {"360K", media::GEOMETRY_360K, 0xFD}};

// Stores value little-endian, low byte first, as DOS boot sector fields are kept.
void put16(std::vector<uint8_t>& bytes, size_t offset, unsigned value) {
  bytes[offset] = uint8_t(value);
  bytes[offset + 1] = uint8_t(value >> 8);
}

// A raw image of `f` in which every sector can be told from every other,
// its boot sector describing the format as DOS does and its first FAT
// naming it.
std::vector<uint8_t> patterned_image(const Format& f) {
  std::vector<uint8_t> image(f.geometry.bytes());
  // Byte i holds n * 37 + (n >> 8) * 101 + i mod 512, truncated to 8 bits, where n = i / SECTOR is
  // its sector. For example, byte 5 of sector 3 is 116. Sector 256 starts at 101 where sector 0
  // starts at 0, so the 37-step cycle, which repeats every 256 sectors, is still told apart.
  for (size_t i = 0; i < image.size(); ++i)
    image[i] = uint8_t((i / SECTOR) * 37 + (i / SECTOR >> 8) * 101 + i % SECTOR);
  // 0xEB and 0x90 at bytes 0 and 2 open the sector as DOS boot sectors do. The other fields go at
  // their standard offsets: bytes per sector at 0Bh, total sectors at 13h, media byte at 15h,
  // sectors per track at 18h, heads at 1Ah, and the 55h AAh signature at 1FEh.
  image[0] = 0xEB;
  image[2] = 0x90;
  put16(image, 0x0B, SECTOR);
  put16(image, 0x13, unsigned(f.geometry.bytes() / SECTOR));
  image[0x15] = f.media;
  put16(image, 0x18, f.geometry.sectors);
  put16(image, 0x1A, f.geometry.heads);
  put16(image, 0x1FE, 0xAA55);
  image[SECTOR] = f.media;  // sector 2: the first FAT
  return image;
}

// The sector numbers of a track in the order the archive keeps them.
using Layout = std::function<std::vector<uint8_t>(uint8_t cylinder, uint8_t head)>;

// Sector numbers 1 to g.sectors, the layout of an ordinary track.
std::vector<uint8_t> in_order(const media::DiskGeometry& g) {
  std::vector<uint8_t> numbers;
  for (uint8_t s = 1; s <= g.sectors; ++s) numbers.push_back(s);
  return numbers;
}

// The archive types a copy can be written in: libdsk's name, the name
// the status line gives, and the file name ending that chooses it.
struct ArchiveType {
  const char* type;
  const char* name;
  const char* extension;
};
// IMD, the first entry, is the type the single-type tests write.
constexpr ArchiveType ARCHIVE_TYPES[] = {{"imd", "IMD", ".imd"},
                                         {"tele", "TD0", ".td0"},
                                         {"copyqm", "CQM", ".cqm"},
                                         {"dsk", "DSK", ".dsk"}};
constexpr ArchiveType IMD = ARCHIVE_TYPES[0];

// Writes the raw image `bytes` of `g` as an archive of libdsk's `type`,
// each track's sectors numbered as `layout` has them; a sector numbered
// beyond the track holds F6h.
void write_archive(const char* type, const std::string& path, const media::DiskGeometry& g,
                   const std::vector<uint8_t>& bytes, const Layout& layout) {
  // Every libdsk call while writing is asserted to succeed.
  media::LibdskHandle archive;
  ASSERT_EQ(archive.open(path, type, true), DSK_ERR_OK);
  DSK_GEOMETRY geometry = media::libdsk_geometry(g.cylinders, g.heads, g.sectors);
  const std::vector<uint8_t> filler(SECTOR, media::FORMAT_FILL);
  for (uint8_t c = 0; c < g.cylinders; ++c)
    for (uint8_t h = 0; h < g.heads; ++h) {
      std::vector<DSK_FORMAT> fields;
      for (uint8_t s : layout(c, h)) fields.push_back({c, h, s, SECTOR});
      // The sector count is set per track, so a layout with eight numbers formats eight sectors
      // and one using the number 15 still formats nine.
      geometry.dg_sectors = dsk_psect_t(fields.size());
      ASSERT_EQ(dsk_pformat(archive.get(), &geometry, c, h, fields.data(), media::FORMAT_FILL),
                DSK_ERR_OK);
      // Each sector numbered within the geometry gets its own 512 bytes of the raw image: sector s
      // of cylinder c, head h starts at track_offset(c, h) + (s − 1) * 512.
      for (const DSK_FORMAT& f : fields) {
        const uint8_t* data = f.fmt_sector <= g.sectors ? bytes.data() + g.track_offset(c, h) +
                                                              (f.fmt_sector - 1) * SECTOR
                                                        : filler.data();
        ASSERT_EQ(dsk_pwrite(archive.get(), &geometry, data, c, h, f.fmt_sector), DSK_ERR_OK);
      }
    }
  // A failed ASSERT returns from this helper only; the calling test goes on, marked failed.
  ASSERT_EQ(archive.close(), DSK_ERR_OK);
}

// What libdsk finds in the file at `path`: its type, geometry and the raw
// image of its sectors.
struct Archive {
  std::string type;
  unsigned cylinders = 0, heads = 0, sectors = 0;
  std::vector<uint8_t> bytes;
};
// The file is opened with no type, so libdsk names the type it recognises.
Archive read_archive(const std::string& path) {
  Archive found;
  media::LibdskHandle image;
  DSK_GEOMETRY g{};
  // An unreadable file gives an Archive with an empty type, no geometry and no bytes.
  if (image.open(path, nullptr, false) != DSK_ERR_OK || dsk_getgeom(image.get(), &g) != DSK_ERR_OK)
    return found;
  found = {dsk_drvname(image.get()), g.dg_cylinders, g.dg_heads, g.dg_sectors, {}};
  std::vector<uint8_t> sector(SECTOR);
  for (unsigned c = 0; c < g.dg_cylinders; ++c)
    for (unsigned h = 0; h < g.dg_heads; ++h)
      for (unsigned s = 1; s <= g.dg_sectors; ++s) {
        // Any sector that cannot be read gives an empty Archive, so a comparison of bytes or type
        // fails rather than passing on a partial image.
        if (dsk_pread(image.get(), &g, sector.data(), c, h, s) != DSK_ERR_OK) return {};
        // Sectors are appended in cylinder, head, sector order, the same order as a raw image.
        found.bytes.insert(found.bytes.end(), sector.begin(), sector.end());
      }
  return found;
}

class Archives : public ::testing::Test {
 protected:
  void insert(uint8_t drive, const std::string& spec) { insert_diskette(disks, drive, spec); }
  // Every sector of `g` from the drive, as a raw image; 0 or the first
  // failing status in `status`.
  std::vector<uint8_t> read_all(uint8_t drive, const media::DiskGeometry& g, uint8_t& status) {
    // status stays 0 only if every track reads; the loops stop at the first failing track, leaving
    // the rest of the image zero.
    std::vector<uint8_t> image(g.bytes());
    status = 0;
    for (uint8_t c = 0; c < g.cylinders && !status; ++c)
      for (uint8_t h = 0; h < g.heads && !status; ++h)
        status = disks.read(drive, h, c, 1, g.sectors, image.data() + g.track_offset(c, h));
    return image;
  }
  // What the copier does: each track formatted with nine sectors, written
  // and verified; the first failing status, or 0.
  uint8_t copy(uint8_t drive, const std::vector<uint8_t>& image, const media::DiskGeometry& g,
               uint8_t cylinders) {
    for (uint8_t c = 0; c < cylinders; ++c)
      for (uint8_t h = 0; h < g.heads; ++h) {
        std::vector<uint8_t> fields;
        // Each sector takes four bytes: cylinder, head, sector number and size code 2, the
        // 512-byte code (128 << 2). Nine sectors are formatted even for eight-sector formats,
        // though only g.sectors are then written and verified.
        for (uint8_t s = 1; s <= 9; ++s) fields.insert(fields.end(), {c, h, s, 2});
        // The first nonzero status from format, write or verify ends the copy.
        if (const uint8_t status = disks.format(drive, h, c, 9, fields.data())) return status;
        if (const uint8_t status =
                disks.write(drive, h, c, 1, g.sectors, image.data() + g.track_offset(c, h)))
          return status;
        if (const uint8_t status = disks.verify(drive, h, c, 1, g.sectors)) return status;
      }
    return 0;
  }

  TempDir dir;
  pc::DisketteSystem disks;
};

// For each of the 4 types and 3 formats, an archive written in order must read back as the raw
// image. A copy onto a new file with the same ending must come back from libdsk with that type,
// the format's geometry and the same bytes. The new file shows as blank until the copy is in it.
TEST_F(Archives, AnArchiveOfEveryFormatLoadsAsItsRawImageAndACopyToOneHoldsItByteForByte) {
  for (const ArchiveType& t : ARCHIVE_TYPES)
    for (const Format& f : FORMATS) {
      SCOPED_TRACE(std::string(t.name) + " " + f.name);
      const std::vector<uint8_t> image = patterned_image(f);
      const std::string source = f.name + std::string(t.extension);
      write_archive(t.type, dir.file(source), f.geometry, image,
                    [&](uint8_t, uint8_t) { return in_order(f.geometry); });
      insert(A, dir.file(source));
      EXPECT_EQ(disks.describe(A).text(), source + " [" + t.name + "]");
      uint8_t status = 0;
      EXPECT_EQ(read_all(A, f.geometry, status), image);
      EXPECT_EQ(status, media::DISK_OK);

      const std::string copy_name = "copy-" + source;
      insert(B, dir.file(copy_name));
      EXPECT_EQ(disks.describe(B).text(), copy_name + " [" + t.name + ", blank]");
      ASSERT_EQ(copy(B, image, f.geometry, f.geometry.cylinders), media::DISK_OK);
      const Archive written = read_archive(dir.file(copy_name));
      EXPECT_EQ(written.type, t.type);
      EXPECT_EQ(written.cylinders, f.geometry.cylinders);
      EXPECT_EQ(written.heads, f.geometry.heads);
      EXPECT_EQ(written.sectors, f.geometry.sectors);
      EXPECT_EQ(written.bytes, image);
      EXPECT_EQ(disks.describe(B).text(), copy_name + " [" + t.name + "]");
    }
}

TEST_F(Archives, SectorsAreFoundByTheirAddressFieldsAsTheArchiveNumbersThem) {
  // FORMATS[2], the 360K entry.
  const Format& f = FORMATS[2];
  const std::vector<uint8_t> image = patterned_image(f);
  struct Case {
    const char* name;
    std::vector<uint8_t> track_3_1;  // the sectors of cylinder 3, head 1
    uint8_t status;                  // reading that track
  } cases[] = {
      {"interleaved", {1, 6, 2, 7, 3, 8, 4, 9, 5}, media::DISK_OK},
      {"sector 5 missing", {1, 2, 3, 4, 6, 7, 8, 9}, media::DISK_SECTOR_NOT_FOUND},
      {"sector 5 numbered 15", {1, 2, 3, 4, 15, 6, 7, 8, 9}, media::DISK_SECTOR_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".imd");
    // Only cylinder 3, head 1 follows the case's layout; every other track is written in order.
    write_archive(IMD.type, path, f.geometry, image, [&](uint8_t cylinder, uint8_t head) {
      return cylinder == 3 && head == 1 ? c.track_3_1 : in_order(f.geometry);
    });
    insert(A, path);
    std::vector<uint8_t> track(f.geometry.track_bytes());
    // This is a nine-sector read from sector 1 of that track. Interleaving does not matter, since
    // sectors are matched by number, but a missing sector 5, or one renumbered 15, fails it.
    EXPECT_EQ(disks.read(A, 1, 3, 1, 9, track.data()), c.status);
    if (c.status == media::DISK_OK) {
      uint8_t status = 0;
      EXPECT_EQ(read_all(A, f.geometry, status), image);
    } else {
      // The failure stays at sector 5: reading it alone fails, and sector 4 before it still reads.
      EXPECT_EQ(disks.read(A, 1, 3, 5, 1, track.data()), c.status);
      EXPECT_EQ(disks.read(A, 1, 3, 4, 1, track.data()), media::DISK_OK);
    }
  }
}

TEST_F(Archives, ANamedTypeAndAnAutoloaderWriteArchivesUnderAnyName) {
  const Format& f = FORMATS[2];
  const std::vector<uint8_t> image = patterned_image(f);
  // The "imd:" prefix gives the type although ".dat" names none; inserted again with ":ro", the
  // file shows as IMD and read-only.
  insert(B, "imd:" + dir.file("new.dat"));
  ASSERT_EQ(copy(B, image, f.geometry, f.geometry.cylinders), media::DISK_OK);
  EXPECT_EQ(read_archive(dir.file("new.dat")).type, "imd");
  disks.eject(B);
  insert(A, dir.file("new.dat:ro"));
  EXPECT_EQ(disks.describe(A).text(), "new.dat [IMD, ro]");

  // A printf-style %02d makes B an autoloader: the copy fills c-01.imd, and c-02.imd then waits
  // blank as number 2.
  insert(B, dir.file("c-%02d.imd"));
  ASSERT_EQ(copy(B, image, f.geometry, f.geometry.cylinders), media::DISK_OK);
  EXPECT_EQ(read_archive(dir.file("c-01.imd")).bytes, image);
  EXPECT_EQ(disks.describe(B).text(), "c-02.imd [IMD, auto 2, blank]");
}

TEST_F(Archives, AnArchiveCopyThatStopsHalfWayLeavesNothingBehind) {
  const Format& f = FORMATS[2];
  insert(B, dir.file("out.imd"));
  // Only 20 cylinders are written before the eject, and the folder must stay empty afterwards: no
  // partial archive and no empty file.
  ASSERT_EQ(copy(B, patterned_image(f), f.geometry, 20), media::DISK_OK);
  disks.eject(B);
  EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST_F(Archives, FaultsStrikeArchivesLikeRawImages) {
  const Format& f = FORMATS[2];
  const std::vector<uint8_t> image = patterned_image(f);
  write_archive(IMD.type, dir.file("a.imd"), f.geometry, image,
                [&](uint8_t, uint8_t) { return in_order(f.geometry); });
  insert(A, dir.file("a.imd"));
  // The fault fails the first read of cylinder 2, head 0 with a CRC status but not the second, as
  // it would on a raw image.
  disks.add_fault({A, 2, 0, 0, pc::DiskOperation::Read, media::DISK_CRC_ERROR, 1});
  std::vector<uint8_t> track(f.geometry.track_bytes());
  EXPECT_EQ(disks.read(A, 0, 2, 1, 9, track.data()), media::DISK_CRC_ERROR);
  EXPECT_EQ(disks.read(A, 0, 2, 1, 9, track.data()), media::DISK_OK);
}

TEST_F(Archives, ADriveThatCannotBeOpenedIsRefusedWithTheReason) {
  std::string error;
  // The insert fails, the error begins with the path and the reason, and the drive stays empty.
  EXPECT_FALSE(disks.insert(A, "/dev/nonexistent-fd", error));
  // rfind from position 0 tests for a prefix.
  EXPECT_EQ(error.rfind("/dev/nonexistent-fd cannot be used as a diskette drive: ", 0), 0u)
      << error;
  EXPECT_EQ(disks.describe(A).text(), "empty");

  // An image file under /dev (on /dev/shm, say) is an image, not a drive.
  if (!fs::is_directory("/dev/shm")) return;
  // The process id keeps concurrent runs from sharing a file; 368640 bytes is 40 × 2 × 9 × 512,
  // the size of a 360K image.
  const std::string image = "/dev/shm/vantrel-" + std::to_string(getpid()) + ".img";
  write_file(image, std::vector<uint8_t>(368640, 0xE5));
  EXPECT_TRUE(disks.insert(A, image, error)) << error;
  disks.eject(A);
  fs::remove(image);
}

TEST(LibdskStatus, EachErrorGivesTheStatusAPcDriveGivesForIt) {
  const struct {
    dsk_err_t error;
    uint8_t status;
  } cases[] = {
      {DSK_ERR_OK, 0x00},       {DSK_ERR_RDONLY, 0x03},  {DSK_ERR_NOADDR, 0x02},
      {DSK_ERR_NODATA, 0x04},   {DSK_ERR_DATAERR, 0x10}, {DSK_ERR_MISMATCH, 0x10},
      {DSK_ERR_SEEKFAIL, 0x40}, {DSK_ERR_ECHECK, 0x40},  {DSK_ERR_NOTRDY, 0x80},
      {DSK_ERR_TIMEOUT, 0x80},  {DSK_ERR_CHANGED, 0x06}, {DSK_ERR_CTRLR, 0x20},
      {DSK_ERR_SYSERR, 0x20},   {DSK_ERR_NOTIMPL, 0x20}, {DSK_ERR_UNKNOWN, 0x20},
  };
  // Several libdsk errors share a status: data error and mismatch both give 10h, and controller,
  // system, not-implemented and unknown errors all give 20h.
  for (const auto& c : cases)
    EXPECT_EQ(media::bios_status_of_libdsk(c.error), c.status) << "libdsk error " << c.error;
}

}  // namespace
