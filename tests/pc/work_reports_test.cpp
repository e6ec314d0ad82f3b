// What the platform records of the program's loads and copies: the tracks
// that crossed int 13h, the figures taken from them, and the reports built
// when the program says a load or copy ended.
#include <gtest/gtest.h>

#include "pc/disk_report.h"
#include "pc/pc.h"
#include "pc/track_capture.h"
#include "support/fresh_pc.h"
#include "support/host_tools.h"
#include "support/insert_diskette.h"
#include "support/temp_dir.h"

namespace {

// Sample images come from the data directory set at build time; each test reads them but never
// changes them.
const std::string SAMPLE_360K = std::string(VANTREL_DATA_DIR) + "/samples/sample-360k.img";
const std::string SAMPLE_160K = std::string(VANTREL_DATA_DIR) + "/samples/sample-160k.img";

// With 512-byte sectors, each track is 1024 bytes and the whole image 2048, so filled(2, v) is
// exactly one track.
constexpr media::DiskGeometry TWO_TRACKS{1, 2, 2};  // one cylinder, two heads, two sectors

// Every byte equals `value`, so each track in an image can be told apart by its fill.
std::vector<uint8_t> filled(size_t sectors, uint8_t value) {
  return std::vector<uint8_t>(sectors * media::SECTOR_BYTES, value);
}

// Concatenates the parts in order, which gives the expected image with track (0,0) before track
// (0,1).
std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Reads every track of `geometry` from `drive` the way the loader does.
void read_through_bios(uint8_t drive, const media::DiskGeometry& geometry) {
  // One buffer serves every track; each call reads sectors 1 through geometry.sectors of a track,
  // cylinder by cylinder and head by head, and any nonzero status fails the test.
  std::vector<uint8_t> track(geometry.track_bytes());
  for (uint8_t c = 0; c < geometry.cylinders; ++c)
    for (uint8_t h = 0; h < geometry.heads; ++h)
      ASSERT_EQ(bios_disk_read(drive, h, c, 1, geometry.sectors, track.data()), 0);
}

}  // namespace

TEST(TrackCapture, ATrackCountsWhenReadWholeFromSectorOne) {
  const auto a = filled(2, 0xAA), b = filled(2, 0xBB);
  // Each case pairs a sequence of capture calls with what read_image must then give: the tracks
  // joined in cylinder, head order, or nullopt unless every track was last read whole from sector
  // 1.
  struct Case {
    const char* what;
    std::function<void(pc::TrackCapture&)> calls;
    std::optional<std::vector<uint8_t>> image;
  } cases[] = {
      {"both tracks read",
       [&](pc::TrackCapture& t) {
         t.read(0, 0, 1, 2, a.data());
         t.read(0, 1, 1, 2, b.data());
       },
       joined({a, b})},
      {"the last read of a track counts",
       [&](pc::TrackCapture& t) {
         t.read(0, 0, 1, 2, b.data());
         t.read(0, 1, 1, 2, b.data());
         // Track (0,0) was read as b, then re-read as a, and the expected image holds a, so a
         // later read replaces an earlier one.
         t.read(0, 0, 1, 2, a.data());
       },
       joined({a, b})},
      {"a track missing", [&](pc::TrackCapture& t) { t.read(0, 0, 1, 2, a.data()); }, std::nullopt},
      {"a read of one sector is not the track",
       [&](pc::TrackCapture& t) {
         t.read(0, 0, 1, 2, a.data());
         // Reading only one sector of track (0,1), like starting at sector 2 below, leaves that
         // track uncaptured, so no image comes out.
         t.read(0, 1, 1, 1, b.data());
       },
       std::nullopt},
      {"a read from sector 2 is not the track",
       [&](pc::TrackCapture& t) {
         t.read(0, 0, 1, 2, a.data());
         t.read(0, 1, 2, 2, b.data());
       },
       std::nullopt},
      {"writes are no reads",
       [&](pc::TrackCapture& t) {
         // read_image ignores writes, so two whole written tracks still give nothing.
         t.wrote(0, 0, 1, 2, a.data());
         t.wrote(0, 1, 1, 2, b.data());
       },
       std::nullopt},
  };
  // Each case gets a fresh capture, and SCOPED_TRACE names the case in any failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::TrackCapture capture;
    c.calls(capture);
    EXPECT_EQ(capture.read_image(TWO_TRACKS), c.image);
  }
}

TEST(TrackCapture, AWrittenTrackCountsOnceTheSameSectorsVerify) {
  const auto a = filled(2, 0xAA), b = filled(2, 0xBB);
  struct Case {
    const char* what;
    std::function<void(pc::TrackCapture&)> calls;
    std::optional<std::vector<uint8_t>> image;
  } cases[] = {
      {"written and verified",
       [&](pc::TrackCapture& t) {
         t.wrote(0, 0, 1, 2, a.data());
         // The verify must cover the same cylinder, head and sectors 1-2 as the write for the
         // track to count.
         t.verified(0, 0, 1, 2);
         t.wrote(0, 1, 1, 2, b.data());
         t.verified(0, 1, 1, 2);
       },
       joined({a, b})},
      {"a write not verified",
       [&](pc::TrackCapture& t) {
         t.wrote(0, 0, 1, 2, a.data());
         t.verified(0, 0, 1, 2);
         // Track (0,1) is written but never verified, so the image is incomplete.
         t.wrote(0, 1, 1, 2, b.data());
       },
       std::nullopt},
      {"a verify of other sectors",
       [&](pc::TrackCapture& t) {
         t.wrote(0, 0, 1, 2, a.data());
         t.verified(0, 0, 1, 2);
         t.wrote(0, 1, 1, 2, b.data());
         // The verify covers only sector 1 of a two-sector write, which does not match, so the
         // track does not count.
         t.verified(0, 1, 1, 1);
       },
       std::nullopt},
      {"written again and verified: the second write",
       [&](pc::TrackCapture& t) {
         t.wrote(0, 0, 1, 2, b.data());
         // The second write, a, replaces b, and the verify after it makes a the track's contents.
         t.wrote(0, 0, 1, 2, a.data());
         t.verified(0, 0, 1, 2);
         t.wrote(0, 1, 1, 2, b.data());
         t.verified(0, 1, 1, 2);
       },
       joined({a, b})},
      {"reads are no writes",
       [&](pc::TrackCapture& t) {
         // Verifies after reads find no write to confirm, so verified_image stays empty.
         t.read(0, 0, 1, 2, a.data());
         t.read(0, 1, 1, 2, b.data());
         t.verified(0, 0, 1, 2);
         t.verified(0, 1, 1, 2);
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::TrackCapture capture;
    c.calls(capture);
    EXPECT_EQ(capture.verified_image(TWO_TRACKS), c.image);
  }
}

TEST(DiskReport, TheVolumeLabelIsTheRootDirectorysLabelEntry) {
  const std::vector<uint8_t> sample = read_file(SAMPLE_360K);
  // Seven sectors from here hold 112 entries of 32 bytes each; with_entries zeroes all of them
  // before writing its own.
  constexpr size_t ROOT = 5 * 512;  // 360K: boot sector and two FATs of two sectors
  auto with_entries = [&](std::vector<std::pair<std::string, uint8_t>> entries) {
    std::vector<uint8_t> image = sample;
    std::fill(image.begin() + ROOT, image.begin() + ROOT + 7 * 512, 0);
    size_t at = ROOT;
    for (const auto& [name, attribute] : entries) {
      // The 11 name bytes open each entry, the attribute byte sits at offset 11, and entries lie
      // 32 bytes apart.
      std::copy(name.begin(), name.end(), image.begin() + long(at));
      image[at + 11] = attribute;
      at += 32;
    }
    return image;
  };
  // The cases set out the rules volume_label keeps. The label is the first entry with the volume
  // bit 08h set (28h counts too) that is not deleted (first byte E5h) and not a long-name entry
  // (0Fh), found before an entry starting with zero. Trailing blanks are dropped, inner ones kept,
  // bytes are read as code page 437, and a label of all blanks counts as none.
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    std::optional<std::string> label;
  } cases[] = {
      {"the sample's", sample, "SAMPLE 360K"},
      {"after files, trailing blanks dropped",
       with_entries({{"README  TXT", 0x20}, {"MY DISK    ", 0x08}}), "MY DISK"},
      {"a blank inside kept", with_entries({{"DISK 1  A  ", 0x08}}), "DISK 1  A"},
      {"code page 437", with_entries({{"\x84\x94\xe1        ", 0x08}}), "äöß"},
      {"a deleted label passed over",
       with_entries({{"\xe5LD        ", 0x08}, {"NEW        ", 0x28}}), "NEW"},
      {"a long-name entry is none", with_entries({{"A\0B\0C\0D\0E\0F", 0x0F}}), std::nullopt},
      {"none before the end of the directory",
       with_entries({{"README  TXT", 0x20}, {std::string(11, '\0'), 0}, {"LATE       ", 0x08}}),
       std::nullopt},
      {"blanks are no label", with_entries({{"           ", 0x08}}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pc::volume_label(c.image, media::GEOMETRY_360K), c.label);
  }
  // The 160K sample is read with its own geometry, which sets where the root directory lies.
  EXPECT_EQ(pc::volume_label(read_file(SAMPLE_160K), media::GEOMETRY_160K), "SAMPLE 160K");
}

// The figure of a load: the sector data in cylinder, head, sector order,
// which for a raw image is sha256sum of the file, and for an ImageDisk
// archive of that image the same.
TEST(WorkReports, ALoadsFigureIsSha256sumOfTheRawImageWhateverTheMediumKeepsItIn) {
  TempDir dir;
  // The same sample is also converted to an ImageDisk file, so the figure can be compared across
  // two ways of storing one image.
  ASSERT_TRUE(dsktrans(SAMPLE_360K, "imd", dir.file("sample.imd")));
  const std::string expected = sha256sum_of(SAMPLE_360K);
  ASSERT_FALSE(expected.empty());
  for (const std::string& medium : std::vector<std::string>{SAMPLE_360K, dir.file("sample.imd")}) {
    SCOPED_TRACE(medium);
    FreshPc run;
    std::vector<pc::DiskReport> reports;
    // Reports arrive through this callback in the order the platform emits them.
    run.machine.reports.listen([&](const pc::DiskReport& r) { reports.push_back(r); });
    insert_diskette(run.machine.diskettes, 0, medium + ":ro");
    // Reads every track through int 13h, so the capture holds the whole 360K image the figure is
    // taken from.
    read_through_bios(0, media::GEOMETRY_360K);
    // The last three numbers match the geometry just read, 2 heads, 40 cylinders and 9 sectors,
    // and the zero before them gives an ok report.
    platform_load_ended(0, 0, 2, 40, 9);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].event, pc::DiskReport::Event::Load);
    EXPECT_EQ(reports[0].image, medium);
    EXPECT_EQ(reports[0].sha256, expected);
    EXPECT_EQ(reports[0].label, "SAMPLE 360K");
    EXPECT_TRUE(reports[0].ok);
  }
}

TEST(WorkReports, ACopysReportNamesTheFileItWentToAndCarriesTheSourcesFigure) {
  TempDir dir;
  FreshPc run;
  std::vector<pc::DiskReport> reports;
  run.machine.reports.listen([&](const pc::DiskReport& r) { reports.push_back(r); });
  insert_diskette(run.machine.diskettes, 0, SAMPLE_160K + ":ro");
  // Drive B gets a file name pattern rather than a single file, and the report for copy 1 must
  // name c-01.img.
  insert_diskette(run.machine.diskettes, 1, dir.file("c-%02d.img"));
  read_through_bios(0, media::GEOMETRY_160K);
  platform_load_ended(0, 0, 1, 40, 8);
  const std::vector<uint8_t> source = read_file(SAMPLE_160K);
  const media::DiskGeometry g = media::GEOMETRY_160K;
  for (uint8_t c = 0; c < g.cylinders; ++c) {
    // A 160K diskette has one head, so each cylinder's single track starts at track_offset(c, 0).
    const uint8_t* track = source.data() + g.track_offset(c, 0);
    // The format table gives nine address fields, each (c, 0, s, 2) for sectors 1 to 9, while only
    // sectors 1-8 are written and verified next.
    ASSERT_EQ(
        bios_disk_format(1, 0, c, 9,
                         std::vector<uint8_t>{c, 0, 1, 2, c, 0, 2, 2, c, 0, 3, 2, c, 0, 4, 2, c, 0,
                                              5, 2, c, 0, 6, 2, c, 0, 7, 2, c, 0, 8, 2, c, 0, 9, 2}
                             .data()),
        0);
    ASSERT_EQ(bios_disk_write(1, 0, c, 1, 8, track), 0);
    // Verifying the same eight sectors just written is what lets the track count for the copy.
    ASSERT_EQ(bios_disk_verify(1, 0, c, 1, 8), 0);
  }
  // Copy 1 ends with code 0 and copy 2 with 16, so reports[0] is the load and reports[1] and [2]
  // are the copies.
  platform_copy_ended(1, 1, 0, 1, 40, 8);
  platform_copy_ended(1, 2, 16, 1, 40, 8);
  ASSERT_EQ(reports.size(), 3u);
  const pc::DiskReport& copy = reports[1];
  EXPECT_EQ(copy.image, dir.file("c-01.img")) << "not the next blank the autoloader brought in";
  EXPECT_EQ(copy.format, "raw");
  EXPECT_EQ(copy.copy, 1);
  EXPECT_EQ(copy.sha256, sha256sum_of(dir.file("c-01.img")));
  // Both copies, the failed one too, carry the load's figure as their source.
  EXPECT_EQ(copy.source_sha256, reports[0].sha256);
  EXPECT_EQ(copy.label, "SAMPLE 160K");
  const pc::DiskReport& failed = reports[2];
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.code, 16);
  // A failed copy gets no figure of its own.
  EXPECT_EQ(failed.sha256, std::nullopt);
  EXPECT_EQ(failed.source_sha256, reports[0].sha256);
}

TEST(WorkReports, AFailedLoadHasNoFigureAndLeavesNoSourceForLaterCopies) {
  FreshPc run;
  std::vector<pc::DiskReport> reports;
  run.machine.reports.listen([&](const pc::DiskReport& r) { reports.push_back(r); });
  insert_diskette(run.machine.diskettes, 0, SAMPLE_360K + ":ro");
  read_through_bios(0, media::GEOMETRY_360K);
  platform_load_ended(0, 0, 2, 40, 9);
  // The second load ends with code 1; its report has no figure, and it clears the source even
  // though the first load succeeded.
  platform_load_ended(0, 1, 0, 0, 0);
  platform_copy_ended(1, 1, -128, 2, 40, 9);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_TRUE(reports[0].sha256);
  EXPECT_FALSE(reports[1].ok);
  EXPECT_EQ(reports[1].code, 1);
  EXPECT_EQ(reports[1].sha256, std::nullopt);
  EXPECT_EQ(reports[2].source_sha256, std::nullopt);
  // Nothing was inserted in drive 1, so the copy's report names no image.
  EXPECT_EQ(reports[2].image, "") << "drive B: is empty";
}
