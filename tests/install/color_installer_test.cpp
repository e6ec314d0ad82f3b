/*
 * Tests install_colors, the colour table screen. It edits six settings in pending_config, while
 * the "**" samples and the screen's own colours come from live_config. table_screen rebuilds the
 * expected screen from TABLE_LINES and a ConfigRecord, and marked_row finds the ► marker on rows
 * 0–5. Each test scripts keys and then checks screens, attributes, beeps and both configs at each
 * wait.
 */
#include "install/color_installer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "help/context_help.h"
#include "help/help_test_support.h"
#include "screen/toolkit_state.h"
#include "support/expected_screen.h"
#include "support/scratch_pc.h"

namespace {

// The sixteen table lines, as the screen prints them: a setting's value
// goes where %-2d stands.
const char* const TABLE_LINES[16] = {
    "  Window border text color               %-2d          0  Black           ",
    "  Main background color                  %-2d          1  Blue            ",
    "  Secondary background color             %-2d          2  Green           ",
    "  Alternate background color             %-2d          3  Cyan            ",
    "  Main text color                        %-2d          4  Red             ",
    "  Secondary text color                   %-2d          5  Magenta         ",
    "                                                     6  Brown           ",
    "                                                     7  Light Gray      ",
    "                                                     8  Dark Gray       ",
    "                                                     9  Light Blue      ",
    "                                                    10  Light Green     ",
    "                                                    11  Light Cyan      ",
    "                                                    12  Light Red       ",
    "  Directions:  Highlight color to change by         13  Light Magenta   ",
    "               using the up and down cursor         14  Yellow          ",
    "               keys to position the  ►    ◄         15  White           ",
};

// FIELDS[i] is the setting shown on table line i, in TABLE_LINES order, and is read through a
// member pointer.
uint8_t ConfigRecord::*const FIELDS[6] = {
    &ConfigRecord::border_text_color,    &ConfigRecord::main_background,
    &ConfigRecord::secondary_background, &ConfigRecord::alternate_background,
    &ConfigRecord::main_text_color,      &ConfigRecord::secondary_text_color};

constexpr int TABLE_TOP = 5;       // screen row of table line 0
constexpr int SAMPLE_COLUMN = 73;  // screen column of the "**" samples

// The table screen with the values of `values`; when `marked` is a row
// 0-5, the marker stands on it around the edit field showing `field`.
Rows table_screen(const ConfigRecord& values, int marked = -1, const std::string& field = "") {
  std::vector<std::string> inside = {
      "  Defined colors are (use F1 for more info):", "",
      "  Function of color                    Color         Color table",
      "  ═════════════════════════════════    ══════        ═════════════════════"};
  for (int i = 0; i < 16; ++i) {
    std::string line = TABLE_LINES[i];
    const size_t at = line.find("%-2d");
    if (at != std::string::npos) {
      EXPECT_EQ(at, size_t(COLOR_VALUE_COLUMN));
      std::string value = std::to_string(values.*FIELDS[i]);
      // The value is left-justified in two cells, as %-2d prints it: 3 becomes "3 " and 15 stays
      // "15".
      line.replace(at, 4, value + std::string(2 - value.size(), ' '));
    }
    // Lines are 72 cells wide, so inside columns 1–72 hold the line and the "**" sample starts at
    // screen column 73.
    EXPECT_EQ(cells(line).size(), 72u) << i;
    // The marker goes at inside column 39 (screen column 40), with the edit field two cells
    // further on, inside it.
    if (i == marked) line = overlay(overlay(line, 39, "►    ◄"), 41, field);
    inside.push_back(line + "**");
  }
  inside.push_back("               over the desired color.  When       (Background range is 0-7)");
  inside.push_back("               done press Ctrl+D to display        (Foreground range is 0-15)");
  inside.push_back("               the colors in a sample window.      Press Escape to exit.");
  return screen_with(centred_title(0, 0, 24, 79, "► Install Colors ◄", inside));
}

// The row the marker stands on at `wait`, or −1.
int marked_row(const KeyScript& script, size_t wait) {
  // If more than one row shows the marker, the result becomes 99, so a doubled marker fails every
  // comparison.
  int found = -1;
  for (int r = 0; r < 6; ++r)
    if (cells_at(script.row(wait, TABLE_TOP + r), 40, 1) == "►") found = found < 0 ? r : 99;
  return found;
}

// No help files on drive C:: F1 shows where it stands only.
using InstallerFixture = ScratchPc;

}  // namespace

// The table shows the pending value 5 while its samples keep live background 1. F1 opens help
// locations 1100 and 1101 as a two-page chapter; the first 'x' turns the page and the second
// closes it. After Escape the screen is blank, help_context is back to {7}, and neither config has
// changed.
TEST(ColorInstaller, TableShowsPendingValuesAndSamplesInTheLiveColours) {
  InstallerFixture f;
  pending_config.alternate_background = 5;  // edited, not yet retained
  help_context_set({7});
  KeyScript script(f.pc, {key::F1, 'x', 'x', key::ESCAPE});
  install_colors();
  ASSERT_EQ(script.waits(), 4u);
  expect_rows(script, 0, table_screen(pending_config, 0, "3▬"));
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(script.attribute(0, TABLE_TOP + i, SAMPLE_COLUMN), 0x10 + i);  // live background 1
    EXPECT_EQ(script.attribute(0, TABLE_TOP + i, SAMPLE_COLUMN + 1), 0x10 + i);
    EXPECT_EQ(script.attribute(0, TABLE_TOP + i, SAMPLE_COLUMN + 2), 0x1E);
  }
  for (int c = 27; c <= 32; ++c) EXPECT_EQ(script.attribute(0, 22, c), 0x4E) << c;  // "Ctrl+D"
  EXPECT_EQ(script.attribute(0, 22, 26), 0x1E);
  EXPECT_EQ(script.attribute(0, 22, 33), 0x1E);
  EXPECT_EQ(script.attribute(0, 0, 0), 0x13);
  EXPECT_NE(script.row(1, 23).find("Location 1100 page 1 of 2"), std::string::npos);
  EXPECT_NE(script.row(2, 23).find("Location 1101 page 2 of 2"), std::string::npos);
  EXPECT_EQ(whole_screen(f.pc.screen), blank_screen());
  EXPECT_EQ(help_context.location_count, 1);
  EXPECT_EQ(help_context.help_location[0], 7);
  EXPECT_EQ(live_config.alternate_background, 1);
  EXPECT_EQ(pending_config.alternate_background, 5);
}

// UP from row 0 wraps to row 5, DOWN from row 5 wraps to row 0, and ENTER moves down one row.
TEST(ColorInstaller, UpFromTheFirstRowGoesToTheLastAndDownFromTheLastToTheFirst) {
  InstallerFixture f;
  KeyScript script(f.pc, {key::UP, key::DOWN, key::ENTER, key::ESCAPE});
  install_colors();
  ASSERT_EQ(script.waits(), 4u);
  const int rows[] = {0, 5, 0, 1};
  for (size_t wait = 0; wait < 4; ++wait) EXPECT_EQ(marked_row(script, wait), rows[wait]) << wait;
  // The marker leaves its row showing the value again.
  expect_rows(script, 1, table_screen(pending_config, 5, "3▬"));
}

// Rows 1–3 are backgrounds that accept 0–7; rows 0, 4 and 5 are foregrounds that accept 0–15. An
// out-of-range entry or a letter beeps once and keeps the old value (row 0 holds 3 and row 2 holds
// 4). Leaving the row with UP, DOWN or ENTER stores the value, a cleared field stores 0, and
// Escape drops the typed "12".
TEST(ColorInstaller, TypedValuesWithinTheRangeAreStoredAndOthersBeepAndKeepTheOldOne) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int row;
    uint8_t value;
    size_t beeps;
  } cases[] = {
      {"9 for a background", {key::DOWN, '9', key::DOWN, key::ESCAPE}, 1, 0, 1},
      {"7 for a background", {key::DOWN, '7', key::DOWN, key::ESCAPE}, 1, 7, 0},
      {"16 for a foreground", {'1', '6', key::ENTER, key::ESCAPE}, 0, 3, 1},
      {"15 for a foreground", {'1', '5', key::UP, key::ESCAPE}, 0, 15, 0},
      {"a cleared field", {key::CTRL_HOME, key::ENTER, key::ESCAPE}, 0, 0, 0},
      {"a letter", {key::DOWN, key::DOWN, 'a', key::ENTER, key::ESCAPE}, 2, 4, 1},
      {"Escape with a changed number", {'1', '2', key::ESCAPE}, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerFixture f;
    const ConfigRecord live = live_config;
    KeyScript script(f.pc, c.keys);
    install_colors();
    EXPECT_TRUE(script.all_typed());
    // The whole live record is compared, so no edit reaches live_config.
    EXPECT_EQ(std::memcmp(&live_config, &live, sizeof live), 0);
    EXPECT_EQ(pending_config.*FIELDS[c.row], c.value);
    EXPECT_EQ(f.beeps(), c.beeps);
    // The row shows the value kept once the marker has moved on.
    const size_t last = script.waits() - 1;
    // The kept value is visible only once the marker has left the row: two spaces, then the value
    // padded to four cells.
    if (marked_row(script, last) != c.row) {
      const std::string value = std::to_string(c.value);
      EXPECT_EQ(cells_at(script.row(last, TABLE_TOP + c.row), 40, 6),
                "  " + value + std::string(4 - value.size(), ' '));
    }
  }
}

// Ctrl+D first stores the "2" typed on row 3 in pending_config, then opens the sample window from
// row 12 over the table, in the pending colours.
TEST(ColorInstaller, CtrlDStoresTheTypedValueFirstAndTheSampleWindowShowsIt) {
  InstallerFixture f;
  KeyScript script(f.pc, {key::DOWN, key::DOWN, key::DOWN, '2', key::CTRL_D, 'x', key::ESCAPE});
  install_colors();
  ASSERT_EQ(script.waits(), 7u);
  EXPECT_EQ(pending_config.alternate_background, 2);
  EXPECT_EQ(live_config.alternate_background, 1);

  // The sample, in the pending colours: main text 14, border 3, backgrounds
  // main 0, secondary 4, alternate 2, secondary text 3.
  const std::vector<std::string> samples = {
      " This is the main text color on the main background color",
      " This is the main text color on the secondary background color",
      " This is the main text color on the alternate background color",
      " This is the secondary text color on the main background color",
      " This is the secondary text color on the secondary background color",
      " This is the secondary text color on the alternate background color"};
  std::vector<std::string> inside = {"", " Main Vantrel colors:", " " + repeat("═", 20)};
  inside.insert(inside.end(), samples.begin(), samples.end());
  inside.insert(inside.end(), {"", " Press any key to continue."});
  ConfigRecord shown = pending_config;
  Rows expected = table_screen(shown);
  draw(expected, left_title(12, 0, 24, 79, "► Installed Colors Will Look Like This ◄", inside));
  expect_rows(script, 5, expected);

  const uint8_t sample_attr[] = {0x0E, 0x4E, 0x2E, 0x03, 0x43, 0x23};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(samples[size_t(i)]);
    // The window's top frame is at row 12, with its first three inside rows above the samples, so
    // the six samples sit on rows 16–21 starting at column 1.
    const int row = 16 + i, length = int(samples[size_t(i)].size());
    EXPECT_EQ(script.attribute(5, row, 1), sample_attr[i]);
    EXPECT_EQ(script.attribute(5, row, length), sample_attr[i]);
    // The cell just past each sample takes the window's own colour, so only the sample text itself
    // is coloured.
    EXPECT_EQ(script.attribute(5, row, length + 1), 0x4E);  // the window's own text colour
  }
  EXPECT_EQ(script.attribute(5, 14, 1), 0x4E);
  EXPECT_EQ(script.attribute(5, 12, 0), 0x43);

  // Back on the table: the row stays edited, the samples keep the live background.
  expect_rows(script, 6, table_screen(shown, 3, "2"));
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(script.attribute(6, TABLE_TOP + i, SAMPLE_COLUMN), 0x10 + i);
}
