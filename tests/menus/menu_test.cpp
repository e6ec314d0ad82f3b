/*
 * Drives the program's pull-down menu through scripted keys and checks every screen it waits on,
 * cell by cell and by colour attribute. menu_screen builds the expected 80-by-25 text from the
 * PULL_DOWNS and BAR_HELP tables. expect_menu compares that text and the highlight attributes at
 * one wait of a KeyScript. Each test builds a new MenuFixture, which sets the default
 * configuration and builds the menu table, and then calls menu_run with a start code. The start
 * code is (entry + 1) * 100 + item + 1, with item −1 meaning the bar alone, and menu_run returns
 * the code of the item chosen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_menu.h"
#include "config/config_record.h"
#include "help/context_help.h"
#include "help/help_files.h"
#include "help/help_locations.h"
#include "help/help_test_support.h"
#include "screen/toolkit_state.h"
#include "support/scratch_pc.h"

namespace {

// These are the attribute bytes the screen must hold: TEXT for plain menu and help text, HIGHLIGHT
// for the chosen bar entry or item, and FRAME for borders and titles.
constexpr uint8_t TEXT = 0x1E, HIGHLIGHT = 0x4E, FRAME = 0x13;  // from the colour defaults
// Each value is the first text column of a bar entry, nine apart. The bar's left edge at 13, its
// "║" and four spaces put "Manual" at 18. A pull-down drawn at 16 + 9 * entry puts its items in
// the same column, e.g. 16 + 18 + 2 = 36 for Utility.
const int ENTRY_COLUMN[] = {18, 27, 36, 45, 54};

// Describes one bar entry's pull-down: width is the cell count of each item, and help[i] is the
// help line shown while items[i] is highlighted.
struct PullDown {
  int width;
  std::vector<std::string> items;
  std::vector<std::string> help;
};

// Each line is shown while the bar entry of the same index is highlighted and no pull-down is
// open.
const std::string BAR_HELP[] = {
    "On-Line manual.  Use F1 in specific areas for more information.",
    "Copy a diskette(s).  Allows multiple copies from a single master.",
    "Utilities for checking diskette status and mapping used areas.",
    "Install/Alter the default configuration of Vantrel.",
    "Quit and exit to DOS.",
};

// The pull-downs are in bar order; Quit's pull-down has a single item.
const PullDown PULL_DOWNS[] = {
    {9,
     {"Vantrel  ", "BenchMrks", "History  ", "Products ", "Misc Info"},
     {"What is Vantrel.  Overview of what a disk copier can do.",
      "Benchmarks showing the performance of VNTL vs Diskcopy (PC DOS version 3.1).",
      "History of software improvements for Vantrel.",
      "Information on the products available from Halcot Corporation.",
      "All the information that didn't fit in the above areas had to go somewhere."}},
    {9,
     {"1 Load A:", "2 Load B:", "A Copy A:", "B Copy B:", "FormatOpt", "Directory"},
     {"Load a source diskette from drive A:", "Load a source diskette from drive B:",
      "Copy the source diskette in memory to the destination diskette in drive A:",
      "Copy the source diskette in memory to the destination diskette in drive B:",
      "Format option - allows you to force the formatting of diskettes during copy.",
      "Display the directory of the source diskette already loaded into memory."}},
    {9,
     {"1 Map A: ", "2 Map B: ", "A Info A:", "B Info B:", "FormatDsk"},
     {"Map the diskette in A: showing used/unused areas of diskette.",
      "Map the diskette in B: showing used/unused areas of diskette.",
      "Show information about the diskette in drive A:",
      "Show information about the diskette in drive B:",
      "Information on how to quickly format diskettes."}},
    {8,
     {"Retain  ", "Colors  ", "Sound   ", "Paths   ", "Load&Use"},
     {"Retain changes, save them to disk, and use these new defaults immediately.",
      "Install the colors for use throughout Vantrel.", "Enable/disable sound (beeps).",
      "Set the default path for the context sensitive help and on-line manual.",
      "Load and use the defaults in the local configuration file (VNTL.CNF)."}},
    {8, {"Exit-DOS"}, {"Exit Vantrel and return to DOS."}},
};

// The whole screen of the menu over a blank screen: the bar, the pull-down
// of `open_entry` (−1 for none) and the help window showing `help`.
std::vector<std::string> menu_screen(int open_entry, const std::string& help) {
  // Rows that are not drawn stay blank; the bar spans columns 13 to 65 and the help window the
  // whole width on rows 22 to 24.
  std::vector<std::string> rows(25, BLANK_ROW);
  // The title row is 1 + 17 + 16 title cells + 18 + 1 = 53 cells, so it ends at column 65.
  rows[0] =
      overlay(BLANK_ROW, 13, "╔" + repeat("═", 17) + "► Vantrel v1.1 ◄" + repeat("═", 18) + "╗");
  rows[1] =
      overlay(BLANK_ROW, 13, "║" + pad("    Manual   Copy     Utility  Install  Quit", 51) + "║");
  rows[2] = overlay(BLANK_ROW, 13, "╚" + repeat("═", 51) + "╝");
  if (open_entry >= 0) {
    const PullDown& p = PULL_DOWNS[open_entry];
    const int left = 16 + 9 * open_entry;
    // The pull-down's top frame replaces part of the bar's bottom border, so it is overlaid on
    // rows[2] rather than on a blank row. width + 2 leaves a space on each side of an item.
    rows[2] = overlay(rows[2], left, "╦" + repeat("═", p.width + 2) + "╦");
    // Items fill rows 3 onward and the bottom frame goes on the row after the last one, e.g. row 8
    // for the five Manual items.
    size_t row = 3;
    for (const std::string& item : p.items)
      rows[row++] = overlay(BLANK_ROW, left, "║ " + item + " ║");
    rows[row] = overlay(BLANK_ROW, left, "╚" + repeat("═", p.width + 2) + "╝");
  }
  // The help window's top row is 1 + 23 + 31 + 24 + 1 = 80 cells.
  rows[22] = "╔" + repeat("═", 23) + "► Help for selected menu item ◄" + repeat("═", 24) + "╗";
  // The help text is padded to 78 cells so the right border lands at column 79.
  rows[23] = "║" + pad(" " + help, 78) + "║";
  rows[24] = "╚" + repeat("═", 78) + "╝";
  return rows;
}

// The menu at `wait` shows bar entry `entry` highlighted, and item `item` of
// its open pull-down (−1: none open).
void expect_menu(const KeyScript& script, size_t wait, int entry, int item) {
  SCOPED_TRACE("wait " + std::to_string(wait));
  // With no item open the bar entry's help is expected; otherwise the help of the highlighted
  // item.
  expect_rows(script, wait,
              menu_screen(item < 0 ? -1 : entry,
                          item < 0 ? BAR_HELP[entry] : PULL_DOWNS[entry].help[size_t(item)]));
  // Only the chosen entry's first cell is highlighted, and the cell eight further on, just past
  // its eight-cell label, must stay plain.
  for (int e = 0; e < 5; ++e) {
    EXPECT_EQ(script.attribute(wait, 1, ENTRY_COLUMN[e]), e == entry ? HIGHLIGHT : TEXT) << e;
    EXPECT_EQ(script.attribute(wait, 1, ENTRY_COLUMN[e] + 8), TEXT) << e;
  }
  if (item < 0) return;
  for (int i = 0; i < int(PULL_DOWNS[entry].items.size()); ++i) {
    // On every item row the cell between "║" and the item text stays plain; only the highlighted
    // item's first text cell carries HIGHLIGHT.
    EXPECT_EQ(script.attribute(wait, 3 + i, ENTRY_COLUMN[entry] - 1), TEXT);
    EXPECT_EQ(script.attribute(wait, 3 + i, ENTRY_COLUMN[entry]), i == item ? HIGHLIGHT : TEXT)
        << "item " << i;
  }
}

struct MenuFixture {
  // pc is built before this body runs, so the configuration and the menu table are set up on the
  // FreshPc each test gets.
  MenuFixture() {
    set_default_config();
    menu_build();
  }
  FreshPc pc;
  // Each beep is counted as one tone recorded by the screen.
  size_t beeps() const { return pc.screen.tones().size(); }
};

}  // namespace

TEST(Menu, Start100ShowsManualHighlightedOnABarFromColumn13To65) {
  MenuFixture f;
  // Escape opens Quit's pull-down and Enter picks its only item. The screen text afterwards must
  // equal the text before, so the menu restores what it covered.
  const std::string before = f.pc.screen.screen_text();
  KeyScript script(f.pc, {key::ESCAPE, key::ENTER});
  EXPECT_EQ(menu_run(menu_table, 100), COMMAND_EXIT_DOS);
  expect_menu(script, 0, 0, -1);
  EXPECT_EQ(cells_at(script.row(0, 0), 13, 1), "╔");
  EXPECT_EQ(cells_at(script.row(0, 0), 65, 1), "╗");
  const char* entries[] = {"Manual  ", "Copy    ", "Utility ", "Install ", "Quit    "};
  // The entry labels are read as eight-cell fields starting at each ENTRY_COLUMN.
  for (int e = 0; e < 5; ++e) EXPECT_EQ(cells_at(script.row(0, 1), ENTRY_COLUMN[e], 8), entries[e]);
  EXPECT_EQ(script.attribute(0, 0, 13), FRAME);
  EXPECT_EQ(script.attribute(0, 0, 31), FRAME);  // the title
  EXPECT_EQ(script.attribute(0, 22, 0), FRAME);
  EXPECT_EQ(script.attribute(0, 23, 2), TEXT);
  EXPECT_EQ(f.pc.screen.screen_text(), before);
}

TEST(Menu, Start206OpensCopyWithDirectoryHighlightedAndEnterReturnsIt) {
  MenuFixture f;
  KeyScript script(f.pc, {key::ENTER});
  // Start code 206 is the sixth Copy item, so the menu opens with that pull-down already showing,
  // and a single Enter returns it.
  EXPECT_EQ(menu_run(menu_table, COMMAND_DIRECTORY), COMMAND_DIRECTORY);
  expect_menu(script, 0, 1, 5);
}

TEST(Menu, EveryItemShowsItsTextAndHelpAndReturnsItsCode) {
  for (int entry = 0; entry < 5; ++entry) {
    for (int item = -1; item < int(PULL_DOWNS[entry].items.size()); ++item) {
      // For example, entry 2 and item 3 give 304, "B Info B:"; entry 2 and item −1 give 300, the
      // Utility bar alone.
      const int16_t start = int16_t((entry + 1) * 100 + item + 1);
      SCOPED_TRACE(start);
      MenuFixture f;
      // On the bar Enter opens the pull-down at its first item.
      std::vector<uint16_t> keys = {key::ENTER};
      // From a bar-only start the second Enter picks the first item, whose code is start + 1 (301
      // for 300).
      if (item < 0) keys.push_back(key::ENTER);
      KeyScript script(f.pc, keys);
      EXPECT_EQ(menu_run(menu_table, start), item < 0 ? start + 1 : start);
      expect_menu(script, 0, entry, item);
    }
  }
}

TEST(Menu, KeysInTheCopyPullDown) {
  struct Case {
    const char* name;
    int16_t start;
    std::vector<uint16_t> keys;
    CommandCode result;
    size_t beeps;
  };
  // The Copy items begin with '1', '2', 'A', 'B', 'F' and 'D', so 'M' and 'm' match none and each
  // beeps once before 'd' picks Directory. Up from Load A wraps to Directory. Space from FormatOpt
  // goes to Directory and then wraps to Load A.
  const Case cases[] = {
      {"a digit chooses its item at once", COMMAND_LOAD_A, {'1'}, COMMAND_LOAD_A, 0},
      {"letters count in either case", COMMAND_LOAD_A, {'a'}, COMMAND_COPY_A, 0},
      {"a letter that begins no item beeps", COMMAND_LOAD_A, {'M', 'm', 'd'}, COMMAND_DIRECTORY, 2},
      {"Up wraps to the last item, Down back to the first",
       COMMAND_LOAD_A,
       {key::UP, key::DOWN, key::DOWN, key::ENTER},
       COMMAND_LOAD_B,
       0},
      {"Space moves down",
       COMMAND_FORMAT_OPTION,
       {key::SPACE, key::SPACE, key::ENTER},
       COMMAND_LOAD_A,
       0},
      {"Escape goes back to the bar and Enter opens it again",
       COMMAND_COPY_B,
       {key::ESCAPE, key::ENTER, key::ENTER},
       COMMAND_LOAD_A,
       0},
      {"PgUp, Tab and F2 beep",
       COMMAND_COPY_A,
       {key::PGUP, key::TAB, key::F2, key::ENTER},
       COMMAND_COPY_A,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    KeyScript script(f.pc, c.keys);
    EXPECT_EQ(menu_run(menu_table, c.start), c.result);
    // Every scripted key must be read, so no case may end before its keys run out.
    EXPECT_TRUE(script.all_typed());
    EXPECT_EQ(f.beeps(), c.beeps);
  }
}

TEST(Menu, AHotKeyOnTheBarOnlyOpensItsPullDown) {
  MenuFixture f;
  KeyScript script(f.pc, {'u', key::ENTER});
  // 'u' opens Utility at its first item instead of choosing anything, so a second wait is needed;
  // Enter then returns Map A.
  EXPECT_EQ(menu_run(menu_table, 100), COMMAND_MAP_A);
  ASSERT_EQ(script.waits(), 2u);
  expect_menu(script, 1, 2, 0);
}

TEST(Menu, LeftAndRightWrapAndCarryAnOpenPullDownAlong) {
  MenuFixture f;
  // Wait 0 shows the Manual bar; the result of each of the keys Left, Right, Space, Down, Left,
  // Left and Right is shown at the next wait.
  KeyScript script(f.pc, {key::LEFT, key::RIGHT, key::SPACE, key::DOWN, key::LEFT, key::LEFT,
                          key::RIGHT, key::ENTER});
  EXPECT_EQ(menu_run(menu_table, 100), COMMAND_MANUAL_VANTREL);
  expect_menu(script, 1, 4, -1);  // Left on Manual: Quit
  expect_menu(script, 2, 0, -1);  // Right on Quit: Manual
  expect_menu(script, 3, 1, -1);  // Space on the bar moves right
  expect_menu(script, 4, 1, 0);
  expect_menu(script, 5, 0, 0);  // the pull-down follows, at its first item
  expect_menu(script, 6, 4, 0);  // Left on Manual with its pull-down open: Quit's
  expect_menu(script, 7, 0, 0);
  EXPECT_EQ(f.beeps(), 0u);
}

TEST(Menu, EscapeOnTheBarOpensQuitAndASecondEscapeClosesIt) {
  MenuFixture f;
  // Start 300 is Utility's bar. The first Escape opens Quit's one-item pull-down, the second
  // closes it back to Quit's bar, and the third reopens it.
  KeyScript script(f.pc, {key::ESCAPE, key::ESCAPE, key::ESCAPE, key::UP, key::DOWN, key::ENTER});
  EXPECT_EQ(menu_run(menu_table, 300), COMMAND_EXIT_DOS);
  expect_menu(script, 1, 4, 0);
  expect_menu(script, 2, 4, -1);
  expect_menu(script, 3, 4, 0);
  expect_menu(script, 4, 4, 0);  // the one-item pull-down stays on its item
  expect_menu(script, 5, 4, 0);
}

TEST(Menu, KeysWithoutMeaningOnTheBarBeepAndChangeNothing) {
  MenuFixture f;
  // From start 300, Up, PgUp, Tab, F2 and 'X' (no bar entry begins with X) each beep and leave
  // Utility highlighted for waits 0 to 5; Escape then opens Quit.
  KeyScript script(f.pc, {key::UP, key::PGUP, key::TAB, key::F2, 'X', key::ESCAPE, key::ENTER});
  EXPECT_EQ(menu_run(menu_table, 300), COMMAND_EXIT_DOS);
  EXPECT_EQ(f.beeps(), 5u);
  for (size_t wait = 0; wait < 6; ++wait) expect_menu(script, wait, 2, -1);
}

TEST(Menu, HomeClosesAnOpenPullDownAndHighlightsManual) {
  MenuFixture f;
  KeyScript script(f.pc, {key::HOME, key::ESCAPE, key::ENTER});
  // COMMAND_INFO_B opens Utility with its fourth item highlighted. Home drops straight to the
  // Manual bar, and Escape and Enter then leave through Quit.
  EXPECT_EQ(menu_run(menu_table, COMMAND_INFO_B), COMMAND_EXIT_DOS);
  expect_menu(script, 0, 2, 3);
  expect_menu(script, 1, 0, -1);
}

TEST(Menu, F1ShowsTheTwoMenuHelpPagesAndTheMenuWaitsAgain) {
  // The PC used here has a drive C holding the help pages, so F1 has help to show.
  ScratchPc f;
  menu_build();
  write_pages(f.drive_c, "VNTLHelp",
              {{HELP_MENU, "Choosing a command"}, {HELP_MENU_COMMANDS, "Keys of the menu"}});
  load_help_index();
  help_context_set({1});
  // Wait 0 is the menu, waits 1 and 2 are the viewer's two pages, and wait 3 is the menu again;
  // the two Enters then pick Manual's first item.
  KeyScript script(f.pc, {key::F1, 'x', 'y', key::ENTER, key::ENTER});
  EXPECT_EQ(menu_run(menu_table, 100), COMMAND_MANUAL_VANTREL);
  ASSERT_EQ(script.waits(), 5u);
  EXPECT_EQ(script.row(1, 1), viewer_row("Choosing a command"));
  EXPECT_EQ(script.row(1, VIEWER_STATUS_ROW), viewer_status(script.free_kb(1), HELP_MENU, 1, 2));
  EXPECT_EQ(script.row(2, 1), viewer_row("Keys of the menu"));
  EXPECT_EQ(script.row(2, VIEWER_STATUS_ROW),
            viewer_status(script.free_kb(2), HELP_MENU_COMMANDS, 2, 2));
  expect_menu(script, 3, 0, -1);
  // The menu's help leaves the caller's help context as it found it: one location, 1.
  EXPECT_EQ(help_context.location_count, 1);
  EXPECT_EQ(help_context.help_location[0], 1);
}

TEST(Menu, AStartBeyondTheTableFallsBackOnItsLastEntryAndItem) {
  MenuFixture f;
  KeyScript script(f.pc, {key::ENTER});
  // 799 names no entry or item, so the menu starts on Quit (entry 4) and its only item.
  EXPECT_EQ(menu_run(menu_table, 799), COMMAND_EXIT_DOS);
  expect_menu(script, 0, 4, 0);
}
