/*
 * Tests load_source_disk. It checks the source drive, reads the FAT to learn the format, and then
 * reads each track into the head 0 and head 1 buffers of track_image while a window shows the
 * track number and activity letter. The fixture can fill track_image with a marker byte, so that a
 * test can tell which bytes a load wrote. Each test checks the buffers, the recorded calls and
 * rows, and the globals source_loaded, source_format and copies_made. Every failure path must end
 * in the Read Error box, with the loaded source and its directory cleared.
 */
#include "disk/loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "disk/directory.h"
#include "disk/disk_state.h"
#include "disk_command_fixture.h"

namespace {

using namespace disk_test;

// 4608 and 4096 bytes, the data of one track on the 9- and 8-sector formats.
constexpr size_t TRACK_360K = 9 * SECTOR, TRACK_160K = 8 * SECTOR;
constexpr uint8_t UNTOUCHED = 0xA5;

// The "Read Error" box, rows 10 to 14.
const std::vector<std::string> READ_ERROR_BOX = {
    top_frame(11, 66, 31, "► Read Error ◄"),
    inside(11, 66, " Error reading diskette.  Source diskette not loaded!"), inside(11, 66, ""),
    inside(11, 66, " Press any key to continue ..."), bottom_frame(11, 66)};

// Rows 11 to 14 while the loader reads drive `letter`: its window with
// the track number and the activity letter.
std::vector<std::string> reading_window(char letter, const std::string& track_and_letter) {
  // The fourth row is blank. track_and_letter is the two-digit track followed by the letter, as in
  // "05R".
  return {top_frame(26, 53, 28, "► Reading Disk ◄"),
          inside(26, 53, std::string("  Drive ") + letter + ":  On track " + track_and_letter),
          bottom_frame(26, 53), BLANK_ROW};
}

// Meant for 0 to 99, e.g. 7 gives "07".
std::string two_digits(int n) { return std::string{char('0' + n / 10), char('0' + n % 10)}; }

class Loader : public DiskCommand {
 protected:
  void fill_track_image(uint8_t value) {
    for (int c = 0; c < CYLINDERS; ++c) {
      std::memset(track_image.head0[c], value, TRACK_BUFFER_SIZE);
      std::memset(track_image.head1[c], value, TRACK_BUFFER_SIZE);
    }
  }
  bool track_image_untouched() const {
    for (int c = 0; c < CYLINDERS; ++c)
      for (const uint8_t* buffer : {track_image.head0[c], track_image.head1[c]})
        for (int i = 0; i < TRACK_BUFFER_SIZE; ++i)
          if (buffer[i] != UNTOUCHED) return false;
    return true;
  }
  // Leaves a loaded source with a directory read, so that each failure case has state to lose.
  void load_sample_360k() {
    insert(A, sample("360k"));
    ASSERT_EQ(load_source_disk(A), 0);
    scan_directory(0);
    ASSERT_STREQ(abbreviated_directory.volume_label, "SAMPLE 360K");
  }
};

TEST_F(Loader, A360KSampleFillsEveryBufferWithOneReadPerTrack) {
  const std::vector<uint8_t> image = read_file(sample("360k"));
  ASSERT_EQ(image.size(), 40 * 2 * TRACK_360K);
  insert(A, sample("360k"));
  // Set to nonzero so that a successful load can be seen resetting it.
  copies_made = 3;

  EXPECT_EQ(load_source_disk(A), 0);
  EXPECT_EQ(source_loaded, 1);
  EXPECT_EQ(source_format, 2);
  EXPECT_EQ(copies_made, 0);
  for (int c = 0; c < CYLINDERS; ++c) {
    SCOPED_TRACE(c);
    // Cylinder c starts at c × 2 × 4608 in the image, head 0's track first and head 1's right
    // after it.
    const auto track = image.begin() + long(size_t(c) * 2 * TRACK_360K);
    EXPECT_TRUE(std::equal(track, track + TRACK_360K, track_image.head0[c]));
    EXPECT_TRUE(std::equal(track + TRACK_360K, track + 2 * TRACK_360K, track_image.head1[c]));
  }
  // The drive check (spin-up, probe), the FAT for the format, then each
  // track with one request, head 0 before head 1.
  std::vector<std::string> expected = {"reset", "R c0 h0 s1 n1 = 00", "R c0 h0 s2 n4 = 00"};
  for (int c = 0; c < CYLINDERS; ++c)
    for (int h = 0; h < 2; ++h)
      expected.push_back("R c" + std::to_string(c) + " h" + std::to_string(h) + " s1 n9 = 00");
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(whole_screen(pc.screen), screen_with(0, {}))
      << "the window is gone and the screen put back";
}

TEST_F(Loader, TheWindowCountsTheTracksWithTheLetterRAfterThem) {
  insert(B, sample("360k"));
  std::vector<uint8_t> progress_attributes;
  // The fixture's observer is captured by value and called first, so calls and rows are still
  // recorded while the attributes of the progress columns are collected.
  pc.machine.diskettes.observer = [&, record =
                                          pc.machine.diskettes.observer](const pc::DiskCall& call) {
    record(call);
    for (int column = PROGRESS_TRACK_COLUMN; column <= PROGRESS_LETTER_COLUMN; ++column)
      progress_attributes.push_back(pc.screen.attribute(PROGRESS_ROW, column));
  };
  ASSERT_EQ(load_source_disk(B), 0);

  // The window opens after the drive check's reset and probe.
  ASSERT_EQ(calls.size(), 3u + 80u);
  // calls[2] is the FAT read, and the window already shows track 00 with its R.
  EXPECT_EQ(rows_at_call[2], reading_window('B', "00R")) << calls[2];
  for (size_t i = 3; i < calls.size(); ++i) {
    // Two reads per cylinder after the first three calls, e.g. i = 6 is cylinder 1.
    const int cylinder = int(i - 3) / 2;
    EXPECT_EQ(rows_at_call[i], reading_window('B', two_digits(cylinder) + "R")) << calls[i];
  }
  for (size_t i = 2 * 3; i < progress_attributes.size(); ++i)
    ASSERT_EQ(progress_attributes[i], WINDOW_TEXT) << "digits and letter keep the window's colours";
}

TEST_F(Loader, A160KSourceFillsOnlyTheHead0BuffersWith4096Bytes) {
  const std::vector<uint8_t> image = read_file(sample("160k"));
  ASSERT_EQ(image.size(), 40 * TRACK_160K);
  insert(A, sample("160k"));
  fill_track_image(UNTOUCHED);

  EXPECT_EQ(load_source_disk(A), 0);
  EXPECT_EQ(source_format, 1);
  for (int c = 0; c < CYLINDERS; ++c) {
    SCOPED_TRACE(c);
    const auto track = image.begin() + long(size_t(c) * TRACK_160K);
    EXPECT_TRUE(std::equal(track, track + TRACK_160K, track_image.head0[c]));
    // Past the 4096 bytes of an 8-sector track, the head 0 buffer keeps the marker.
    EXPECT_TRUE(std::all_of(track_image.head0[c] + TRACK_160K,
                            track_image.head0[c] + TRACK_BUFFER_SIZE,
                            [](uint8_t b) { return b == UNTOUCHED; }));
    EXPECT_TRUE(std::all_of(track_image.head1[c], track_image.head1[c] + TRACK_BUFFER_SIZE,
                            [](uint8_t b) { return b == UNTOUCHED; }));
    EXPECT_EQ(calls.at(3 + size_t(c)), "R c" + std::to_string(c) + " h0 s1 n8 = 00");
  }
  // Reset, probe and FAT read, then one read per cylinder for the single head.
  EXPECT_EQ(calls.size(), 3u + 40u);
}

TEST_F(Loader, EveryFailureEndsInTheReadErrorBoxAndTheSourceIsGone) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<uint16_t> keys;  // the last closes the "Read Error" box
  };
  // Faults last as many reads as one read_sectors tries, so that the next
  // case starts from a readable drive.
  const Case cases[] = {
      {"an empty drive, answered N", [this] { pc.machine.diskettes.eject(A); }, {'N', key::ENTER}},
      {"a track that cannot be read",
       [this] { fault(A, 17, 1, pc::DiskOperation::Read, 0x10, DISK_ATTEMPTS); },
       {key::ENTER}},
      {"a FAT that cannot be read",
       [this] { fault(A, 0, 0, pc::DiskOperation::Read, 0x10, DISK_ATTEMPTS, 2); },
       {key::ENTER}},
      {"an unknown media byte",
       [this] {
         std::vector<uint8_t> image = read_file(sample("360k"));
         image[SECTOR] = 0xF0;
         write_file(dir.file("f0.img"), image);
         insert(A, dir.file("f0.img"));
       },
       {key::ENTER}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load_sample_360k();
    // Set nonzero so that each failure can be seen resetting it.
    copies_made = 2;
    c.prepare();
    const size_t tones_before = pc.screen.tones().size();
    KeyScript script(pc, c.keys);

    EXPECT_EQ(load_source_disk(A), 1);
    ASSERT_EQ(script.waits(), c.keys.size());
    // The Read Error box is on screen at the last wait, the one its key closes.
    expect_rows(script, c.keys.size() - 1, screen_with(10, READ_ERROR_BOX));
    EXPECT_EQ(script.attribute(c.keys.size() - 1, 10, 11), ERROR_FRAME);
    EXPECT_EQ(script.attribute(c.keys.size() - 1, 11, 13), ERROR_TEXT);
    // One beep per key: the drive check question and the error box each come with a beep.
    EXPECT_EQ(pc.screen.tones().size() - tones_before, c.keys.size()) << "a beep before each box";
    EXPECT_EQ(source_loaded, 0);
    EXPECT_EQ(source_format, 2) << "kept, though no longer used";
    EXPECT_EQ(copies_made, 0);
    // The directory is cleared to its empty state along with the source.
    EXPECT_STREQ(abbreviated_directory.volume_label, "No Vol Label");
    for (const char* name : abbreviated_directory.file_names) EXPECT_STREQ(name, "");
    EXPECT_EQ(whole_screen(pc.screen), screen_with(0, {}));
  }
}

TEST_F(Loader, AnEmptyDriveIsAskedAboutAsLongAsTheAnswerIsYes) {
  // Drive A is still empty when each Y comes, so the question returns until N is given. The second
  // load, of B, uses the last N and Enter.
  KeyScript script(pc, {'Y', 'Y', 'N', key::ENTER, 'N', key::ENTER});
  EXPECT_EQ(load_source_disk(A), 1);
  ASSERT_EQ(script.waits(), 4u);
  for (size_t wait = 0; wait < 3; ++wait)
    expect_rows(script, wait, screen_with(11, drive_check_box('A')));
  expect_rows(script, 3, screen_with(10, READ_ERROR_BOX));
  // Each answer Y spins the drive up and probes it again.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "R c0 h0 s1 n1 = 80"), 6);

  EXPECT_EQ(load_source_disk(B), 1);
  ASSERT_EQ(script.waits(), 6u);
  expect_rows(script, 4, screen_with(11, drive_check_box('B')));
}

TEST_F(Loader, AFailedHead0ReadIsFollowedByTheHead1ReadBeforeGivingUp) {
  insert(A, sample("360k"));
  // Cylinder 5, head 0 fails on every attempt, while head 1 reads cleanly.
  fault(A, 5, 0, pc::DiskOperation::Read);
  KeyScript script(pc, {key::ENTER});
  EXPECT_EQ(load_source_disk(A), 1);

  const auto first = std::find(calls.begin(), calls.end(), "R c5 h0 s1 n9 = 10");
  ASSERT_NE(first, calls.end());
  const std::string fail = "R c5 h0 s1 n9 = 10";
  EXPECT_EQ(std::vector<std::string>(first, calls.end()),
            (std::vector<std::string>{fail, fail, fail, "reset", fail, "reset", fail, "reset",
                                      "R c5 h1 s1 n9 = 00"}))
      << "and no cylinder after it";
}

TEST_F(Loader, A12MDisketteOpensTheWindowAndFailsWithoutReadingATrack) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  // A 1.2M image from mformat, whose media byte does not give a format the loader reads.
  insert(A, mtools_image("big.img", "1200"));
  fill_track_image(UNTOUCHED);
  KeyScript script(pc, {key::ENTER});

  EXPECT_EQ(load_source_disk(A), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "R c0 h0 s1 n1 = 00", "R c0 h0 s2 n4 = 00"}));
  EXPECT_EQ(rows_at_call.back(), reading_window('A', "00R"));
  expect_rows(script, 0, screen_with(10, READ_ERROR_BOX));
  // No track was read, so the marker fills every buffer.
  EXPECT_TRUE(track_image_untouched());
  EXPECT_EQ(source_loaded, 0);
}

}  // namespace
