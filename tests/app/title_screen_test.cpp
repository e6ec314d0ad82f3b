/*
 * Tests show_title_screen on simulated PCs. The WatchedPc watcher runs on every screen change,
 * which lets the first test follow the small animated box cell by cell. The key-wait hook captures
 * the whole screen, its attributes and the cursor at the moment the title waits for a key, and
 * then types a key to end the wait. The last test opens help with F1 over a screen prepared by the
 * caller and checks that cells, cursor and help context all come back afterwards.
 */
#include "app/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "help/context_help.h"
#include "help/help_files.h"
#include "help/help_test_support.h"
#include "pc/pc.h"
#include "screen/direct_video.h"
#include "screen/toolkit_state.h"
#include "support/expected_screen.h"
#include "support/scratch_pc.h"
#include "support/watched_pc.h"

namespace {

constexpr uint8_t FULL_BLOCK = 0xDB;
// Bit 5 of the CRTC cursor start register turns the cursor off; title_wait reads it to decide
// whether the cursor is shown.
constexpr uint8_t CURSOR_HIDDEN_BIT = 0x20;
const std::string DESCRIPTION =
    " Custom Diskette Duplicator -- Fast, Save, Mutiple Copies, and Easy to Use.";
const std::string PROMPT =
    "   Press function key F1 for help at any time.  Press any key to continue.";

// Colours that tell the title's three attributes apart.
void distinct_title_colors() {
  // Starting from the defaults means only the four colours set below differ from them.
  set_default_config();
  live_config.border_text_color = 15;
  live_config.alternate_background = 2;
  live_config.main_text_color = 14;
  live_config.secondary_text_color = 4;
}
// Background 2 in the high nibble with foreground 14, 4 or 15 in the low one: 0x2E main text, 0x24
// secondary text, 0x2F frame.
constexpr uint8_t ATTR_A = 0x2E, ATTR_B = 0x24, FRAME = 0x2F;

// "row,column" of the top-left corner of a whole 3 × 4 double-framed box
// with two blank cells inside, or "" when there is none.
std::string small_box(const pc::Machine& machine) {
  // Each cell is a character byte followed by an attribute byte, so the character at (r, c) is at
  // (r × 80 + c) × 2; rows are scanned top to bottom and the first match wins.
  const uint8_t* page = machine.video.displayed_page();
  const auto at = [&](int r, int c, uint8_t ch) { return page[(r * 80 + c) * 2] == ch; };
  // The bounds keep the whole 3 × 4 pattern on screen: r up to 22 and c up to 76.
  for (int r = 0; r + 2 < 25; ++r)
    for (int c = 0; c + 3 < 80; ++c)
      if (at(r, c, 0xC9) && at(r, c + 1, 0xCD) && at(r, c + 2, 0xCD) && at(r, c + 3, 0xBB) &&
          at(r + 1, c, 0xBA) && at(r + 1, c + 1, ' ') && at(r + 1, c + 2, ' ') &&
          at(r + 1, c + 3, 0xBA) && at(r + 2, c, 0xC8) && at(r + 2, c + 1, 0xCD) &&
          at(r + 2, c + 2, 0xCD) && at(r + 2, c + 3, 0xBC))
        return std::to_string(r) + "," + std::to_string(c);
  return "";
}

// The screen as the title's key wait found it.
struct TitleWait {
  // The 25 text rows of the screen as drawn.
  Rows rows;
  // 2000 attribute bytes, row by row, filled by title_wait.
  std::vector<uint8_t> attributes;
  int cursor_row, cursor_column;
  bool cursor_shown;
  // Indexes row × 80 + column; at() throws for a cell off the screen.
  uint8_t attribute(int row, int column) const { return attributes.at(size_t(row * 80 + column)); }
};

TitleWait title_wait(const WatchedPc& pc) {
  // Cursor position on page 0; the cursor counts as shown when the hidden bit of the start
  // register is clear.
  TitleWait w{whole_screen(pc.screen),
              {},
              pc.machine.video.cursor(0).row,
              pc.machine.video.cursor(0).column,
              (pc.machine.video.cursor_start() & CURSOR_HIDDEN_BIT) == 0};
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) w.attributes.push_back(pc.screen.attribute(r, c));
  return w;
}

}  // namespace

// Positions are recorded only when the box moves, so 54 entries are expected: columns 0 to 40
// along row 22, then rows 22 to 10 up column 41.
TEST(TitleScreen, BoxRunsAlongTheBottomThenRisesAndKeysTypedMeanwhileAreDropped) {
  WatchedPc pc;
  distinct_title_colors();
  std::vector<std::string> positions;
  bool box_colors_right = true;
  pc.screen.watcher = [&] {
    const std::string p = small_box(pc.machine);
    // Frames without the box, or with it still at the last recorded spot, are skipped.
    if (p.empty() || (!positions.empty() && positions.back() == p)) return;
    positions.push_back(p);
    const int r = std::stoi(p), c = std::stoi(p.substr(p.find(',') + 1));
    box_colors_right = box_colors_right && pc.screen.attribute(r, c) == FRAME &&
                       pc.screen.attribute(r + 1, c + 1) == ATTR_A;
    if (positions.size() == 30) pc.screen.type({'x', key::ENTER});  // while the box runs
  };
  std::vector<TitleWait> waits;
  pc.screen.on_key_wait([&] {
    // Turning the watcher off at the title's wait keeps later frames from adding positions.
    pc.screen.watcher = nullptr;
    waits.push_back(title_wait(pc));
    pc.screen.type('q');
  });
  show_title_screen();

  std::vector<std::string> expected;
  // The box stops at column 40 along the bottom and turns at (22, 41).
  for (int c = 0; c <= 40; ++c) expected.push_back("22," + std::to_string(c));
  for (int r = 22; r >= 10; --r) expected.push_back(std::to_string(r) + ",41");
  EXPECT_EQ(positions, expected);
  EXPECT_TRUE(box_colors_right);
  // Only the key typed at the title's wait ended it.
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].rows[23], "║" + pad(PROMPT, 78) + "║");
  // No keys remain pending, so 'x' and Enter typed during the animation were discarded rather than
  // left queued.
  EXPECT_EQ(pc.screen.keys_pending(), 0u);
  // Once the title's key is read, the screen is cleared to blank.
  EXPECT_EQ(whole_screen(pc.screen), blank_screen());
}

TEST(TitleScreen, TitleWindowShowsTheLogoTheDescriptionAndThePrompt) {
  WatchedPc pc;
  distinct_title_colors();
  std::vector<TitleWait> waits;
  pc.screen.on_key_wait([&] {
    waits.push_back(title_wait(pc));
    pc.screen.type(key::ENTER);
  });
  show_title_screen();
  ASSERT_EQ(waits.size(), 1u);
  const TitleWait& w = waits[0];

  // Frame over the whole screen with an empty title; only rows 16 to 24 and row 0 are compared
  // exactly, and rows 1 to 15 hold the logo.
  Rows expected = screen_with(left_title(0, 0, 24, 79, ""));
  expected[17] = "║" + pad(DESCRIPTION, 78) + "║";
  expected[23] = "║" + pad(PROMPT, 78) + "║";
  for (int r = 16; r <= 24; ++r) EXPECT_EQ(w.rows[size_t(r)], expected[size_t(r)]) << r;
  EXPECT_EQ(w.rows[0], expected[0]);

  // The logo: full blocks and blanks only, the name across inside rows 0-7
  // and columns 9-69, the second band across rows 8-14 and columns 24-54.
  int band_first[2] = {78, 78}, band_last[2] = {-1, -1};
  // Inside row n is screen row n + 1 and inside column c is screen column c + 1, past the frame.
  for (int inside_row = 0; inside_row <= 14; ++inside_row) {
    SCOPED_TRACE("inside row " + std::to_string(inside_row));
    const bool name_band = inside_row <= 7;
    const int first = name_band ? 9 : 24, last = name_band ? 69 : 54;
    const std::vector<std::string> row = cells(w.rows[size_t(inside_row + 1)]);
    EXPECT_EQ(row.front(), "║");
    EXPECT_EQ(row.back(), "║");
    int blocks = 0;
    for (int c = 0; c < 78; ++c) {
      const std::string& cell = row[size_t(c + 1)];
      if (cell == "█") {
        ++blocks;
        EXPECT_TRUE(c >= first && c <= last) << "block at inside column " << c;
        // The smallest and largest block columns of each band must reach both ends of its span.
        band_first[name_band ? 0 : 1] = std::min(band_first[name_band ? 0 : 1], c);
        band_last[name_band ? 0 : 1] = std::max(band_last[name_band ? 0 : 1], c);
        EXPECT_EQ(w.attribute(inside_row + 1, c + 1), ATTR_A);
      } else {
        EXPECT_EQ(cell, " ") << "inside column " << c;
      }
    }
    EXPECT_GT(blocks, 0);
  }
  // Each band fills its span.
  EXPECT_EQ(band_first[0], 9);
  EXPECT_EQ(band_last[0], 69);
  EXPECT_EQ(band_first[1], 24);
  EXPECT_EQ(band_last[1], 54);

  EXPECT_EQ(w.attribute(0, 0), FRAME);
  EXPECT_EQ(w.attribute(24, 79), FRAME);
  // The description uses the secondary attribute and the prompt the main one, starting just inside
  // the frame.
  for (int c = 1; c <= int(DESCRIPTION.size()); ++c) EXPECT_EQ(w.attribute(17, c), ATTR_B) << c;
  for (int c = 1; c <= int(PROMPT.size()); ++c) EXPECT_EQ(w.attribute(23, c), ATTR_A) << c;
  EXPECT_EQ(w.cursor_row, 23);
  // The cursor waits one cell after the prompt's last character on row 23.
  EXPECT_EQ(w.cursor_column, 1 + int(PROMPT.size()));
  EXPECT_TRUE(w.cursor_shown);
}

// The caller's help context is 42, yet F1 on the title shows location 1; the three waits are the
// title, the help viewer and the title again.
TEST(TitleScreen, F1ShowsHelpLocationOneAndEverythingIsPutBackAfterTheKey) {
  ScratchPc f;
  write_pages(f.drive_c, "VNTLHelp", {{1, "Welcome to Vantrel."}, {42, "Elsewhere."}});
  load_help_index();
  // A screen, a cursor and a help context of whoever called.
  uint8_t* page = f.pc.machine.video.page_memory(0);
  for (int i = 0; i < 80 * 25; ++i) {
    // Letters a to z with backgrounds 0 to 6 under foreground 7, so any cell that is not restored
    // shows up.
    page[i * 2] = uint8_t('a' + i % 26);
    page[i * 2 + 1] = uint8_t(0x07 + i % 7 * 16);
  }
  cursor_block();
  cursor_visible = 1;
  cursor_show(1);
  cursor_set_position(5, 7, 0);
  help_context_set({42});
  const std::vector<uint8_t> cells_before(page, page + 80 * 25 * 2);
  const uint8_t shape[2] = {f.pc.machine.video.cursor_start(), f.pc.machine.video.cursor_end()};

  // F1 opens help, 'x' closes it back to the title, and Enter ends the title.
  KeyScript script(f.pc, {key::F1, 'x', key::ENTER});
  show_title_screen();
  ASSERT_EQ(script.waits(), 3u);
  EXPECT_EQ(script.row(0, 23), "║" + pad(PROMPT, 78) + "║");
  EXPECT_EQ(script.row(1, 1), viewer_row("Welcome to Vantrel."));
  EXPECT_EQ(script.row(1, VIEWER_STATUS_ROW), viewer_status(script.free_kb(1), 1, 1, 1));
  // The title drawn after help matches the first one row for row.
  for (int r = 0; r < 25; ++r) EXPECT_EQ(script.row(2, r), script.row(0, r)) << r;

  // The whole screen, cursor position and shape, visibility and help context are back as the
  // caller left them.
  EXPECT_EQ(std::vector<uint8_t>(page, page + 80 * 25 * 2), cells_before);
  EXPECT_EQ(f.pc.machine.video.cursor(0).row, 5);
  EXPECT_EQ(f.pc.machine.video.cursor(0).column, 7);
  EXPECT_EQ(f.pc.machine.video.cursor_start(), shape[0]);
  EXPECT_EQ(f.pc.machine.video.cursor_end(), shape[1]);
  EXPECT_EQ(cursor_visible, 1);
  EXPECT_EQ(help_context.location_count, 1);
  EXPECT_EQ(help_context.help_location[0], 42);
}
