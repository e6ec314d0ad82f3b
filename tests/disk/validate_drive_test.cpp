/*
 * Tests validate_drive through the DiskCommand fixture, which logs each disk call in calls and
 * lets a test insert images, script keys and read back the screen and tones. A readable diskette
 * passes after one probe with no prompt. An empty drive raises a check box at row 11 with one tone
 * each time it is shown, and returns 0 unless the answer is 'y', which repeats the probe.
 */
#include "disk/validate_drive.h"

#include <gtest/gtest.h>

#include "disk_command_fixture.h"

namespace {

using namespace disk_test;

const std::vector<std::string> SPIN_UP_AND_GOOD_PROBE = {"reset", "R c0 h0 s1 n1 = 00"};
// A probe of an empty drive reads once, spins the drive up and reads again.
const std::vector<std::string> SPIN_UP_AND_EMPTY_PROBE = {"reset", "R c0 h0 s1 n1 = 80", "reset",
                                                          "R c0 h0 s1 n1 = 80"};

// Joins two call lists. a is taken by value, so it can be grown and returned without changing the
// caller's list.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ValidateDrive : public DiskCommand {};

TEST_F(ValidateDrive, AReadableDisketteNeedsOneSpinUpAndOneProbe) {
  insert(B, sample("180k"));
  EXPECT_EQ(validate_drive(B), 1);
  EXPECT_EQ(calls, SPIN_UP_AND_GOOD_PROBE);
  EXPECT_EQ(port_in(0x3F2), 0xFD) << "motors on, drive B: selected";
  EXPECT_EQ(pc.screen.key_waits(), 0u);
  EXPECT_TRUE(pc.screen.tones().empty());
}

TEST_F(ValidateDrive, AnEmptyDriveAsksAndAnyAnswerButYesGivesUp) {
  for (uint16_t answer : {uint16_t('n'), key::ESCAPE}) {
    SCOPED_TRACE(answer);
    // Each answer starts a fresh call log and counts tones from here, so the second pass is judged
    // only on its own calls and tone.
    forget_calls();
    const size_t tones_before = pc.screen.tones().size();
    KeyScript script(pc, {answer});
    EXPECT_EQ(validate_drive(A), 0);
    ASSERT_EQ(script.waits(), 1u);
    expect_rows(script, 0, screen_with(11, drive_check_box('A')));
    EXPECT_EQ(script.attribute(0, 11, 16), ERROR_FRAME);
    EXPECT_EQ(script.attribute(0, 12, 18), ERROR_TEXT);
    EXPECT_EQ(calls, SPIN_UP_AND_EMPTY_PROBE);
    EXPECT_EQ(pc.screen.tones().size() - tones_before, 1u);
    EXPECT_EQ(whole_screen(pc.screen), screen_with(0, {}));
  }
}

TEST_F(ValidateDrive, YesSpinsTheDriveUpAndProbesAgainUntilTheDisketteIsThere) {
  std::vector<std::vector<std::string>> asked;
  pc.screen.on_key_wait([&] {
    asked.push_back(whole_screen(pc.screen));
    // Inserting the diskette during the second wait means the first 'y' probes an empty drive
    // again and the second 'y' finds the diskette. That gives two empty probes, then a good one,
    // and two tones.
    if (asked.size() == 2) insert(A, sample("360k"));  // put in while the box waits
    pc.screen.type('y');
  });
  EXPECT_EQ(validate_drive(A), 1);
  ASSERT_EQ(asked.size(), 2u);
  for (const auto& screen : asked) EXPECT_EQ(screen, screen_with(11, drive_check_box('A')));
  EXPECT_EQ(calls, SPIN_UP_AND_EMPTY_PROBE + SPIN_UP_AND_EMPTY_PROBE + SPIN_UP_AND_GOOD_PROBE);
  EXPECT_EQ(pc.screen.tones().size(), 2u);
}

}  // namespace
