/*
 * Tests the program's int 13h layer on the emulated machine: sector reads and writes with their
 * retries, track formats, format detection from the media byte, FAT12 entries, probing and
 * spin-up. BiosDisk hooks the drive observer so that every BIOS call becomes a text line, and each
 * non-reset call also records the activity letter found in screen memory. A test inserts an image
 * made by image_of, by mtools or as a missing file, and may queue faults with a count. It then
 * compares the recorded call sequence, the return value, the image file and format_before_write
 * with what is expected. copy_tracks replays the copier's loop over tracks.
 */
#include "disk/diskette_access.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "disk/disk_parameters.h"
#include "disk/disk_state.h"
#include "disk/formats.h"
#include "media/disk_image.h"
#include "pc/pc.h"
#include "screen/direct_video.h"
#include "screen/toolkit_state.h"
#include "support/disk_call_text.h"
#include "support/scratch_pc.h"
#include "support/temp_dir.h"
#include "tools/tool_run.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t A = 0, B = 1;
constexpr size_t SECTOR = 512;
// 327680 is 40 cylinders × 2 heads × 8 sectors × 512 bytes, and 368640 is the same with 9 sectors.
constexpr size_t SIZE_320K = 327680, SIZE_360K = 368640;
// Byte offset of the activity letter's character cell in colour text memory, at two bytes per cell
// and 80 cells per row; the next byte, LETTER_OFFSET + 1, is that cell's attribute.
constexpr int LETTER_OFFSET = (PROGRESS_ROW * 80 + PROGRESS_LETTER_COLUMN) * 2;
// The diskette parameter table's step rate and head settle, as DOS leaves
// them and as the program tunes them.
const std::string SAVED = " [DF 0F]", TUNED = " [CF 00]";

// Two uppercase hex digits, e.g. 0xDF gives "DF"; it is used for the table bytes in call lines and
// for image file names.
std::string hex(uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// An image whose sectors differ, with `media` as the first byte of the first FAT.
std::vector<uint8_t> image_of(size_t bytes, uint8_t media) {
  std::vector<uint8_t> image(bytes);
  // Byte i holds (i / 512) × 41 + (i % 512) × 3, truncated to 8 bits. Byte 513 (second sector,
  // offset 1) is 41 + 3 = 44, so a track written to the wrong place fails the byte comparisons.
  for (size_t i = 0; i < bytes; ++i) image[i] = uint8_t(i / SECTOR * 41 + i % SECTOR * 3);
  // Index 512 is the first byte of the second sector, which read_fat reads as the start of the FAT
  // ("R c0 h0 s2").
  image[SECTOR] = media;
  return image;
}

// Concatenates `calls` `times` times; zero times gives an empty list.
std::vector<std::string> repeat(int times, const std::vector<std::string>& calls) {
  std::vector<std::string> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), calls.begin(), calls.end());
  return all;
}

// Takes `a` by value so that expected sequences can be built as a sum of lists without changing
// the pieces.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every int 13h call the program makes is recorded as a line such as
// "W c0 h0 s1 n9 = 03 [DF 0F]": function, cylinder, head, first sector,
// count, status, and for writes and formats the parameter table's bytes 0
// and 9 at that moment. The activity letter on the screen at each call is
// kept apart.
class BiosDisk : public ::testing::Test, public ScratchPc {
 protected:
  BiosDisk() {
    // Points video_memory at the colour text segment, so that LETTER_OFFSET reads the same cell
    // the program writes its letter into.
    video_memory = pc_address(0xB800, 0);
    save_disk_parameters();
    pc.machine.diskettes.observer = [this](const pc::DiskCall& call) { record(call); };
  }

  // Writes the bytes to a file in the temp folder and returns its path for insert; callers append
  // ":ro" to make the diskette write-protected.
  std::string make_image(const std::string& name, const std::vector<uint8_t>& bytes) {
    write_file(dir.file(name), bytes);
    return dir.file(name);
  }
  void fault(uint8_t drive, uint8_t cylinder, uint8_t head, pc::DiskOperation operation,
             uint8_t status, int count = pc::DiskFault::ALWAYS) {
    // The sector field is left at 0 here. A count limits how many matching calls fail, so a fault
    // can be spent within one test.
    pc.machine.diskettes.add_fault({drive, cylinder, head, 0, operation, status, count});
  }
  // Clears both the lines and the letters, so a later expectation sees only the calls made after
  // this point.
  void forget() {
    calls.clear();
    letters.clear();
  }

  void record(const pc::DiskCall& call) {
    calls.push_back(disk_call_text(call));
    // A reset adds no letter, so `letters` gets one character per read, write, format or verify.
    // With three resets among eight calls it gets five letters.
    if (call.function == pc::DISK_FUNCTION_RESET) return;
    if (call.function == pc::DISK_FUNCTION_WRITE || call.function == pc::DISK_FUNCTION_FORMAT) {
      // The table is fetched through vector 1Eh at the moment of the call, so each line shows
      // whether it ran with the saved or the tuned step rate and head settle.
      const uint8_t* table = dos_get_vector(0x1E);
      calls.back() += " [" + hex(table[0]) + " " + hex(table[9]) + "]";
    }
    letters += char(video_memory[LETTER_OFFSET]);
  }

  TempDir dir;
  std::vector<std::string> calls;
  std::string letters;
  // Zero-filled track data for writes, and a target for reads.
  uint8_t track[TRACK_BUFFER_SIZE] = {};
};

TEST_F(BiosDisk, AWriteProtectedDestinationFailsThreeWritesThenTheFormatWithResult1) {
  const std::vector<uint8_t> image = image_of(SIZE_360K, 0xFD);
  insert(B, make_image("dest.img", image) + ":ro");
  format_before_write = 0;

  // The return is 1, not the status 03 that each call reports.
  EXPECT_EQ(write_sectors(B, 0, 0, 1, 9, track), 1);
  EXPECT_EQ(format_before_write, 1);

  const std::string write = "W c0 h0 s1 n9 = 03";
  const std::string format0 = "F c0 h0 n9 = 03" + SAVED;
  // The far format of cylinder 0's own retries runs with its untuned table.
  const std::string far_format_of_0 = "F c39 h0 n9 = 03" + SAVED;
  // One write with the DOS table fails. Before the second write, format_track(39) runs five times
  // with resets, with the table tuned. Two more writes follow, also tuned, and fail.
  // format_before_write is then raised, and format_track(0) makes six attempts with the saved
  // table, the fourth of them on cylinder 39.
  const auto expected =
      std::vector<std::string>{write + SAVED} +
      repeat(5, {"F c39 h0 n9 = 03" + TUNED, "reset"}) +  // format_track(39): tunes
      std::vector<std::string>{"reset", write + TUNED, "reset", write + TUNED, "reset"} +
      repeat(3, {format0, "reset"}) + std::vector<std::string>{far_format_of_0, "reset"} +
      repeat(2, {format0, "reset"});
  EXPECT_EQ(calls, expected);
  // The read-only file is byte for byte the same after all these calls.
  EXPECT_EQ(read_file(dir.file("dest.img")), image);
}

TEST_F(BiosDisk, ABlankFailsWritesUntilItsTrackIsFormatted) {
  // A path with no file behind it is inserted as a blank, so writes fail with status 04 until the
  // track is formatted.
  insert(B, dir.file("blank.img"));
  format_before_write = 0;
  EXPECT_EQ(write_sectors(B, 0, 0, 1, 9, track), 0);
  const std::vector<std::string> expected = {
      "W c0 h0 s1 n9 = 04" + SAVED,
      "F c39 h0 n9 = 00" + TUNED,  // once, before the second attempt
      "reset",
      "W c0 h0 s1 n9 = 04" + TUNED,
      "reset",
      "W c0 h0 s1 n9 = 04" + TUNED,
      "reset",  // format_before_write is raised here
      "F c0 h0 n9 = 00" + SAVED,
      "W c0 h0 s1 n9 = 00" + SAVED,
      "V c0 h0 s1 n9 = 00"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(format_before_write, 1);
}

TEST_F(BiosDisk, TheFarFormatOfCylinder0KeepsTheFieldsOfCylinder0) {
  insert(B, dir.file("blank.img"));
  // Every format of cylinder 0, head 0, fails with 0x10 and only the detour to cylinder 39
  // succeeds, so the result is 1.
  fault(B, 0, 0, pc::DiskOperation::Format, 0x10);
  EXPECT_EQ(format_track(0, 0, B), 1);
  const std::string format0 = "F c0 h0 n9 = 10" + SAVED;
  const auto expected = repeat(3, {format0, "reset"}) +
                        std::vector<std::string>{"F c39 h0 n9 = 00" + SAVED, "reset"} +
                        repeat(2, {format0, "reset"});
  EXPECT_EQ(calls, expected);
  // Cylinder 39 now carries sectors that say cylinder 0: none is found as cylinder 39.
  uint8_t sector[SECTOR];
  // Arguments here are drive, head, cylinder, first sector and count, in the order used elsewhere
  // in this file.
  EXPECT_EQ(bios_disk_read(B, 0, 39, 1, 1, sector), media::DISK_SECTOR_NOT_FOUND);
}

TEST_F(BiosDisk, AReadIsRetriedWithResetsAfterTheThirdFourthAndFifthFailuresOnly) {
  const std::string fail = "R c5 h1 s1 n9 = 10", good = "R c5 h1 s1 n9 = 00";
  struct Case {
    int failures;
    int16_t result;
    std::vector<std::string> calls;
  } cases[] = {
      {0, 0, {good}},
      {2, 0, {fail, fail, good}},
      {3, 0, {fail, fail, fail, "reset", good}},
      {4, 0, {fail, fail, fail, "reset", fail, "reset", good}},
      {pc::DiskFault::ALWAYS, 0x10, {fail, fail, fail, "reset", fail, "reset", fail, "reset"}},
  };
  insert(A, make_image("source.img", image_of(SIZE_360K, 0xFD)));
  // Each case's fault is spent by the time the next begins; the lasting one comes last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failures);
    // A count of exactly `failures` fails that many reads and then lets the next one through.
    if (c.failures != 0) fault(A, 5, 1, pc::DiskOperation::Read, 0x10, c.failures);
    forget();
    EXPECT_EQ(read_sectors(A, 1, 5, 1, 9, track), c.result);
    EXPECT_EQ(calls, c.calls);
    // ALWAYS is negative, so that case expects five letters for its five attempts, while a finite
    // count expects failures + 1.
    EXPECT_EQ(letters, std::string(c.failures < 0 ? 5 : size_t(c.failures) + 1, 'R'));
  }
}

TEST_F(BiosDisk, AForcedFormatShowsFWVForEveryTrackWithTheTableTunedAfterCylinder0) {
  insert(B, dir.file("blank.img"));
  format_before_write = 1;
  // An error-box attribute is put next to the letter, so the check below can show that writing the
  // letter touches only the character byte.
  video_memory[LETTER_OFFSET + 1] = 0x4E;
  for (uint8_t c = 0; c < 2; ++c)
    for (uint8_t h = 0; h < 2; ++h) EXPECT_EQ(write_sectors(B, h, c, 1, 8, track), 0);
  EXPECT_EQ(letters, "FWVFWVFWVFWV");
  EXPECT_EQ(video_memory[LETTER_OFFSET + 1], 0x4E) << "the letter leaves the attribute alone";
  const std::vector<std::string> expected = {
      "F c0 h0 n9 = 00" + SAVED, "W c0 h0 s1 n8 = 00" + SAVED, "V c0 h0 s1 n8 = 00",
      "F c0 h1 n9 = 00" + SAVED, "W c0 h1 s1 n8 = 00" + SAVED, "V c0 h1 s1 n8 = 00",
      "F c1 h0 n9 = 00" + TUNED, "W c1 h0 s1 n8 = 00" + TUNED, "V c1 h0 s1 n8 = 00",
      "F c1 h1 n9 = 00" + TUNED, "W c1 h1 s1 n8 = 00" + TUNED, "V c1 h1 s1 n8 = 00"};
  EXPECT_EQ(calls, expected);
}

TEST_F(BiosDisk, NotReadyIs128FromAReadAndMinus128FromAWrite) {
  // The empty drive's not-ready status comes back positive from a read.
  EXPECT_EQ(read_sectors(A, 0, 3, 1, 9, track), 128) << "an empty drive";

  insert(B, make_image("dest.img", image_of(SIZE_360K, 0xFD)));
  struct Case {
    pc::DiskOperation failing;
    uint8_t cylinder;
  } cases[] = {{pc::DiskOperation::Write, 3}, {pc::DiskOperation::Verify, 4}};
  for (const Case& c : cases) {
    // ALWAYS faults stay queued, but each case uses its own cylinder, so the write fault on
    // cylinder 3 cannot reach the verify case on cylinder 4.
    fault(B, c.cylinder, 0, c.failing, 0x80);
    format_before_write = 0;
    EXPECT_EQ(write_sectors(B, 0, c.cylinder, 1, 9, track), -128);
    EXPECT_EQ(format_before_write, 1) << "the fourth attempt formatted the track first";
  }
}

TEST_F(BiosDisk, DetectFormatNamesTheFormatsMtoolsMakes) {
  ASSERT_TRUE(installed({"mformat"}));
  struct Case {
    const char* size;
    int16_t type;
  } cases[] = {{"160", 1}, {"180", 3}, {"320", 0}, {"360", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string path = dir.file(std::string(c.size) + ".img");
    const std::string command =
        std::string("mformat -C -f ") + c.size + " -i " + path + " :: >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<uint8_t> made = read_file(path);
    insert(A, path);
    EXPECT_EQ(detect_format(A), c.type);
    pc.machine.diskettes.eject(A);
    // Detection only reads, so the image file is unchanged after ejecting.
    EXPECT_EQ(read_file(path), made);
  }
}

TEST_F(BiosDisk, DetectFormatTakesTheMediaByte) {
  struct Case {
    uint8_t media;
    int16_t type;
  } cases[] = {{0xFF, 0}, {0xFE, 1}, {0xFD, 2}, {0xFC, 3},
               {0xFB, 2}, {0xFA, 3}, {0xF9, 4}, {0xF0, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.media));
    insert(A, make_image("disk-" + hex(c.media) + ".img", image_of(SIZE_360K, c.media)));
    EXPECT_EQ(detect_format(A), c.type);
  }
  // If the largest free block of the arena is the same before and after, the failed detections
  // gave their buffer back.
  const uint16_t largest = pc.machine.arena.largest_free();
  EXPECT_EQ(detect_format(B), -1) << "an empty drive";
  insert(B, dir.file("blank.img"));
  EXPECT_EQ(detect_format(B), -1) << "a blank";
  EXPECT_EQ(pc.machine.arena.largest_free(), largest) << "the work buffer went back";
}

// Whatever media byte the program takes for one of its formats, the drive
// saves a copy of it as an image of that format, no more and no less.
TEST_F(BiosDisk, EveryMediaByteTheProgramAcceptsNamesTheFormatACopyIsSavedIn) {
  // All 256 media bytes are tried. Wherever detect_format names a type inside the table, the
  // drive's saved geometry must match that table entry, and wherever it does not, the drive must
  // have no geometry for that byte.
  for (int media = 0; media <= 0xFF; ++media) {
    SCOPED_TRACE(hex(uint8_t(media)));
    insert(A, make_image("disk.img", image_of(SIZE_360K, uint8_t(media))));
    const int16_t type = detect_format(A);
    const std::optional<media::DiskGeometry> saved = media::geometry_of_media_byte(uint8_t(media));
    if (type < 0 || type >= FORMAT_COUNT) {
      EXPECT_FALSE(saved);
      continue;
    }
    const DiskFormat& format = disk_format_table[type];
    ASSERT_TRUE(saved);
    // A table entry with sides == 2 means two heads; any other value means one.
    EXPECT_EQ(saved->heads, format.sides == 2 ? 2 : 1);
    EXPECT_EQ(saved->sectors, format.sectors_per_track);
    EXPECT_EQ(saved->cylinders, format.tracks);
  }
}

TEST_F(BiosDisk, Fat12EntriesAreReadFromEvenAndOddPlaces) {
  // Entries 0 to 3: FFDh, FFFh, ABCh, 123h, packed three bytes to two entries.
  const uint8_t fat[] = {0xFD, 0xFF, 0xFF, 0xBC, 0x3A, 0x12, 0x00};
  // Entry n starts at byte n × 3 / 2. Entry 0 takes the low 12 bits of the word FFFDh at byte 0,
  // giving FFDh.
  EXPECT_EQ(fat12_entry(0, fat), 0xFFD);
  EXPECT_EQ(fat12_entry(1, fat), 0xFFF);
  // Entry 2 starts at byte 3, where bytes BC 3A form the word 3ABCh, and its low 12 bits are ABCh.
  EXPECT_EQ(fat12_entry(2, fat), 0xABC);
  EXPECT_EQ(fat12_entry(3, fat), 0x123) << "the high 12 bits of the word at byte 4";

  insert(A, make_image("disk.img", image_of(SIZE_360K, 0xFD)));
  uint8_t buffer[FAT_BUFFER_SIZE] = {};
  ASSERT_EQ(read_fat(A, buffer), 0);
  // The whole FAT comes in one request of four sectors starting at sector 2 of cylinder 0, head 0.
  EXPECT_EQ(calls, std::vector<std::string>{"R c0 h0 s2 n4 = 00"});
  // The low byte of entry 0 is the media byte that image_of stored.
  EXPECT_EQ(fat12_entry(0, buffer) & 0xFF, 0xFD);
}

TEST_F(BiosDisk, AFormattedWrittenTrackReadsBack) {
  insert(B, dir.file("blank.img"));
  uint8_t written[TRACK_BUFFER_SIZE], back[TRACK_BUFFER_SIZE] = {};
  for (size_t i = 0; i < sizeof written; ++i) written[i] = uint8_t(i * 7);
  ASSERT_EQ(format_track(3, 1, B), 0);
  ASSERT_EQ(write_sectors(B, 1, 3, 1, 9, written), 0);
  ASSERT_EQ(read_sectors(B, 1, 3, 1, 9, back), 0);
  // Only the nine sectors written are compared, not the rest of TRACK_BUFFER_SIZE.
  EXPECT_TRUE(std::equal(written, written + 9 * SECTOR, back));
}

// What the copier does: every track of the source, head 0 before head 1,
// each write_sectors call with format_before_write as the copy left it.
// Returns the first failure, or 0.
int16_t copy_tracks(uint8_t from, uint8_t to, uint8_t heads, uint8_t sectors, bool stop) {
  uint8_t buffer[TRACK_BUFFER_SIZE];
  int16_t first_failure = 0;
  for (uint8_t c = 0; c < CYLINDERS; ++c) {
    for (uint8_t h = 0; h < heads; ++h) {
      // The source is expected to read cleanly; only the destination's writes are judged.
      EXPECT_EQ(read_sectors(from, h, c, 1, sectors, buffer), 0);
      const int16_t result = write_sectors(to, h, c, 1, sectors, buffer);
      // first_failure keeps the earliest nonzero result. With stop false every remaining track is
      // still tried, as the protected-image test needs.
      if (result != 0 && first_failure == 0) first_failure = result;
      if (result != 0 && stop) return result;
    }
  }
  return first_failure;
}

TEST_F(BiosDisk, A320KDisketteWrittenOntoABlankGivesTheSameImageFile) {
  const std::vector<uint8_t> source = image_of(SIZE_320K, 0xFF);
  insert(A, make_image("source.img", source));
  insert(B, dir.file("copy.img"));
  format_before_write = 0;
  spin_up_drive(B);
  EXPECT_EQ(copy_tracks(A, B, 2, 8, true), 0);
  // The copy's file is exactly 40 × 2 × 8 × 512 bytes, the size of the source's format.
  EXPECT_EQ(fs::file_size(dir.file("copy.img")), SIZE_320K);
  EXPECT_EQ(read_file(dir.file("copy.img")), source);
  EXPECT_EQ(read_file(dir.file("source.img")), source);
}

TEST_F(BiosDisk, AWriteProtectedImageIsUnchangedAfterAFailedCopy) {
  insert(A, make_image("source.img", image_of(SIZE_360K, 0xFD)));
  const std::vector<uint8_t> destination = image_of(SIZE_320K, 0xFF);
  const std::string path = make_image("dest.img", destination);
  // The file's time is moved back an hour, so any rewrite, even with the same bytes, would show as
  // a later write time.
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  const auto written = fs::last_write_time(path);
  insert(B, path + ":ro");
  format_before_write = 0;
  EXPECT_EQ(copy_tracks(A, B, 2, 9, false), 1);
  pc.machine.diskettes.eject(B);
  EXPECT_EQ(read_file(path), destination);
  EXPECT_EQ(fs::last_write_time(path), written);
}

TEST_F(BiosDisk, AnAutoloaderTakesOneNumberedBlankPerCopy) {
  const std::vector<uint8_t> source = image_of(SIZE_360K, 0xFD);
  insert(A, make_image("source.img", source));
  // The %02d pattern makes the drive take the next numbered file for each copy: copy-01, copy-02
  // and so on.
  insert(B, dir.file("copy-%02d.img"));
  for (int copy = 1; copy <= 3; ++copy) {
    SCOPED_TRACE(copy);
    format_before_write = 0;  // as the main loop sets it before each command
    spin_up_drive(B);
    EXPECT_EQ(copy_tracks(A, B, 2, 9, true), 0);
    EXPECT_EQ(read_file(dir.file("copy-0" + std::to_string(copy) + ".img")), source);
  }
  // After three copies the drive has already claimed copy-04 as the next blank, as an empty file.
  EXPECT_TRUE(read_file(dir.file("copy-04.img")).empty()) << "the next blank, claimed";
  pc.machine.diskettes.eject(B);
  EXPECT_FALSE(fs::exists(dir.file("copy-04.img"))) << "and given up";
}

TEST_F(BiosDisk, SpinUpStartsTheMotorsSelectsTheDriveAndWaits) {
  struct Case {
    uint8_t drive, output;
  } cases[] = {{A, 0xFC}, {B, 0xFD}};
  for (const Case& c : cases) {
    forget();
    const uint32_t before = bios_ticks();
    spin_up_drive(c.drive);
    // The wait is measured in BIOS timer ticks and must last at least SPIN_UP_TICKS.
    EXPECT_GE(bios_ticks() - before, SPIN_UP_TICKS);
    EXPECT_EQ(port_in(0x3F2), c.output);
    EXPECT_EQ(calls, std::vector<std::string>{"reset"});
  }
}

TEST_F(BiosDisk, AProbeReadsTheFirstSectorOnceAndAgainAfterASpinUp) {
  video_memory[LETTER_OFFSET] = 'x';
  // An empty drive fails the first read with 0x80, is reset, and fails the one retry, so the probe
  // returns the status.
  EXPECT_EQ(probe_drive(A), 0x80);
  EXPECT_EQ(calls, (std::vector<std::string>{"R c0 h0 s1 n1 = 80", "reset", "R c0 h0 s1 n1 = 80"}));

  insert(A, make_image("disk.img", image_of(SIZE_360K, 0xFD)));
  forget();
  EXPECT_EQ(probe_drive(A), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"R c0 h0 s1 n1 = 00"});

  fault(A, 0, 0, pc::DiskOperation::Read, 0x10, 1);
  forget();
  EXPECT_EQ(probe_drive(A), 0);
  // A single failure is recovered by the one reset and retry, so the probe reports 0.
  EXPECT_EQ(calls, (std::vector<std::string>{"R c0 h0 s1 n1 = 10", "reset", "R c0 h0 s1 n1 = 00"}));
  EXPECT_EQ(video_memory[LETTER_OFFSET], 'x') << "a probe shows no activity letter";
}

}  // namespace
