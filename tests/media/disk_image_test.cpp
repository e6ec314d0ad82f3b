/*
 * Tests DiskImage, the diskette image behind a drive, through reads, writes, formats and verifies
 * made in the order a copy makes them. The Images fixture opens images in a fresh temporary folder
 * and wraps the format and read calls. It keeps each read's status in last_status, so a test
 * checks the data and the status apart. ImageDrive gives copy_tracks a drive made of one DiskImage
 * and keeps the flag that verify sets. The tests cover raw layouts of each known size, refused
 * paths, write protection, blanks, a copy kept in a hidden file until a verify makes it whole,
 * copies cut short or given up, links, and a file size limit.
 */
#include "media/disk_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "media/medium.h"
#include "support/diskette_images.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using media::DiskImage;

namespace {

// A diskette image as copy_tracks drives it; `finished` tells whether the
// last verify made the copy whole.
struct ImageDrive {
  uint8_t format(uint8_t cylinder, uint8_t head, const std::vector<media::AddressField>& fields) {
    return image.format(cylinder, head, fields);
  }
  uint8_t write(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count, const uint8_t* data) {
    return image.write(cylinder, head, first, count, data);
  }
  uint8_t verify(uint8_t cylinder, uint8_t head, uint8_t first, uint8_t count) {
    // Verify is the one call that reports back beyond its status: the image sets finished through
    // the reference. The drive keeps that flag so a test can read it after copy_tracks returns.
    return image.verify(cylinder, head, first, count, finished);
  }
  // Only a reference is held, so an ImageDrive must not outlive the image it was built on.
  DiskImage& image;
  bool finished = false;
};

class Images : public ::testing::Test {
 protected:
  // The image at `path`; the test fails when it is refused.
  std::unique_ptr<DiskImage> open(const std::string& path, bool read_only = false) {
    std::string error;
    // A path where no file exists still opens, as a blank, so only an unusable path makes this
    // return null.
    std::unique_ptr<DiskImage> image = DiskImage::open(path, "", read_only, error);
    // EXPECT rather than ASSERT, so a refusal is recorded here and the null is still returned;
    // each caller then stops on its own ASSERT_TRUE.
    EXPECT_TRUE(image) << error;
    return image;
  }
  std::string make_image(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The path is returned so the result can go straight to open.
    write_file(dir.file(name), bytes);
    return dir.file(name);
  }
  // Formats track (cylinder, head) with sectors 1 to `sectors`, their
  // fields naming `field_cylinder` (normally the track's own).
  uint8_t format(DiskImage& image, uint8_t cylinder, uint8_t head, uint8_t sectors = 9,
                 int field_cylinder = -1, uint8_t size_code = 2) {
    // A negative field_cylinder means the track's own cylinder. For example, format(image, 39, 0,
    // 9, 0) puts fields naming cylinder 0 on cylinder 39.
    const auto named = uint8_t(field_cylinder < 0 ? cylinder : field_cylinder);
    return image.format(cylinder, head, address_fields(named, head, sectors, size_code));
  }
  std::vector<uint8_t> read(DiskImage& image, uint8_t cylinder, uint8_t head, uint8_t sector,
                            uint8_t count = 1) {
    // The buffer holds count whole sectors, so a nine-sector read takes 9 * SECTOR bytes. The
    // status goes to last_status because the return value carries the data.
    std::vector<uint8_t> data(count * SECTOR);
    last_status = image.read(cylinder, head, sector, count, data.data());
    return data;
  }
  uint8_t copy(DiskImage& image, const std::vector<uint8_t>& bytes,
               const media::DiskGeometry& geometry, uint8_t from_cylinder = 0) {
    // A fresh drive for each call, so one copy's finished flag never carries over to the next.
    ImageDrive drive{image};
    // from_cylinder lets a test resume a copy part way, as the link test does at cylinder 20.
    return copy_tracks(drive, bytes, geometry, true, from_cylinder);
  }
  // The files of the folder, hidden ones too.
  std::vector<std::string> files() const { return names_in(dir.path); }

  // Each test gets its own empty folder, so checks of files() see only what that test made.
  TempDir dir;
  uint8_t last_status = 0;
};

}  // namespace

// A raw image keeps its sectors cylinder by cylinder, each head's track in turn within a cylinder,
// and sectors in order within a track.
TEST_F(Images, OfEveryKnownSizeHoldTheirSectorsWhereARawImageKeepsThem) {
  struct Case {
    size_t bytes;
    uint8_t cylinders, heads, sectors;
  } cases[] = {{SIZE_160K, 40, 1, 8}, {184320, 40, 1, 9}, {SIZE_320K, 40, 2, 8},
               {SIZE_360K, 40, 2, 9}, {737280, 80, 2, 9}, {1228800, 80, 2, 15},
               {1474560, 80, 2, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::vector<uint8_t> bytes = patterned_image(c.bytes);
    const std::unique_ptr<DiskImage> image = open(make_image("disk.img", bytes));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format_name(), "raw");
    EXPECT_FALSE(image->blank());
    const uint8_t last = uint8_t(c.cylinders - 1), top = uint8_t(c.heads - 1);
    // The probes: the first two sectors, the last sector of the disk, and sector 3 on the top head
    // of cylinder 1.
    for (auto [cy, h, s] : {std::tuple{0, 0, 1}, {0, 0, 2}, {last, top, c.sectors}, {1, top, 3}}) {
      // Worked example for 360K (40, 2, 9) at (1, 1, 3): ((1*2 + 1)*9 + 3 - 1)*512 = 29*512 =
      // 14848.
      const size_t offset =
          ((size_t(cy) * c.heads + size_t(h)) * c.sectors + size_t(s) - 1) * SECTOR;
      EXPECT_EQ(read(*image, uint8_t(cy), uint8_t(h), uint8_t(s)), slice(bytes, offset, SECTOR));
      EXPECT_EQ(last_status, media::DISK_OK);
    }
    const std::vector<uint8_t> track0 = read(*image, 0, 0, 1, c.sectors);
    EXPECT_EQ(last_status, media::DISK_OK);
    EXPECT_EQ(track0, slice(bytes, 0, c.sectors * SECTOR));
    // One sector past the track's count is not found, even though the file has bytes there for the
    // next track.
    read(*image, 0, 0, uint8_t(c.sectors + 1));
    EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND);
    // Starting at sector 2 with a track's worth of sectors asks for sector count + 1.
    read(*image, 0, 0, 2, c.sectors);  // runs past the end of the track
    EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND);
    // The cylinder count itself is one past the last cylinder.
    EXPECT_FALSE(image->has_track(c.cylinders, 0));
    read(*image, 5, 1, 1);
    // On a single-sided size, head 1 has no track.
    EXPECT_EQ(last_status, c.heads == 2 ? media::DISK_OK : media::DISK_SECTOR_NOT_FOUND);
  }
}

TEST_F(Images, WhatIsNotADisketteImageIsRefusedWithTheReason) {
  // 1000 bytes matches none of the known sizes.
  const std::string small = make_image("small.img", std::vector<uint8_t>(1000));
  fs::create_directory(dir.file("folder"));
  struct Case {
    std::string path;
    const char* reason;  // words the reason must contain
  } cases[] = {
      {small, "1000 bytes"},
      {dir.file("folder"), "folder"},
      {dir.file("none/new.img"), "no folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(media::open_medium(c.path, "", false, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // The locked case runs as an unprivileged user, since a privileged process could read a file of
  // mode 0.
  as_unprivileged_user(dir.path, [&] {
    const std::string locked = make_image("locked.img", patterned_image(SIZE_160K));
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    std::string error;
    EXPECT_FALSE(media::open_medium(locked, "", false, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  });
}

TEST_F(Images, WhatMayNotBeWrittenIsWriteProtected) {
  struct Case {
    const char* what;
    std::string path;
    bool read_only;  // asked for, as ":ro" asks
    // A mode of 0 means no file is made, so the case opens a blank.
    mode_t mode;     // given to the file, or 0 for none there
    mode_t folder_mode;
    bool write_protected;
  } cases[] = {
      {"a file", dir.file("disk.img"), false, 0644, 0755, false},
      {"a file asked for read-only", dir.file("disk.img"), true, 0644, 0755, true},
      {"a file that may not be written", dir.file("disk.img"), false, 0444, 0755, true},
      {"a file in a folder that takes no file", dir.file("shut/disk.img"), false, 0644, 0555, true},
      {"a blank", dir.file("blank.img"), false, 0, 0755, false},
      {"a blank asked for read-only", dir.file("blank.img"), true, 0, 0755, true},
      {"a blank in a folder that takes no file", dir.file("shut/blank.img"), false, 0, 0555, true},
  };
  as_unprivileged_user(dir.path, [&] {
    fs::create_directory(dir.file("shut"));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The folder is reopened first, so the previous case's file there can be removed and a new
      // one made.
      ASSERT_EQ(chmod(dir.file("shut").c_str(), 0755), 0);
      fs::remove(c.path);
      if (c.mode) {
        // make_image takes a name relative to the folder, hence the relative path.
        make_image(fs::relative(c.path, dir.path).string(), patterned_image(SIZE_360K));
        ASSERT_EQ(chmod(c.path.c_str(), c.mode), 0);
      }
      ASSERT_EQ(chmod(fs::path(c.path).parent_path().c_str(), c.folder_mode), 0);
      const std::unique_ptr<DiskImage> image = open(c.path, c.read_only);
      ASSERT_TRUE(image);
      EXPECT_EQ(image->write_protected(), c.write_protected);
      EXPECT_EQ(image->blank(), c.mode == 0);
      // The parent is put back to 0755 so the next case can remove and remake its file.
      ASSERT_EQ(chmod(fs::path(c.path).parent_path().c_str(), 0755), 0);
    }
  });
  const std::string victim = make_image("victim.img", patterned_image(SIZE_160K));
  fs::create_symlink(victim, dir.file("linked.img"));
  const std::unique_ptr<DiskImage> linked = open(dir.file("linked.img"));
  ASSERT_TRUE(linked);
  // A link opens, but a copy would replace the link rather than write through it, so it is offered
  // only for reading.
  EXPECT_TRUE(linked->write_protected()) << "a copy would replace the link";
  EXPECT_EQ(read(*linked, 0, 0, 1), slice(patterned_image(SIZE_160K), 0, SECTOR))
      << "it reads as what it names";
}

TEST_F(Images, ASectorIsFoundOnlyByTheFieldItWasFormattedWith) {
  const std::unique_ptr<DiskImage> image = open(dir.file("new.img"));
  ASSERT_TRUE(image);
  // The copier's retry formats cylinder 39 with fields that say cylinder 0.
  ASSERT_EQ(format(*image, 39, 0, 9, 0), media::DISK_OK);
  read(*image, 39, 0, 1);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND);
  read(*image, 0, 0, 1);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND) << "cylinder 0 is still unformatted";

  ASSERT_EQ(format(*image, 5, 0, 8), media::DISK_OK);
  read(*image, 5, 0, 1, 8);
  EXPECT_EQ(last_status, media::DISK_OK);
  read(*image, 5, 0, 9);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND) << "only eight sectors were formatted";

  // Size code 3 instead of the default 2.
  ASSERT_EQ(format(*image, 6, 0, 9, -1, 3), media::DISK_OK);
  read(*image, 6, 0, 1);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND) << "1024-byte sectors are not read as 512";

  ASSERT_EQ(format(*image, 39, 0), media::DISK_OK);
  // Reformatted with its own fields, cylinder 39 reads back; a fresh format fills each sector with
  // 0xF6.
  EXPECT_EQ(read(*image, 39, 0, 9), std::vector<uint8_t>(SECTOR, 0xF6));
  EXPECT_EQ(last_status, media::DISK_OK);
}

TEST_F(Images, ADisketteThatIsOnlyReadIsNeverTouched) {
  const std::vector<uint8_t> bytes = patterned_image(SIZE_360K);
  const std::string path = make_image("source.img", bytes);
  // The file is backdated by an hour, so any rewrite, even within the same second, shows as a
  // changed time.
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto written = fs::last_write_time(path);
  {
    const std::unique_ptr<DiskImage> image = open(path);
    ASSERT_TRUE(image);
    for (uint8_t c = 0; c < 40; ++c)
      for (uint8_t h = 0; h < 2; ++h) {
        read(*image, c, h, 1, 9);
        // Starts true, so the check sees verify set it false.
        bool finished = true;
        ASSERT_EQ(image->verify(c, h, 1, 9, finished), media::DISK_OK);
        EXPECT_FALSE(finished) << "nothing was copied";
      }
  }
  EXPECT_EQ(read_file(path), bytes);
  EXPECT_EQ(fs::last_write_time(path), written);
  // No hidden copy in progress is left behind by reads and verifies.
  EXPECT_EQ(files(), std::vector<std::string>{"source.img"});
}

TEST_F(Images, ABlankIsUnformattedAndItsFileAppearsOnlyWithAWholeVerifiedCopy) {
  const std::string path = dir.file("new.img");
  const std::unique_ptr<DiskImage> image = open(path);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->blank());
  std::vector<uint8_t> data(SECTOR, 0x3C);
  bool finished = false;
  read(*image, 0, 0, 1);
  EXPECT_EQ(last_status, media::DISK_SECTOR_NOT_FOUND);
  // On a blank, writes and verifies find no sector until a track is formatted.
  EXPECT_EQ(image->write(0, 0, 1, 1, data.data()), media::DISK_SECTOR_NOT_FOUND);
  EXPECT_EQ(image->verify(0, 0, 1, 1, finished), media::DISK_SECTOR_NOT_FOUND);
  EXPECT_TRUE(files().empty()) << "nothing was written yet";

  // The first format creates the hidden copy in progress, not the image file itself.
  ASSERT_EQ(format(*image, 0, 0), media::DISK_OK);
  EXPECT_EQ(read(*image, 0, 0, 1, 9), std::vector<uint8_t>(9 * SECTOR, 0xF6));
  EXPECT_EQ(image->write(0, 0, 3, 1, data.data()), media::DISK_OK);
  EXPECT_EQ(image->verify(0, 0, 1, 9, finished), media::DISK_OK);
  EXPECT_EQ(read(*image, 0, 0, 3), data);
  // Only head 0 of cylinder 0 has been formatted.
  EXPECT_EQ(image->write(0, 1, 1, 1, data.data()), media::DISK_SECTOR_NOT_FOUND) << "head 1";
  ASSERT_EQ(files().size(), 1u);
  EXPECT_TRUE(files()[0].starts_with(".new.img.vantrel-")) << "only the copy in progress";
  // Still blank: one verified track does not make the copy whole.
  EXPECT_TRUE(image->blank());

  std::vector<uint8_t> bytes = patterned_image(SIZE_360K);
  // The byte at offset SECTOR, the first byte of the second sector, names the copy's format. 0xFD
  // goes with GEOMETRY_360K, as in the next test's table.
  bytes[SECTOR] = 0xFD;
  ImageDrive drive{*image};
  ASSERT_EQ(copy_tracks(drive, bytes, media::GEOMETRY_360K), media::DISK_OK);
  EXPECT_TRUE(drive.finished) << "the last verify made the copy whole";
  EXPECT_EQ(read_file(path), bytes);
  // The whole verified copy took the image's name, and the hidden file is gone.
  EXPECT_EQ(files(), std::vector<std::string>{"new.img"});
  EXPECT_FALSE(image->blank());
}

TEST_F(Images, ACopyIsSavedWholeInTheFormatItsMediaByteNamesWhateverTheFileWas) {
  struct Case {
    const char* what;
    media::DiskGeometry source;
    uint8_t media;
    // Each case starts from a file of old_size bytes, or from no file. Every case expects the
    // saved file to equal the copy, whatever size the old file had.
    size_t old_size;  // of the file the copy replaces; 0: a blank
  } cases[] = {
      {"320K over 360K", media::GEOMETRY_320K, 0xFF, SIZE_360K},
      {"160K over 360K", media::GEOMETRY_160K, 0xFE, SIZE_360K},
      {"360K over a blank", media::GEOMETRY_360K, 0xFD, 0},
      {"180K over 320K", media::GEOMETRY_180K, 0xFC, SIZE_320K},
      {"FBh 360K over 180K", media::GEOMETRY_360K, 0xFB, 184320},
      {"FBh 360K over 160K", media::GEOMETRY_360K, 0xFB, SIZE_160K},
      {"FAh 180K over 160K", media::GEOMETRY_180K, 0xFA, SIZE_160K},
      {"FAh 180K over 320K", media::GEOMETRY_180K, 0xFA, SIZE_320K},
      {"FAh 180K over 360K", media::GEOMETRY_180K, 0xFA, SIZE_360K},
      {"F9h keeps the file's size", media::GEOMETRY_360K, 0xF9, SIZE_360K},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("copy.img");
    fs::remove(path);
    // The old file is filled with 0x11, so any old byte left in the result would show.
    if (c.old_size) write_file(path, std::vector<uint8_t>(c.old_size, 0x11));
    std::vector<uint8_t> bytes = patterned_image(c.source.bytes());
    // The media byte is set at offset SECTOR, as the copy reads it.
    bytes[SECTOR] = c.media;
    const std::unique_ptr<DiskImage> image = open(path);
    ASSERT_TRUE(image);
    ASSERT_EQ(copy(*image, bytes, c.source), media::DISK_OK);
    EXPECT_EQ(read_file(path), bytes);
  }
}

TEST_F(Images, AVerifyReadsBackWhatReachedTheFile) {
  const std::unique_ptr<DiskImage> image = open(dir.file("new.img"));
  ASSERT_TRUE(image);
  std::vector<uint8_t> bytes = patterned_image(SIZE_160K);
  bytes[SECTOR] = 0xFE;  // 160K: one head, eight sectors
  bool finished = false;
  ASSERT_EQ(format(*image, 0, 0), media::DISK_OK);
  // Writes the first eight sectors of bytes to track (0, 0), formatted as nine sectors.
  ASSERT_EQ(image->write(0, 0, 1, 8, bytes.data()), media::DISK_OK);
  ASSERT_EQ(image->verify(0, 0, 1, 8, finished), media::DISK_OK);

  // Something spoils the copy in progress on its way to the disk.
  const std::string temporary = dir.file(files().at(0));
  std::vector<uint8_t> spoilt = read_file(temporary);
  // Flipping one byte inside sector 1 turns the next verify into a CRC error. Verify therefore
  // compares with what the file holds.
  spoilt[100] ^= 0xFF;
  write_file(temporary, spoilt);
  EXPECT_EQ(image->verify(0, 0, 1, 8, finished), media::DISK_CRC_ERROR);

  // Sectors a file of the copy's format has no room for.
  ASSERT_EQ(format(*image, 1, 1), media::DISK_OK);
  ASSERT_EQ(image->write(1, 1, 1, 8, bytes.data()), media::DISK_OK);
  EXPECT_EQ(image->verify(1, 1, 1, 8, finished), media::DISK_CRC_ERROR) << "head 1 of a 160K copy";
  // Likewise, sector 9 lies past the eight sectors a 160K track holds.
  ASSERT_EQ(format(*image, 2, 0), media::DISK_OK);
  ASSERT_EQ(image->write(2, 0, 9, 1, bytes.data()), media::DISK_OK);
  EXPECT_EQ(image->verify(2, 0, 9, 1, finished), media::DISK_CRC_ERROR)
      << "sector 9 of a 160K copy";
}

TEST_F(Images, ACopyThatNeverFinishesLeavesTheOldImageAsItWas) {
  const std::vector<uint8_t> old_bytes = patterned_image(SIZE_360K);
  const std::string path = make_image("disk.img", old_bytes);
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto written = fs::last_write_time(path);
  std::vector<uint8_t> bytes = patterned_image(SIZE_320K);
  bytes[SECTOR] = 0xFF;
  media::DiskGeometry half = media::GEOMETRY_320K;
  // Twenty cylinders stand for a copy stopped half way through a 40-cylinder disk.
  half.cylinders = 20;
  {
    // The program ends, or the diskette is taken out, half way.
    const std::unique_ptr<DiskImage> image = open(path);
    const std::unique_ptr<DiskImage> blank = open(dir.file("blank.img"));
    ASSERT_TRUE(image && blank);
    EXPECT_EQ(copy(*image, bytes, half), media::DISK_OK);
    EXPECT_EQ(copy(*blank, bytes, half), media::DISK_OK);
  }
  EXPECT_EQ(read_file(path), old_bytes);
  // Neither the bytes nor the modification time of the old file changed.
  EXPECT_EQ(fs::last_write_time(path), written);
  EXPECT_EQ(files(), std::vector<std::string>{"disk.img"}) << "no copy in progress is left";
}

TEST_F(Images, ACopyThatIsGivenUpLeavesTheImageHoldingWhatItsFileHolds) {
  const std::vector<uint8_t> old_bytes = patterned_image(SIZE_360K);
  const std::string path = make_image("disk.img", old_bytes);
  const std::unique_ptr<DiskImage> image = open(path);
  ASSERT_TRUE(image);
  std::vector<uint8_t> bytes(SIZE_360K, 0x55);
  bytes[SECTOR] = 0xFD;
  media::DiskGeometry half = media::GEOMETRY_360K;
  // Half the cylinders, so the copy stays unfinished.
  half.cylinders = 20;
  ASSERT_EQ(copy(*image, bytes, half), media::DISK_OK);
  // While the copy runs, reads return the copy's data.
  EXPECT_EQ(read(*image, 3, 1, 1), slice(bytes, half.track_offset(3, 1), SECTOR));
  // Giving up drops the copy in progress; reads fall back to the file.
  image->end_unfinished_copy();
  EXPECT_EQ(read(*image, 3, 1, 1), slice(old_bytes, half.track_offset(3, 1), SECTOR));
  EXPECT_EQ(files(), std::vector<std::string>{"disk.img"});
  EXPECT_EQ(read_file(path), old_bytes);
}

TEST_F(Images, ADestinationOfAnyLegalNameTakesACopy) {
  std::vector<uint8_t> bytes = patterned_image(SIZE_360K);
  bytes[SECTOR] = 0xFD;
  // 251 + 4 gives 255 bytes, the usual file name limit, leaving no room for any longer name beside
  // it. Each length is tried for a new file and for one being replaced.
  for (const size_t length : {size_t(246), size_t(251)}) {  // with ".img": 250 and 255 bytes
    SCOPED_TRACE(length);
    const std::string name = std::string(length, 'L') + ".img";
    for (const bool existing : {false, true}) {
      if (existing) write_file(dir.file(name), patterned_image(SIZE_160K));
      {
        const std::unique_ptr<DiskImage> image = open(dir.file(name));
        ASSERT_TRUE(image);
        ASSERT_EQ(copy(*image, bytes, media::GEOMETRY_360K), media::DISK_OK);
      }
      EXPECT_EQ(read_file(dir.file(name)), bytes);
      // Only the image's own name is left, with no temporary behind it.
      EXPECT_EQ(files(), std::vector<std::string>{name});
      fs::remove(dir.file(name));
    }
  }
}

TEST_F(Images, NoCopyWritesThroughALinkOrReplacesOne) {
  const std::vector<uint8_t> victim_bytes = patterned_image(SIZE_160K);
  const std::string victim = make_image("victim.img", victim_bytes);
  std::vector<uint8_t> bytes = patterned_image(SIZE_360K);
  bytes[SECTOR] = 0xFD;

  // Links planted where a copy's file might be made: never followed.
  for (const char* name : {"new.img.vantrel-new", ".new.img.vantrel-new", ".new.img.vantrel-"})
    fs::create_symlink(victim, dir.file(name));
  {
    const std::unique_ptr<DiskImage> image = open(dir.file("new.img"));
    ASSERT_TRUE(image);
    ASSERT_EQ(copy(*image, bytes, media::GEOMETRY_360K), media::DISK_OK);
  }
  EXPECT_EQ(read_file(dir.file("new.img")), bytes);

  // A link put in place of the copy in progress, or of the image, while
  // the copy runs: the copy fails and leaves the link and its target alone.
  for (const bool at_temporary : {true, false}) {
    SCOPED_TRACE(at_temporary ? "the copy in progress" : "the image");
    const std::string path = make_image("disk.img", patterned_image(SIZE_360K));
    std::string replaced = path;
    {
      const std::unique_ptr<DiskImage> image = open(path);
      ASSERT_TRUE(image);
      media::DiskGeometry half = media::GEOMETRY_360K;
      half.cylinders = 20;
      ASSERT_EQ(copy(*image, bytes, half), media::DISK_OK);
      for (const std::string& name : files())
        if (at_temporary && name.starts_with(".disk.img.vantrel-")) replaced = dir.file(name);
      fs::remove(replaced);
      fs::create_symlink(victim, replaced);
      // Resuming from cylinder 20 must now fail rather than write to the link.
      EXPECT_NE(copy(*image, bytes, media::GEOMETRY_360K, 20), media::DISK_OK);
    }
    if (at_temporary) {
      // When the hidden file was swapped, the image must not have been replaced by a link either.
      EXPECT_FALSE(fs::is_symlink(path));
    }
    fs::remove(path);
    // Both names are removed, so the next round starts from an empty folder apart from the victim
    // and the planted links.
    fs::remove(replaced);
  }
  // Through every round, the link's target kept its bytes.
  EXPECT_EQ(read_file(victim), victim_bytes);
}

TEST_F(Images, AFileThatCannotBeWrittenFailsTheCallAndLeavesNoPartOfItBehind) {
  const std::unique_ptr<DiskImage> image = open(dir.file("new.img"));
  ASSERT_TRUE(image);
  uint8_t status = 0;
  {
    // The limit lasts only for this block and is smaller than any image, so the first format
    // cannot write its file.
    FileSizeLimit limit(100'000);  // less than an image
    status = format(*image, 0, 0);
  }
  EXPECT_EQ(status, media::DISK_CONTROLLER_FAILURE);
  // A failed write leaves neither the image nor a partial copy.
  EXPECT_TRUE(fs::is_empty(dir.path)) << "neither the image nor a part of it";
  std::vector<uint8_t> bytes = patterned_image(SIZE_360K);
  bytes[SECTOR] = 0xFD;
  // With the limit gone, the same image object takes a whole copy.
  EXPECT_EQ(copy(*image, bytes, media::GEOMETRY_360K), media::DISK_OK) << "once there is room";
  EXPECT_EQ(read_file(dir.file("new.img")), bytes);
}
