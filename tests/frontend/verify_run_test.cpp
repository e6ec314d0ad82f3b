/*
 * Checks the verify run. compare_sectors finds how two images of one geometry differ sector by
 * sector, and the *_line and status_text functions word the results. run_verify reads a master and
 * each copy, prints one line per copy after the master's hash, and returns a status. In these runs
 * the status is 0 when both copies are identical, 1 when some differ or cannot be read, and 2 when
 * the master cannot be read. Images come from the sample files in the data directory, and one copy
 * is turned into ImageDisk form with dsktrans, so copies are compared by content rather than file
 * format.
 */
#include "frontend/verify_run.h"

#include <gtest/gtest.h>

#include "support/host_tools.h"
#include "support/temp_dir.h"

using frontend::compare_sectors;
using frontend::SectorDifference;

namespace {

const std::string SAMPLE_360K = std::string(VANTREL_DATA_DIR) + "/samples/sample-360k.img";
const std::string SAMPLE_160K = std::string(VANTREL_DATA_DIR) + "/samples/sample-160k.img";

// A sector's byte offset in a raw image: the track's start from the geometry, plus one
// SECTOR_BYTES for each earlier sector, since sectors count from 1.
size_t offset_of(const media::DiskGeometry& g, int c, int h, int s) {
  return g.track_offset(uint8_t(c), uint8_t(h)) + size_t(s - 1) * media::SECTOR_BYTES;
}

// Rewinds first because the position is left at the end of what run_verify wrote.
std::string text_of(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
  return text;
}

}  // namespace

// A SectorDifference holds the first differing sector's cylinder, head and sector, then the count
// of differing sectors. The first is the lowest in cylinder, head, sector order, whatever order
// the changes were made in. A copy one sector short counts that missing last sector as one
// difference.
TEST(VerifyRun, TheFirstDifferenceIsNamedAndEveryDifferingSectorCounted) {
  const media::DiskGeometry g = media::GEOMETRY_360K;
  const std::vector<uint8_t> master(g.bytes(), 0xE5);
  struct Case {
    const char* what;
    std::vector<std::array<int, 3>> changed;  // sectors changed, by cylinder, head, sector
    std::optional<SectorDifference> difference;
  } cases[] = {
      {"equal", {}, std::nullopt},
      {"one byte", {{12, 1, 4}}, SectorDifference{12, 1, 4, 1}},
      {"the first in cylinder, head, sector order",
       {{30, 0, 9}, {3, 1, 1}, {3, 0, 2}},
       SectorDifference{3, 0, 2, 3}},
      {"the last sector", {{39, 1, 9}}, SectorDifference{39, 1, 9, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> copy = master;
    for (const auto& [cylinder, head, sector] : c.changed)
      copy[offset_of(g, cylinder, head, sector) + 100] ^= 0xFF;
    EXPECT_EQ(compare_sectors(master, copy, g), c.difference);
  }
  const std::vector<uint8_t> short_copy(master.begin(), master.end() - media::SECTOR_BYTES);
  EXPECT_EQ(compare_sectors(master, short_copy, g), (SectorDifference{39, 1, 9, 1}));
}

// A count of one takes the singular. status_text names the known codes and appends the code in
// hexadecimal with an h, falling back to "drive error" for others.
TEST(VerifyRun, LinesSayWhatWasFound) {
  EXPECT_EQ(frontend::identical_line("c-01.img"), "c-01.img: identical");
  EXPECT_EQ(frontend::differs_line("c.img", {12, 1, 4, 1}),
            "c.img: differs at cylinder 12 head 1 sector 4 (1 sector differs)");
  EXPECT_EQ(frontend::differs_line("c.img", {0, 0, 1, 720}),
            "c.img: differs at cylinder 0 head 0 sector 1 (720 sectors differ)");
  EXPECT_EQ(frontend::unreadable_line("c.img", "no such file"), "c.img: unreadable: no such file");
  EXPECT_EQ(frontend::status_text(0x10), "CRC error (10h)");
  EXPECT_EQ(frontend::status_text(0x04), "sector not found (04h)");
  EXPECT_EQ(frontend::status_text(0x99), "drive error (99h)");
}

// Copies as files: raw, the same as an ImageDisk archive, one byte changed,
// another format, a file that is not there and one that is no diskette.
TEST(VerifyRun, ComparesEachCopyThroughTheMediaAndSaysWhetherAllAreIdentical) {
  TempDir dir;
  const std::string master = dir.file("master.img");
  const std::vector<uint8_t> bytes = read_file(SAMPLE_360K);
  write_file(master, bytes);
  write_file(dir.file("same.img"), bytes);
  // The same image in ImageDisk form, which must compare identical to the raw master.
  ASSERT_TRUE(dsktrans(master, "imd", dir.file("same.imd")));
  std::vector<uint8_t> changed = bytes;
  // One bit in cylinder 12, head 1, sector 4, the place the differs line must name.
  changed[offset_of(media::GEOMETRY_360K, 12, 1, 4) + 7] ^= 0x01;
  write_file(dir.file("changed.img"), changed);
  // Two bytes, far too short for any diskette, so reading it fails.
  write_file(dir.file("text.img"), {'h', 'i'});
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  const std::vector<std::string> copies = {dir.file("same.img"), dir.file("same.imd"),
                                           dir.file("changed.img"), dir.file("gone.img"),
                                           dir.file("text.img")};
  // 1 because some copies differ or cannot be read; every copy still gets its line, in the order
  // given.
  EXPECT_EQ(frontend::run_verify(master, copies, out, err), 1);
  const std::string lines = text_of(out);
  // The first line identifies the master by the same SHA-256 that sha256sum computes.
  EXPECT_EQ(lines.substr(0, lines.find('\n')), master + ": sha256 " + sha256sum_of(master));
  const std::string expected = copies[0] + ": identical\n" + copies[1] + ": identical\n" +
                               copies[2] +
                               ": differs at cylinder 12 head 1 sector 4 (1 sector differs)\n" +
                               copies[3] + ": unreadable: no such file\n" + copies[4] +
                               ": unreadable: " + copies[4] + " is 2 bytes long";
  // The last line goes on with the reason the drive refuses such a file.
  EXPECT_EQ(lines.substr(lines.find('\n') + 1, expected.size()), expected);
  // Problems with single copies go to out; err stays empty.
  EXPECT_EQ(text_of(err), "");

  std::FILE* out2 = std::tmpfile();
  // Two identical copies give status 0.
  EXPECT_EQ(frontend::run_verify(master, {copies[0], copies[1]}, out2, err), 0);
  std::fclose(out2);
  std::fclose(out);
  std::fclose(err);
}

// An unreadable master gives status 2 and one error line on err, led by "vantrel: --verify" and
// the path. out stays empty, so no copy is compared.
TEST(VerifyRun, AMasterThatCannotBeReadEndsTheRunWithStatus2) {
  TempDir dir;
  std::vector<uint8_t> no_fat = read_file(SAMPLE_160K);
  // With this byte, the image names none of the four sizes the second message lists.
  no_fat[512] = 0xF9;  // the media byte of a 720K diskette
  write_file(dir.file("odd.img"), no_fat);
  struct Case {
    std::string master, message;
  } cases[] = {
      {dir.file("gone.img"), "no such file"},
      {dir.file("odd.img"), "its FAT names no 160K, 180K, 320K or 360K diskette"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.master);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(frontend::run_verify(c.master, {SAMPLE_360K}, out, err), 2);
    EXPECT_EQ(text_of(out), "");
    EXPECT_EQ(text_of(err), "vantrel: --verify " + c.master + ": " + c.message + "\n");
    std::fclose(out);
    std::fclose(err);
  }
}
