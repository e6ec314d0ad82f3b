/*
 * Checks the option dialogs: each box's text, position, colours and F1 help page, and which
 * configuration record each answer changes. Expected boxes are built with centred_title from the
 * lines each dialog should show, with with_leading_blank adding the one-space margin. Keys are fed
 * through KeyScript, a box's screen is compared at a given wait, and the screen must be blank
 * again afterwards. The forced-format answer goes to both live_config and pending_config, while
 * the sound and path answers change pending_config only.
 */
#include "install/option_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "help/help_files.h"
#include "help/help_locations.h"
#include "help/help_test_support.h"
#include "support/expected_screen.h"
#include "support/scratch_pc.h"

namespace {

// Indents each non-empty line by one space and keeps blank lines empty, matching the boxes' left
// margin.
std::vector<std::string> with_leading_blank(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(line.empty() ? "" : " " + line);
  return out;
}

// The lines of an any-key box: its own, a blank line and the prompt.
std::vector<std::string> any_key_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out = with_leading_blank(lines);
  out.push_back("");
  out.push_back(" Press any key to continue ... ");
  return out;
}

// `setting` is the character shown after "Current default is".
ExpectedWindow force_format_box(char setting) {
  return centred_title(
      7, 2, 17, 76, "► Forced Format Option ◄",
      with_leading_blank(
          {"This option allows you to force any diskette to be formatted as part of",
           "the copy operation even if it is already formatted.  Using this option",
           "allows greater transportability of the duplicated diskettes between",
           "different personal computers.  If you would like this to be the default",
           "option then use the installation section to save the new configuration.", "",
           std::string("Current default is ") + setting + ".  (Y/N Y=yes force format)", "",
           "Force the format of diskettes (Y/N)? "}));
}

ExpectedWindow sound_box(char setting) {
  return centred_title(
      8, 5, 15, 73, "► Sounds (beeps) ◄",
      with_leading_blank(
          {"This option allows you to enable/disable the beeps VNTL gives you",
           "when it encounters an error.", "",
           std::string("Current default is ") + setting + ".  (Y/N Y=yes beep on errors)", "",
           "Should Vantrel beep to warn you of errors (Y/N)? "}));
}

// `field` is the 60-cell path field as drawn: the path, then fill marks.
ExpectedWindow path_box(const std::string& field) {
  return centred_title(
      9, 0, 15, 78, "► Install Help/Manual Path ◄",
      with_leading_blank(
          {"Vantrel allows you to place the help and manual files in any directory in",
           "your system.  This path is how Vantrel finds its context sensitive help and",
           "on-line manual when you change directories.", "", "Path? " + field}));
}

}  // namespace

// For every box: it is drawn in its place, F1 shows its own help page, x leaves the help, Escape
// closes the box, and neither record changes.
TEST(OptionDialogs, FiveBoxesShowTheirTextsCentredInTheirColoursWithTheirOwnHelp) {
  const ExpectedWindow no_copy_box =
      centred_title(9, 10, 14, 67, "► Can't Copy Disk! ◄",
                    any_key_lines({"You must first load a diskette before you can copy it.",
                                   "Use the load disk option to load a diskette."}));
  const ExpectedWindow format_info_box = centred_title(
      5, 0, 18, 78, "► Info on Formatting Disks ◄",
      any_key_lines({"There are two steps you must take to use Vantrel to format diskettes:", "",
                     "  1. First format a diskette using your DOS FORMAT command (see your DOS",
                     "     manual for details).  We can't generate information on the boot tracks",
                     "     of the master formatted diskette without violating copyright laws!",
                     "  2. Load and copy this master as you would any other diskette.  You can",
                     "     now generate as many clean formatted diskettes as you want.  Under",
                     "     options choose \"Force format\" for best media exchange compatibility.",
                     "", "This process will allow you to quickly produce formatted diskettes."}));
  struct Case {
    const char* name;
    void (*show)();
    ExpectedWindow box;
    uint8_t text_attr, frame_attr;  // 4Eh, 43h: the error colours, on the secondary background
    int16_t help_location;
    size_t beeps;
  } cases[] = {
      {"report_no_copy", report_no_copy, no_copy_box, 0x4E, 0x43, HELP_CANT_COPY, 1},
      {"show_format_info", show_format_info, format_info_box, 0x1E, 0x13, HELP_FORMATTING_INFO, 0},
      {"ask_force_format", ask_force_format, force_format_box('N'), 0x1E, 0x13, HELP_FORCED_FORMAT,
       0},
      {"ask_sound", ask_sound, sound_box('Y'), 0x1E, 0x13, HELP_SOUNDS, 0},
      {"ask_help_path", ask_help_path, path_box(repeat("▬", 60)), 0x1E, 0x13, HELP_HELP_PATH, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchPc f;
    // Only the box's own location has a page, so the viewer shows it only if the box asked for
    // that location.
    write_pages(f.drive_c, "VNTLHelp", {{c.help_location, "The box's own page."}});
    load_help_index();
    const ConfigRecord live = live_config, pending = pending_config;
    KeyScript script(f.pc, {key::F1, 'x', key::ESCAPE});
    c.show();
    ASSERT_EQ(script.waits(), 3u);  // the box, its help, the box again
    expect_rows(script, 0, screen_with(c.box));
    // One row and two columns inside the top-left corner is text; the corner itself is frame.
    EXPECT_EQ(script.attribute(0, c.box.top + 1, c.box.left + 2), c.text_attr);
    EXPECT_EQ(script.attribute(0, c.box.top, c.box.left), c.frame_attr);
    // The help viewer's status row names the box's help location.
    EXPECT_EQ(script.row(1, VIEWER_STATUS_ROW),
              viewer_status(script.free_kb(1), c.help_location, 1, 1));
    EXPECT_EQ(f.beeps(), c.beeps);
    EXPECT_EQ(whole_screen(f.pc.screen), blank_screen());
    // Compared as raw memory, so even bytes no dialog shows must be unchanged.
    EXPECT_EQ(std::memcmp(&live_config, &live, sizeof live), 0);
    EXPECT_EQ(std::memcmp(&pending_config, &pending, sizeof pending), 0);
  }
}

// The box shows live_config's setting. Y or N, in either case, is stored in both records, and
// Escape stores nothing.
TEST(OptionDialogs, ForcedFormatShowsTheLiveSettingAndStoresTheAnswerInBothRecords) {
  ScratchPc f;
  pending_config.force_format = 1;  // pending is not what the box shows
  struct Step {
    uint16_t answer;
    char shown;
    uint16_t stored;
  } steps[] = {{'y', 'N', 1}, {key::ESCAPE, 'Y', 1}, {'N', 'Y', 0}, {key::ESCAPE, 'N', 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shown);
    KeyScript script(f.pc, {step.answer});
    ask_force_format();
    expect_rows(script, 0, screen_with(force_format_box(step.shown)));
    EXPECT_EQ(live_config.force_format, step.stored);
    EXPECT_EQ(pending_config.force_format, step.stored);
  }
}

// The box shows and sets the pending flag, whatever byte it holds; the live flag stays 'Y'.
TEST(OptionDialogs, SoundBoxShowsAndSetsOnlyThePendingFlag) {
  struct Case {
    uint8_t pending_before;
    std::vector<uint16_t> keys;
    uint8_t pending_after;
    size_t beeps;
  } cases[] = {
      {'N', {'y'}, 'Y', 0},
      {'Y', {'n'}, 'N', 0},
      {'Q', {'x', key::ENTER, '1', key::F2, 'N'}, 'N', 4},  // shown as it is, whatever it is
      {'N', {key::ESCAPE}, 'N', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.pending_before)) + " to " + char(c.pending_after));
    ScratchPc f;
    pending_config.sound_flag = c.pending_before;
    KeyScript script(f.pc, c.keys);
    ask_sound();
    EXPECT_TRUE(script.all_typed());
    expect_rows(script, 0, screen_with(sound_box(char(c.pending_before))));
    EXPECT_EQ(pending_config.sound_flag, c.pending_after);
    EXPECT_EQ(live_config.sound_flag, 'Y');
    // In the 'Q' case, x, Enter, 1 and F2 each beep before N is taken: four beeps. A valid first
    // answer does not beep.
    EXPECT_EQ(f.beeps(), c.beeps);
  }
}

// Enter stores the edited path in pending_config, Escape keeps the old one, and the field holds at
// most 60 characters; live_config's path stays empty.
TEST(OptionDialogs, PathBoxEditsThePendingPathOfAtMostSixtyCharacters) {
  std::vector<uint16_t> sixty_one(61, 'p');
  // Ctrl+Home, then 61 p's and Enter: 63 keys, with the last p refused.
  sixty_one.insert(sixty_one.begin(), key::CTRL_HOME);
  sixty_one.push_back(key::ENTER);
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    std::string path;
  } cases[] = {
      {"Enter stores the edit", {key::END, '\\', 'N', 'E', 'W', key::ENTER}, "C:\\OLD\\NEW"},
      {"Escape keeps the old path", {key::CTRL_HOME, 'D', ':', key::ESCAPE}, "C:\\OLD"},
      {"a 61st character cannot be typed", sixty_one, std::string(60, 'p')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchPc f;
    std::strcpy(pending_config.help_path, "C:\\OLD");
    KeyScript script(f.pc, c.keys);
    ask_help_path();
    EXPECT_TRUE(script.all_typed());
    // First screen: the 6-character old path plus 54 fill marks fills the 60 cells.
    expect_rows(script, 0, screen_with(path_box("C:\\OLD" + repeat("▬", 54))));
    EXPECT_EQ(std::string(pending_config.help_path), c.path);
    EXPECT_STREQ(live_config.help_path, "");
  }
  // The field at the last key of the long path: full, and nothing beyond it.
  ScratchPc f;
  KeyScript script(f.pc, sixty_one);
  ask_help_path();
  // Wait 62 is Enter's, after all 61 p's: the field shows exactly 60.
  expect_rows(script, 62, screen_with(path_box(std::string(60, 'p'))));
}

// 36 characters sent at once to the Paths field are all in it within 1.3
// ticks a character on the virtual clock; each key still has its pause.
TEST(OptionDialogs, PathTypedAtOnceAppearsWithinATickAKey) {
  const std::string path = "C:\\VANTREL\\HELP\\TEXTS\\ENGLISH\\1988\\X";
  ASSERT_EQ(path.size(), 36u);
  ScratchPc f;
  f.pc.screen.type(key::CTRL_HOME);
  f.pc.screen.type_text(path);
  f.pc.screen.type(key::ENTER);
  // 36 path characters plus Ctrl+Home and Enter make 38 keys.
  const size_t keys = path.size() + 2;
  const uint32_t start = f.pc.machine.clock.ticks();
  ask_help_path();
  const uint32_t ticks = f.pc.machine.clock.ticks() - start;
  EXPECT_EQ(std::string(pending_config.help_path), path);
  // At least one tick per key: 38 or more.
  EXPECT_GE(ticks, keys);
  // At most 1.3 ticks per path character: ticks × 10 ≤ 36 × 13 = 468, so no more than 46 ticks.
  EXPECT_LE(ticks * 10, path.size() * 13);
}
