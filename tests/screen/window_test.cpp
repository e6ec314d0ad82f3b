/*
 * Checks how windows are defined, opened, titled, switched between, closed and released on a
 * painted simulated screen. window_define takes a saved-background buffer and a content buffer
 * from the machine's arena. window_open saves the cells the window covers, draws the frame, title
 * and buffer in one of three opening styles, and makes the window active; window_close puts the
 * covered cells back. Trace hooks the screen watcher to record each drawing step of a style, and
 * other tests compare whole-screen snapshots or the arena's largest free block to show nothing is
 * left behind. active_window and window_count are globals shared by every window.
 */
#include "screen/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "frontend/headless.h"
#include "pc/pc.h"
#include "screen/window_output.h"
#include "support/fresh_pc.h"
#include "support/watched_pc.h"
#include "window_fixture.h"

namespace {

class WindowTest : public testing::Test {
 protected:
  // The paint shows exactly which cells a window covered and gave back.
  WindowTest() { paint_screen(pc.machine); }

  std::string rows(int from, int to, int column, int width) const {
    return screen_rows(pc.screen, from, to, column, width);
  }

  FreshPc pc;
};

// Each new value `probe` gives while the program draws, one per step the
// watcher sees.
struct Trace {
  // The watcher runs at each drawing step, and a value is kept only when it differs from the last
  // one kept, so unchanged steps collapse into one entry.
  Trace(WatchedPc& pc, std::function<std::string()> probe) : pc_(pc) {
    pc.screen.watcher = [this, probe] {
      std::string now = probe();
      if (steps.empty() || steps.back() != now) steps.push_back(std::move(now));
    };
  }
  // Clearing the watcher stops the PC from calling a lambda that refers to a destroyed Trace.
  ~Trace() { pc_.screen.watcher = nullptr; }
  std::vector<std::string> steps;

 private:
  // The watched PC must outlive the Trace.
  WatchedPc& pc_;
};

// A watched PC over the patterned screen.
struct PaintedPc : WatchedPc {
  PaintedPc() { paint_screen(machine); }
};

// The first top-left corner (╔) found in a rectangle, row by row: while a
// frame grows, that is the newest one.
std::string top_left_corner(const WatchingFrontend& screen, int top, int left, int bottom,
                            int right) {
  // Scans the rows top to bottom and each row left to right; an empty string means no corner is on
  // the screen yet.
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (screen.character(r, c) == 0xC9) return std::to_string(r) + "," + std::to_string(c);
  return "";
}

}  // namespace

TEST_F(WindowTest, EveryOpeningStyleEndsWithTheSameWindowOverAnUntouchedScreen) {
  // Rows 2-8 and columns 8-32: the window plus one painted row and two painted columns around it.
  const std::string expected =
      "8901234567890123456789012\n"
      "89╔═► Files ◄═════════╗12\n"
      "89║Hello              ║12\n"
      "89║World              ║12\n"
      "89║                   ║12\n"
      "89╚═══════════════════╝12\n"
      "8901234567890123456789012\n";
  for (uint8_t style : {OPEN_EXPLODING, OPEN_UNROLLING, OPEN_AT_ONCE}) {
    SCOPED_TRACE(int(style));
    FreshPc fresh;
    paint_screen(fresh.machine);
    const std::vector<uint16_t> before = screen_cells(fresh.machine);
    Window w;
    ASSERT_EQ(window_define(w, style, 3, 10, 7, 30, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR), 0);
    window_title(w, TITLE_TOP_LEFT, "► Files ◄"_cp437);
    // Written into the buffer before opening, so the text reaches the screen only through
    // window_open.
    window_printf_attr(w, TEXT_ATTR, "Hello\nWorld");
    // window_open returns the window that is active afterwards.
    EXPECT_EQ(window_open(w), &w);
    EXPECT_EQ(active_window, &w);
    EXPECT_EQ(w.state, WINDOW_OPEN);

    EXPECT_EQ(screen_rows(fresh.screen, 2, 8, 8, 25), expected);
    EXPECT_EQ(fresh.screen.attribute(3, 10), FRAME_ATTR);
    EXPECT_EQ(fresh.screen.attribute(3, 14), FRAME_ATTR);  // the title
    EXPECT_EQ(fresh.screen.attribute(7, 30), FRAME_ATTR);
    EXPECT_EQ(fresh.screen.attribute(4, 11), TEXT_ATTR);
    EXPECT_EQ(fresh.screen.attribute(6, 29), TEXT_ATTR);
    // The cursor follows the window's cursor, left after "World".
    EXPECT_EQ(cursor_row(), 5);
    EXPECT_EQ(cursor_column(), 16);
    const std::vector<uint16_t> after = screen_cells(fresh.machine);
    // Every cell outside rows 3-7 and columns 10-30 must match the snapshot taken before opening.
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        if (r < 3 || r > 7 || c < 10 || c > 30) {
          ASSERT_EQ(after[size_t(r * 80 + c)], before[size_t(r * 80 + c)]) << r << "," << c;
        }
  }
}

TEST(WindowOpening, ExplodingGrowsOneRowAndThreeColumnsAStepUntilTheEdges) {
  PaintedPc pc;
  Window w;
  window_define(w, OPEN_EXPLODING, 2, 3, 15, 50, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  Trace trace(pc, [&] { return top_left_corner(pc.screen, 2, 3, 15, 50); });
  window_open(w);
  // The first entry is the probe's value before anything is drawn. Each step moves the corner up
  // one row and left three columns; the row stops at the top, 2, and the last column step shrinks
  // to one to land on the left edge, 3.
  const std::vector<std::string> steps = {"",     "6,22", "5,19", "4,16", "3,13",
                                          "2,10", "2,7",  "2,4",  "2,3"};
  EXPECT_EQ(trace.steps, steps);
  // No piece of an earlier, smaller frame is left inside.
  const std::string blank(46, ' ');
  // Each frame drawn along the way was fully replaced by interior blanks in rows 3-14 and columns
  // 4-49.
  for (int r = 3; r <= 14; ++r) EXPECT_EQ(pc.screen.row_text(r, 4, 46), blank) << "row " << r;
  // Column 2, left of the frame, keeps its painted digit.
  EXPECT_EQ(pc.screen.row_text(15, 2, 3), "2╚═");
}

TEST(WindowOpening, ExplodingAThreeByThreeWindowDrawsOneFrameAndItsOneCell) {
  PaintedPc pc;
  Window w;
  window_define(w, OPEN_EXPLODING, 10, 40, 12, 42, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  w.contents[0] = Cell(TEXT_ATTR << 8 | 'x');  // written through the toolkit, it would scroll away
  Trace trace(pc, [&] { return top_left_corner(pc.screen, 10, 40, 12, 42); });
  window_open(w);
  // The window is already at its smallest size, so the trace sees one frame only, at 10,40.
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"", "10,40"}));
  EXPECT_EQ(screen_rows(pc.screen, 9, 13, 38, 7),
            "8901234\n"
            "89╔═╗34\n"
            "89║x║34\n"
            "89╚═╝34\n"
            "8901234\n");
}

TEST(WindowOpening, UnrollingGrowsTheSidesDownwardsThenDrawsTheBottomLine) {
  PaintedPc pc;
  Window w;
  window_define(w, OPEN_UNROLLING, 2, 10, 7, 20, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  // The left frame column, top to bottom, a dot where the screen still shows
  // what was there.
  Trace trace(pc, [&] {
    std::string column;
    for (int r = 2; r <= 7; ++r) {
      const std::string cell = pc.screen.row_text(r, 10, 1);
      column += cell == "0" ? "." : cell;
    }
    return column;
  });
  window_open(w);
  // The top-left corner comes first, then a bottom-left corner two rows down at row 4. The left
  // side then grows down one row a step, covering that corner, and the bottom line finally puts ╚
  // on row 7.
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"......", "╔.....", "╔.╚...", "╔║╚...", "╔║║...",
                                                   "╔║║║..", "╔║║║║.", "╔║║║║║", "╔║║║║╚"}));
  EXPECT_EQ(screen_rows(pc.screen, 2, 7, 10, 11),
            "╔═════════╗\n"
            "║         ║\n"
            "║         ║\n"
            "║         ║\n"
            "║         ║\n"
            "╚═════════╝\n");
}

TEST_F(WindowTest, AnUnknownStyleSavesTheBackgroundAndDrawsNothing) {
  const std::vector<uint16_t> before = screen_cells(pc.machine);
  Window w;
  // Style 3 is none of the three opening styles.
  window_define(w, 3, 5, 5, 9, 20, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_title(w, TITLE_TOP_LEFT, "Title");
  EXPECT_EQ(window_open(w), &w);
  EXPECT_EQ(active_window, &w);
  EXPECT_EQ(screen_cells(pc.machine), before);
  EXPECT_EQ(cursor_row(), 6);  // the cursor still goes to the window's cursor
  EXPECT_EQ(cursor_column(), 6);

  bios_scroll(0, 0, 24, 79, 0, 0, 0x70);  // wipe the screen
  window_close(w);
  // Close puts back the background saved at opening, rows 5-9 and columns 5-20, even though
  // nothing was drawn over it.
  EXPECT_EQ(rows(5, 9, 5, 16),
            "5678901234567890\n"
            "5678901234567890\n"
            "5678901234567890\n"
            "5678901234567890\n"
            "5678901234567890\n");
  // Row 9 was painted with PAINT_ATTR + 9 % 8 * 16 = 0x17, so attributes come back as well as
  // characters.
  EXPECT_EQ(pc.screen.attribute(9, 20), PAINT_ATTR + 1 * 16);
}

TEST_F(WindowTest, OverlappingWindowsClosedInReverseGiveBackExactlyWhatTheyCovered) {
  Window a, b, c;
  window_define(a, OPEN_AT_ONCE, 2, 2, 12, 40, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_define(b, OPEN_EXPLODING, 6, 20, 18, 60, 0x4F, DOUBLE_FRAME, 0x4E);
  window_define(c, OPEN_UNROLLING, 10, 10, 22, 70, 0x2F, PULL_DOWN_FRAME, 0x2E);
  // A stack of screen snapshots: the painted screen, then one taken after each window opens and is
  // written to.
  std::vector<std::vector<uint16_t>> shown = {screen_cells(pc.machine)};
  for (Window* w : {&a, &b, &c}) {
    window_title(*w, TITLE_TOP_CENTER, "► Overlap ◄"_cp437);
    window_open(*w);
    window_printf("Text written into the open window.\nAnd a second line.");
    shown.push_back(screen_cells(pc.machine));
  }
  for (Window* w : {&c, &b, &a}) {
    shown.pop_back();
    window_close(*w);
    // Closing in reverse order must bring back exactly the snapshot from before that window
    // opened, including text written into the windows below it.
    EXPECT_EQ(screen_cells(pc.machine), shown.back());
    // Closing does not reactivate the window underneath.
    EXPECT_EQ(active_window, nullptr);
  }
}

TEST_F(WindowTest, TitlePositions) {
  // 21 characters on a window from column 22 to column 57, rows 3 to 10.
  const char* title = "► Cluster Usage Map ◄"_cp437;
  const std::string shown = "► Cluster Usage Map ◄";
  struct Case {
    uint8_t position;
    int row, column;
  } cases[] = {{TITLE_TOP_LEFT, 3, 24},
               {TITLE_TOP_CENTER, 3, 29},
               {TITLE_TOP_RIGHT, 3, 35},
               {4, 3, 24},
               {TITLE_BOTTOM_CENTER, 10, 29},
               {TITLE_BOTTOM_RIGHT, 10, 35},
               {9, 3, 24}};
  // Left titles start at 24, two columns in from the corner at 22, and right ones end at 55
  // (35+20), two in from the corner at 57. The centred title at 29 leaves six frame cells before
  // it and seven after, and positions 4 and 9 fall back to the top left.
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.position));
    FreshPc fresh;
    Window w;
    window_define(w, OPEN_AT_ONCE, 3, 22, 10, 57, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
    EXPECT_EQ(window_title(w, k.position, title), 0);
    window_open(w);
    // Each title is read back with one frame cell on each side: 23 cells starting at column-1.
    EXPECT_EQ(fresh.screen.row_text(k.row, k.column - 1, 23), "═" + shown + "═");
    EXPECT_EQ(fresh.screen.attribute(k.row, k.column), FRAME_ATTR);
    // The first and the last title characters, 20 apart, are drawn in the frame attribute.
    EXPECT_EQ(fresh.screen.attribute(k.row, k.column + 20), FRAME_ATTR);
  }
}

TEST_F(WindowTest, ATitleGivenToAClosedWindowWaitsForTheNextOpening) {
  Window w;
  window_define(w, OPEN_AT_ONCE, 3, 10, 6, 30, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_open(w);
  window_close(w);
  const std::vector<uint16_t> closed = screen_cells(pc.machine);
  // On a closed window the title is only stored; nothing is drawn.
  EXPECT_EQ(window_title(w, TITLE_TOP_LEFT, " Later "), 0);
  EXPECT_EQ(screen_cells(pc.machine), closed);
  window_open(w);
  EXPECT_EQ(rows(3, 3, 10, 21), "╔═ Later ═══════════╗\n");
}

TEST_F(WindowTest, ANewTitleOnTheActiveWindowErasesTheOldOne) {
  Window w;
  window_define(w, OPEN_AT_ONCE, 3, 10, 6, 30, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_title(w, TITLE_TOP_LEFT, " A longer title ");
  window_open(w);
  EXPECT_EQ(rows(3, 3, 10, 21), "╔═ A longer title ══╗\n");
  // The top frame line is redrawn, so no letter of the longer title remains.
  EXPECT_EQ(window_title(w, TITLE_TOP_RIGHT, " Short "), 0);
  EXPECT_EQ(rows(3, 3, 10, 21), "╔═══════════ Short ═╗\n");
}

TEST_F(WindowTest, TitleFailures) {
  Window never_defined{};
  // A zeroed window that was never defined can't be titled: -1.
  EXPECT_EQ(window_title(never_defined, TITLE_TOP_LEFT, "x"), -1);

  Window w;
  window_define(w, OPEN_AT_ONCE, 3, 10, 6, 30, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_title(w, TITLE_TOP_LEFT, " Old ");
  pc.machine.arena.fail_request(1);
  // The title's memory request fails with -2, and the old title is dropped too, leaving TITLE_NONE
  // and a plain top line.
  EXPECT_EQ(window_title(w, TITLE_TOP_LEFT, " New "), -2);
  EXPECT_EQ(w.title_position, TITLE_NONE);
  window_open(w);
  EXPECT_EQ(rows(3, 3, 10, 21), "╔═══════════════════╗\n");
  // With an active window that has no title, draw_title returns -1; with no active window it
  // returns -2.
  EXPECT_EQ(draw_title(), -1);
}

TEST_F(WindowTest, RunningOutOfMemoryInDefineLeavesNothingAllocated) {
  const uint16_t free_at_start = pc.machine.arena.largest_free();
  for (unsigned failing : {1u, 2u}) {  // the saved background, then the content buffer
    SCOPED_TRACE(failing);
    Window w;
    w.magic = WINDOW_MAGIC;  // whatever a local variable happened to hold
    // The number of the failing request picks which allocation fails.
    pc.machine.arena.fail_request(failing);
    EXPECT_EQ(window_define(w, OPEN_AT_ONCE, 3, 10, 6, 30, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR),
              -2);
    // Whatever define had allocated is given back, and the window is not counted.
    EXPECT_EQ(pc.machine.arena.largest_free(), free_at_start);
    EXPECT_EQ(window_count, 0);
    const std::vector<uint16_t> before = screen_cells(pc.machine);
    // The half-defined window can't be opened despite its magic: nullptr, and nothing is drawn.
    EXPECT_EQ(window_open(w), nullptr);
    EXPECT_EQ(screen_cells(pc.machine), before);
  }
  // With a small PC the window itself does not fit.
  pc::MachineOptions tiny;
  tiny.free_paragraphs = 200;  // 3200 bytes; a full screen needs 4000 for its background
  FreshPc small(tiny);
  const uint16_t small_free = small.machine.arena.largest_free();
  Window full;
  // A full-screen window needs more than 3200 bytes, so define fails and the arena is left
  // unchanged.
  EXPECT_EQ(window_define(full, OPEN_AT_ONCE, 0, 0, 24, 79, TEXT_ATTR, BLANK_FRAME, FRAME_ATTR),
            -2);
  EXPECT_EQ(small.machine.arena.largest_free(), small_free);
}

TEST_F(WindowTest, ReleaseGivesBackEveryBuffer) {
  const uint16_t free_at_start = pc.machine.arena.largest_free();
  Window w;
  window_define(w, OPEN_EXPLODING, 0, 0, 24, 79, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_title(w, TITLE_TOP_CENTER, " First ");
  // Replacing the title must not keep the first title's memory.
  window_title(w, TITLE_TOP_CENTER, " Second ");
  window_open(w);
  window_close(w);
  // Closing alone keeps the buffers allocated.
  EXPECT_LT(pc.machine.arena.largest_free(), free_at_start);
  window_release(w);
  EXPECT_EQ(pc.machine.arena.largest_free(), free_at_start);
  // Release clears the magic, which is how the second release is recognised and does nothing.
  EXPECT_EQ(w.magic, 0);
  EXPECT_EQ(window_count, 0);
  window_release(w);  // a second release does nothing
  EXPECT_EQ(window_count, 0);
}

TEST_F(WindowTest, CloseWindowGivesBackTheScreenAndEveryBuffer) {
  const uint16_t free_at_start = pc.machine.arena.largest_free();
  const std::vector<uint16_t> before = screen_cells(pc.machine);
  Window w;
  window_define(w, OPEN_AT_ONCE, 4, 10, 14, 60, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_title(w, TITLE_TOP_CENTER, " Title ");
  window_open(w);
  ASSERT_NE(screen_cells(pc.machine), before);
  // close_window both closes and releases, so the screen, the arena and window_count all return to
  // where they started.
  close_window(w);
  EXPECT_EQ(screen_cells(pc.machine), before);
  EXPECT_EQ(pc.machine.arena.largest_free(), free_at_start);
  EXPECT_EQ(active_window, nullptr);
  EXPECT_EQ(window_count, 0);
}

TEST(WindowDefine, RunsScreenInitOnlyWhenNoWindowIsDefined) {
  FreshPc pc;
  // Mode 1 (40 columns) is one screen_init switches away from.
  auto defines_reinitialise = [&](Window& w) {
    // Set before each define, so a reinitialisation shows up as mode 2.
    pc.machine.video.force_mode(1);
    window_define(w, OPEN_AT_ONCE, 3, 10, 6, 30, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
    return bios_video_get_mode().mode == 2;
  };
  Window a, b, c, d;
  // a is defined when no window exists. b finds a defined, and c finds b still defined after a's
  // release. d comes after all three are released and window_count is back at 0.
  EXPECT_TRUE(defines_reinitialise(a));
  EXPECT_FALSE(defines_reinitialise(b));
  window_release(a);
  EXPECT_FALSE(defines_reinitialise(c));
  window_release(b);
  window_release(c);
  EXPECT_EQ(window_count, 0);
  EXPECT_TRUE(defines_reinitialise(d));
  EXPECT_EQ(window_count, 1);
}

TEST_F(WindowTest, GotoClampsToOneBeyondTheInterior) {
  Window w, other;
  // Full screen with a blank frame: the interior is 23 rows by 78 columns.
  window_define(w, OPEN_AT_ONCE, 0, 0, 24, 79, TEXT_ATTR, BLANK_FRAME, FRAME_ATTR);
  window_define(other, OPEN_AT_ONCE, 5, 5, 10, 20, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_open(w);
  struct Case {
    int row, column, cursor_row, cursor_col;
  } cases[] = {
      {99, 99, 23, 78}, {23, 78, 23, 78}, {22, 77, 22, 77}, {-5, -1, 0, 0}, {3, 200, 3, 78}};
  // Positions clamp to one past the last interior row and column, 23 and 78, and negatives clamp
  // to 0. The hardware cursor lands one row and one column further in, past the frame.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.row << "," << k.column);
    window_goto(&w, k.row, k.column);
    EXPECT_EQ(w.cursor_row, k.cursor_row);
    EXPECT_EQ(w.cursor_col, k.cursor_col);
    EXPECT_EQ(cursor_row(), k.cursor_row + 1);
    EXPECT_EQ(cursor_column(), k.cursor_col + 1);
    EXPECT_EQ(window_get_cursor(w), k.cursor_row * 256 + k.cursor_col);
  }
  // A window that is not active keeps its cursor without moving the hardware one.
  window_goto(&other, 99, -3);
  // other's interior is 4 rows by 14, so row 99 clamps to 4 and column -3 to 0, while the hardware
  // cursor stays at 4,79 from the last case.
  EXPECT_EQ(other.cursor_row, 4);
  EXPECT_EQ(other.cursor_col, 0);
  EXPECT_EQ(cursor_row(), 4);
  EXPECT_EQ(cursor_column(), 79);
  // A null window is ignored.
  window_goto(nullptr, 1, 1);
  EXPECT_EQ(cursor_row(), 4);
}

TEST_F(WindowTest, ClearBlanksTheScreenOnlyAndRefreshShowsTheContentAgain) {
  Window w;
  window_define(w, OPEN_AT_ONCE, 3, 10, 6, 20, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  // Goes into the buffer in attribute 0x1F before opening.
  window_printf_attr(w, 0x1F, "Kept\nline 2");
  window_open(w);
  const std::string with_text =
      "╔═════════╗\n"
      "║Kept     ║\n"
      "║line 2   ║\n"
      "╚═════════╝\n";
  EXPECT_EQ(rows(3, 6, 10, 11), with_text);
  // The interior is blanked on the screen in TEXT_ATTR and the cursor goes home, but the buffer
  // keeps its text.
  EXPECT_EQ(window_clear(), 0);
  EXPECT_EQ(rows(3, 6, 10, 11),
            "╔═════════╗\n"
            "║         ║\n"
            "║         ║\n"
            "╚═════════╝\n");
  EXPECT_EQ(pc.screen.attribute(4, 11), TEXT_ATTR);
  EXPECT_EQ(window_get_cursor(w), 0);
  EXPECT_EQ(cursor_row(), 4);
  EXPECT_EQ(cursor_column(), 11);
  // refresh draws the buffer again with its own attribute, 0x1F.
  EXPECT_EQ(window_refresh(), 0);
  EXPECT_EQ(rows(3, 6, 10, 11), with_text);
  EXPECT_EQ(pc.screen.attribute(4, 11), 0x1F);
}

TEST_F(WindowTest, ActiveWindowFollowsOpenActivateCloseAndRelease) {
  Window a, b, c;
  window_define(a, OPEN_AT_ONCE, 2, 2, 8, 30, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_define(b, OPEN_AT_ONCE, 10, 40, 16, 70, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_define(c, OPEN_AT_ONCE, 18, 2, 22, 30, TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_open(a);
  window_goto(&a, 2, 5);
  window_open(b);
  EXPECT_EQ(active_window, &b);
  EXPECT_EQ(cursor_row(), 11);  // b's cursor
  EXPECT_EQ(cursor_column(), 41);

  const std::vector<uint16_t> both = screen_cells(pc.machine);
  // Opening an already open window changes nothing and returns the active window, b.
  EXPECT_EQ(window_open(a), &b);  // already open: nothing happens
  EXPECT_EQ(screen_cells(pc.machine), both);

  EXPECT_EQ(window_activate(&a), &a);
  // Activating a moves the hardware cursor onto a's saved cursor: 2+1+2 = 5 and 2+1+5 = 8.
  EXPECT_EQ(cursor_row(), 5);
  EXPECT_EQ(cursor_column(), 8);
  // A null or unopened window leaves a active, and the call returns the active window.
  EXPECT_EQ(window_activate(nullptr), &a);
  EXPECT_EQ(window_activate(&c), &a);  // c is not open

  window_close(a);  // the hardware cursor stays; no other window becomes active
  EXPECT_EQ(active_window, nullptr);
  EXPECT_EQ(cursor_row(), 5);
  EXPECT_EQ(cursor_column(), 8);
  // With no active window these return -1, while draw_title returns -2.
  EXPECT_EQ(window_refresh(), -1);
  EXPECT_EQ(window_clear(), -1);
  EXPECT_EQ(draw_title(), -2);

  window_activate(&b);
  window_release(b);  // releasing does not take the window off the screen
  EXPECT_EQ(active_window, nullptr);
  EXPECT_EQ(pc.screen.row_text(10, 40, 1), "╔");
  // A released window can't be activated: nullptr.
  EXPECT_EQ(window_activate(&b), nullptr);
}

TEST(WindowOpening, EveryStyleDrawsTheSameWindowWhateverItsSize) {
  pc::MachineOptions mono;  // no retrace waits: many windows, quickly
  mono.monochrome = true;
  auto opened = [&](uint8_t style, int height, int width) {
    FreshPc pc(mono);
    paint_screen(pc.machine);
    Window w;
    window_define(w, style, 0, 0, int8_t(height - 1), int8_t(width - 1), TEXT_ATTR, DOUBLE_FRAME,
                  FRAME_ATTR);
    // Letters fill the whole interior, so every cell takes part in the comparison.
    for (int i = 0; i < (height - 2) * (width - 2); ++i)
      w.contents[i] = Cell(TEXT_ATTR << 8 | ('A' + i % 26));
    window_open(w);
    return screen_cells(pc.machine);
  };
  // Sizes run from the 3 by 3 minimum up to the full screen.
  for (int height : {3, 4, 5, 6, 7, 8, 11, 24, 25})
    for (int width : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 41, 80}) {
      SCOPED_TRACE(testing::Message() << height << " x " << width);
      const std::vector<uint16_t> at_once = opened(OPEN_AT_ONCE, height, width);
      // Exploding and unrolling must end cell for cell the same as opening at once.
      EXPECT_EQ(opened(OPEN_EXPLODING, height, width), at_once);
      EXPECT_EQ(opened(OPEN_UNROLLING, height, width), at_once);
    }
}
