/*
 * Checks that saving and restoring window state and cursor state bring back what a dialog
 * interrupted. window_state_save records the active window with its cursor, or the hardware cursor
 * when no window is active. window_state_restore reactivates the saved window only while it is
 * still open; a window closed in the meantime gets only its cursor back. cursor_state_save and
 * cursor_state_restore carry the cursor's kind and visibility, and restore redraws the shape for
 * the current adapter. Saves nest and are restored in reverse order.
 */
#include "screen/screen_state.h"

#include <gtest/gtest.h>

#include "pc/pc.h"
#include "screen/direct_video.h"
#include "screen/window.h"
#include "support/fresh_pc.h"
#include "window_fixture.h"

namespace {

// A bit added to the hardware cursor-start value while the cursor is hidden.
constexpr uint8_t CURSOR_HIDDEN = 0x20;

struct Position {
  int row, column;
  bool operator==(const Position&) const = default;
};

// The hardware cursor as a comparable pair for EXPECT_EQ.
Position hardware_cursor() { return {cursor_row(), cursor_column()}; }

// Defines w with OPEN_AT_ONCE and opens it, which makes it the active window.
void define_and_open(Window& w, int top, int left, int bottom, int right) {
  window_define(w, OPEN_AT_ONCE, int8_t(top), int8_t(left), int8_t(bottom), int8_t(right),
                TEXT_ATTR, DOUBLE_FRAME, FRAME_ATTR);
  window_open(w);
}

// Undoes define_and_open: close takes the window off the screen, and release frees its buffers.
void close_and_release(Window& w) {
  window_close(w);
  window_release(w);
}

}  // namespace

TEST(WindowState, WithoutAnActiveWindowTheHardwareCursorComesBack) {
  FreshPc pc;
  cursor_set_position(7, 33, 0);
  // Saved while no window is active, so the restore itself must put the hardware cursor back on
  // 7,33.
  WindowState saved;
  window_state_save(saved);
  EXPECT_EQ(saved.window, nullptr);
  Window w;
  define_and_open(w, 2, 2, 10, 40);
  window_goto(&w, 3, 3);
  close_and_release(w);
  window_state_restore(saved);
  EXPECT_EQ(hardware_cursor(), (Position{7, 33}));
  EXPECT_EQ(active_window, nullptr);
}

TEST(WindowState, NestedDialogsEachGetBackTheWindowTheyInterrupted) {
  FreshPc pc;
  cursor_set_position(20, 5, 0);
  WindowState outer, inner, innermost;
  window_state_save(outer);

  Window a, b, c;
  define_and_open(a, 2, 2, 10, 40);
  window_goto(&a, 1, 2);
  window_state_save(inner);
  EXPECT_EQ(inner.window, &a);
  // The cursor word packs row 1 into the high byte and column 2 into the low one.
  EXPECT_EQ(inner.cursor, 0x0102);
  EXPECT_EQ(inner.row, 1);
  EXPECT_EQ(inner.column, 2);

  define_and_open(b, 5, 20, 15, 60);
  window_goto(&b, 3, 4);
  window_state_save(innermost);
  define_and_open(c, 8, 30, 20, 70);
  window_goto(&c, 5, 5);
  close_and_release(c);
  window_goto(&b, 0, 0);  // the dialog moved its own cursor meanwhile
  window_state_restore(innermost);
  EXPECT_EQ(active_window, &b);
  EXPECT_EQ(window_get_cursor(b), 0x0304);
  // b's corner is at 5,20, so its saved cursor 3,4 is at screen position 5+1+3 = 9 and 20+1+4 =
  // 25, one step in past the frame.
  EXPECT_EQ(hardware_cursor(), (Position{9, 25}));

  close_and_release(b);
  window_state_restore(inner);
  EXPECT_EQ(active_window, &a);
  EXPECT_EQ(window_get_cursor(a), 0x0102);
  // In the same way, a at 2,2 with cursor 1,2 puts the hardware cursor on 4,5.
  EXPECT_EQ(hardware_cursor(), (Position{4, 5}));

  close_and_release(a);
  window_state_restore(outer);
  EXPECT_EQ(active_window, nullptr);
  EXPECT_EQ(hardware_cursor(), (Position{20, 5}));
}

TEST(WindowState, AWindowClosedMeanwhileGetsItsCursorBackButStaysInactive) {
  FreshPc pc;
  Window a;
  define_and_open(a, 2, 2, 10, 40);
  window_goto(&a, 4, 6);
  WindowState saved;
  window_state_save(saved);
  window_goto(&a, 0, 0);
  window_close(a);
  cursor_set_position(24, 0, 0);
  // a is no longer open, so the restore resets its cursor to 4,6 but neither reactivates it nor
  // moves the hardware cursor.
  window_state_restore(saved);
  EXPECT_EQ(active_window, nullptr);
  EXPECT_EQ(window_get_cursor(a), 0x0406);
  EXPECT_EQ(hardware_cursor(), (Position{24, 0}));  // the saved screen position is not used
}

TEST(CursorState, OnlyTheKindOfCursorAndItsVisibilityComeBack) {
  // Each case restores one saved state on a fresh PC with the given adapter. It then checks the
  // cursor lines, the visibility and the hardware registers that result.
  struct Case {
    bool monochrome;
    CursorState saved;
    int start, end, visible;
  } cases[] = {
      {false, {1, 0, 7}, 0, 7, 1},   {false, {1, 6, 7}, 6, 7, 1},   {false, {0, 0, 7}, 0, 7, 0},
      {false, {5, 12, 13}, 6, 7, 1}, {false, {-1, 0, 13}, 0, 7, 1}, {true, {1, 0, 7}, 0, 13, 1},
      {true, {0, 6, 7}, 12, 13, 0},  {false, {1, 1, 2}, 6, 7, 1},   {false, {1, 1, 3}, 0, 7, 1},
  };
  // Saved lines are not copied back. A non-zero visible becomes 1, and a saved 1-2 returns as the
  // underline while 1-3 returns as the block. The lines come from the current adapter: underline
  // 6-7 and block 0-7 in colour, 12-13 and 0-13 in monochrome.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << (k.monochrome ? "mono " : "colour ") << k.saved.visible
                                    << " " << k.saved.start_line << "-" << k.saved.end_line);
    pc::MachineOptions options;
    options.monochrome = k.monochrome;
    FreshPc pc(options);
    cursor_state_restore(k.saved);
    EXPECT_EQ(cursor_start_line, k.start);
    EXPECT_EQ(cursor_end_line, k.end);
    EXPECT_EQ(cursor_visible, k.visible);
    // The hardware start value carries the hidden bit on top of the start line, while the end
    // value holds the end line alone.
    EXPECT_EQ(pc.machine.video.cursor_start(), k.start | (k.visible ? 0 : CURSOR_HIDDEN));
    EXPECT_EQ(pc.machine.video.cursor_end(), k.end);
  }
}

TEST(CursorState, SavesNestAndABlockSavedInColourComesBackAsZeroToThirteenInMode7) {
  CursorState outer, inner;
  {
    FreshPc colour;
    // Saved in nesting order: outer with a visible underline, then inner with a hidden block, each
    // restored in reverse.
    cursor_underline();
    cursor_visible = 1;
    cursor_show(cursor_visible);
    cursor_state_save(outer);

    cursor_block();  // a dialog with a hidden block cursor
    cursor_visible = 0;
    cursor_show(cursor_visible);
    cursor_state_save(inner);
    EXPECT_EQ(inner.visible, 0);
    EXPECT_EQ(inner.start_line, 0);
    EXPECT_EQ(inner.end_line, 7);

    cursor_underline();  // a dialog within it shows the underline
    cursor_state_restore(inner);
    EXPECT_EQ(colour.machine.video.cursor_start(), 0 | CURSOR_HIDDEN);
    EXPECT_EQ(colour.machine.video.cursor_end(), 7);
    cursor_state_restore(outer);
    EXPECT_EQ(colour.machine.video.cursor_start(), 6);
    EXPECT_EQ(cursor_visible, 1);
  }
  pc::MachineOptions options;
  options.monochrome = true;
  FreshPc mono(options);
  // A block saved on the colour adapter as 0-7 comes back on monochrome as 0-13, both in the
  // hardware and in cursor_end_line.
  cursor_state_restore(CursorState{1, 0, 7});
  EXPECT_EQ(mono.machine.video.cursor_start(), 0);
  EXPECT_EQ(mono.machine.video.cursor_end(), 13);
  EXPECT_EQ(cursor_end_line, 13);
}
