/*
 * Tests show_drive_status, which checks the drive, learns its format and shows that format's
 * figures in a window until a key is pressed. KeyScript supplies the keys and keeps the screen at
 * each wait. The tests compare that screen with rows built by status_screen, check the window's
 * attributes, and check that the screen is put back afterwards. Failures to read the FAT and
 * unknown media bytes must show error lines with one beep, and declining the drive check must open
 * no window in either this report or the cluster map.
 */
#include "disk/drive_status.h"

#include <gtest/gtest.h>

#include <functional>

#include "disk/cluster_map.h"
#include "disk_command_fixture.h"

namespace {

using namespace disk_test;

const std::string PROMPT = " Press any key to continue.";

// The whole screen while the status window shows `lines` inside.
std::vector<std::string> status_screen(const std::vector<std::string>& lines) {
  // The window's rows are laid over an otherwise default screen from row 5 down.
  return screen_with(5, window_rows(5, 20, 19, 60, 22, "► Drive Status ◄", lines));
}

class DriveStatus : public DiskCommand {};

TEST_F(DriveStatus, ShowsTheFiguresOfEachFormat) {
  struct Case {
    const char* size;
    uint8_t drive;
    std::vector<std::string> lines;
  } cases[] = {
      {"360k",
       A,
       {" Drive A: type is 2", "", " Sides: 2  Tracks: 40", " Bytes per sector: 512",
        " Sectors per track: 9", " Total bytes on diskette: 362496",
        " First dir sector on track 0, sector 5", " Clusters per track: 9",
        " Cluster range: 2-355"}},
      {"160k",
       B,
       {" Drive B: type is 1", "", " Sides: 1  Tracks: 40", " Bytes per sector: 512",
        " Sectors per track: 8", " Total bytes on diskette: 160256",
        " First dir sector on track 0, sector 3", " Clusters per track: 8",
        " Cluster range: 2-314"}},
      {"320k",
       A,
       {" Drive A: type is 0", "", " Sides: 2  Tracks: 40", " Bytes per sector: 512",
        " Sectors per track: 8", " Total bytes on diskette: 322560",
        " First dir sector on track 0, sector 3", " Clusters per track: 8",
        " Cluster range: 2-316"}},
      {"180k",
       B,
       {" Drive B: type is 3", "", " Sides: 1  Tracks: 40", " Bytes per sector: 512",
        " Sectors per track: 9", " Total bytes on diskette: 179712",
        " First dir sector on track 0, sector 5", " Clusters per track: 9",
        " Cluster range: 2-352"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    insert(c.drive, sample(c.size));
    KeyScript script(pc, {key::ENTER});
    show_drive_status(c.drive);
    ASSERT_EQ(script.waits(), 1u);
    // The figures sit between a blank first line and a blank line followed by the prompt.
    std::vector<std::string> lines = {""};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.insert(lines.end(), {"", PROMPT});
    expect_rows(script, 0, status_screen(lines));
    EXPECT_EQ(script.attribute(0, 5, 20), WINDOW_FRAME);
    EXPECT_EQ(script.attribute(0, 7, 22), WINDOW_TEXT);
    // After the key the window is gone and the default screen is back.
    EXPECT_EQ(whole_screen(pc.screen), screen_with(0, {}));
    // The drive is emptied so that no diskette is left in it for a later case.
    pc.machine.diskettes.eject(c.drive);
  }
}

TEST_F(DriveStatus, AnUnreadableFatOrUnknownMediaGiveTheErrorLines) {
  std::vector<uint8_t> f9 = read_file(sample("360k"));
  f9[SECTOR] = 0xF9;
  write_file(dir.file("f9.img"), f9);
  struct Case {
    const char* name;
    uint8_t drive;
    std::string image;
    bool fat_unreadable;
    std::vector<std::string> lines;
  } cases[] = {
      {"FAT unreadable in B:",
       B,
       sample("360k"),
       true,
       {" Error with drive B:!", " Drive type -1 reported (0-3 valid)!"}},
      {"media byte F9h in A:",
       A,
       dir.file("f9.img"),
       false,
       {" Error with drive A:!", " Drive type 4 reported (0-3 valid)!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    insert(c.drive, c.image);
    // Sector 2 of cylinder 0, head 0 is the FAT read. It fails for as many attempts as one read
    // makes, so detection reports -1.
    if (c.fat_unreadable) fault(c.drive, 0, 0, pc::DiskOperation::Read, 0x10, DISK_ATTEMPTS, 2);
    const size_t tones_before = pc.screen.tones().size();
    KeyScript script(pc, {key::ENTER});
    show_drive_status(c.drive);
    ASSERT_EQ(script.waits(), 1u);
    std::vector<std::string> screen = status_screen({"", c.lines[0], c.lines[1], "", PROMPT});
    // The FAT read writes its activity letter into row 12 whatever is
    // there; only the figures would cover it.
    screen[PROGRESS_ROW] = overlay(screen[PROGRESS_ROW], PROGRESS_LETTER_COLUMN, "R");
    expect_rows(script, 0, screen);
    // Each error shows with exactly one beep.
    EXPECT_EQ(pc.screen.tones().size() - tones_before, 1u);
  }
}

// Drive B is empty, so the drive check asks its question. Answering N must end either report
// before its window opens.
TEST_F(DriveStatus, NeitherReportOpensAWindowWhenTheDriveCheckIsGivenUp) {
  uint8_t map_buffer[FAT_BUFFER_SIZE];
  const std::pair<const char*, std::function<void()>> reports[] = {
      {"drive status", [] { show_drive_status(B); }},
      {"cluster map", [&] { show_cluster_map(B, map_buffer); }}};
  for (const auto& [name, report] : reports) {
    SCOPED_TRACE(name);
    forget_calls();
    KeyScript script(pc, {'N'});
    report();
    ASSERT_EQ(script.waits(), 1u);
    expect_rows(script, 0, screen_with(11, drive_check_box('B')));
    EXPECT_EQ(whole_screen(pc.screen), screen_with(0, {}));
    // One reset and probe pair from the spin-up, then the probe's own reset and retry, all failing
    // with not-ready.
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "R c0 h0 s1 n1 = 80", "reset",
                                               "R c0 h0 s1 n1 = 80"}))
        << "the format is never asked for";
  }
}

}  // namespace
