/*
 * Tests edit_line, the one-line field editor, by running it in a window on a fresh simulated PC
 * and typing keys at its key waits. Each case checks the key returned, the caller's buffer
 * afterwards, the field on screen at the end and at chosen waits, and the number of beeps. The
 * tests also check that the active window, the window cursor, cursor visibility and cursor shape
 * are as they were before the call. The last test checks that keys already in the buffer cost
 * about one timer tick each.
 */
#include "menus/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "help/help_test_support.h"
#include "screen/direct_video.h"
#include "screen/window.h"

namespace {

// The field starts at inner row 0, column 5 of a window from (5, 10): on
// screen row 6 from column 16.
constexpr int FIELD_ROW = 6, FIELD_COLUMN = 16, FIELD_CELLS = 12;

// `text` (UTF-8) padded with blanks to FIELD_CELLS characters.
std::string field(const std::string& text) {
  size_t characters = 0;
  // Counts characters by skipping UTF-8 continuation bytes (top bits 10), so a three-byte
  // character takes one cell: "ABC▬▬" counts 5 and gets 7 blanks.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return text + std::string(FIELD_CELLS - characters, ' ');
}

}  // namespace

TEST(EditLine, KeyTable) {
  const char* const DIGITS = "0123456789";
  struct Case {
    const char* name;
    const char* text;
    const char* allowed;
    uint16_t max;
    // As the cases use it, 1 starts with the cursor on the first character and 2 after the last.
    int16_t start_mode;
    // The three keys that end the edit; cases that need fewer repeat ENTER.
    uint16_t exit_keys[3];
    std::vector<uint16_t> keys;
    uint16_t result;
    const char* edited;                // the caller's text afterwards
    std::string shown;                 // the field afterwards
    std::vector<std::string> at_wait;  // the field at each key wait, when given
    // Refused keys beep, while characters dropped by a full field make no tone.
    size_t beeps;
  };
  const uint16_t ENTER = key::ENTER;
  // For example, in the Ctrl+End case with mode 1, Right puts the cursor on B and Ctrl+End keeps
  // the text through that character, so "ABCDE" becomes "AB".
  const Case cases[] = {
      {"Ctrl+Home then Enter empties the text",
       "VNTL.CNF",
       "",
       10,
       2,
       {ENTER, ENTER, ENTER},
       {key::CTRL_HOME, ENTER},
       ENTER,
       "",
       field(""),
       {field("VNTL.CNF▬▬"), field("▬▬▬▬▬▬▬▬▬▬")},
       0},
      {"Escape after changes keeps and shows the old text",
       "ABC",
       "",
       6,
       1,
       {ENTER, ENTER, ENTER},
       {'X', 'Y', key::ESCAPE},
       key::ESCAPE,
       "ABC",
       field("ABC"),
       {field("ABC▬▬▬"), field("XBC▬▬▬"), field("XYC▬▬▬")},
       0},
      {"insert mode with a full field drops characters silently",
       "ABCD",
       "",
       4,
       1,
       {ENTER, ENTER, ENTER},
       {key::INS, 'x', ENTER},
       ENTER,
       "ABCD",
       field("ABCD"),
       {},
       0},
      {"insert mode moves the rest right",
       "AB",
       "",
       4,
       1,
       {ENTER, ENTER, ENTER},
       {key::INS, 'x', 'y', ENTER},
       ENTER,
       "xyAB",
       field("xyAB"),
       {},
       0},
      {"overwrite mode replaces inside the text",
       "ABCD",
       "",
       4,
       1,
       {ENTER, ENTER, ENTER},
       {key::RIGHT, 'x', 'y', ENTER},
       ENTER,
       "AxyD",
       field("AxyD"),
       {},
       0},
      {"start mode 2 appends; a full field drops silently",
       "VNTL.CNF",
       "",
       9,
       2,
       {ENTER, ENTER, ENTER},
       {'X', 'Y', ENTER},
       ENTER,
       "VNTL.CNFX",
       field("VNTL.CNFX"),
       {},
       0},
      {"82h, Tab, 7Fh and EFh beep; C4h and B0h are accepted",
       "",
       "",
       5,
       1,
       {ENTER, ENTER, ENTER},
       {0x82, key::TAB, 0xC4, 0x7F, 0xEF, 0xB0, ENTER},
       ENTER,
       "\xC4\xB0",
       field("─░"),
       {},
       4},
      {"a two-character text with max 1 gives a two-character field",
       "12",
       "",
       1,
       1,
       {ENTER, ENTER, ENTER},
       {key::CTRL_HOME, key::ESCAPE},
       key::ESCAPE,
       "12",
       field("12"),
       {field("12"), field("▬▬")},
       0},
      {"Ctrl+End after the last character admits no terminator",
       "ABC",
       "",
       5,
       2,
       {ENTER, ENTER, ENTER},
       {key::CTRL_END, key::RIGHT, 'D', ENTER},
       ENTER,
       "ABCD",
       field("ABCD"),
       {field("ABC▬▬"), field("ABC▬▬"), field("ABC▬▬"), field("ABCD▬")},
       0},
      {"Ctrl+End after the last character does not grow a full field",
       "ABC",
       "",
       3,
       2,
       {ENTER, ENTER, ENTER},
       {key::CTRL_END, 'D', ENTER},
       ENTER,
       "ABC",
       field("ABC"),
       {},
       0},
      {"Ctrl+End keeps the text up to the cursor's character",
       "ABCDE",
       "",
       5,
       1,
       {ENTER, ENTER, ENTER},
       {key::RIGHT, key::CTRL_END, ENTER},
       ENTER,
       "AB",
       field("AB"),
       {},
       0},
      {"Backspace at the start and Del at the end change nothing",
       "AB",
       "",
       4,
       1,
       {ENTER, ENTER, ENTER},
       {key::BACKSPACE, key::END, key::DEL, ENTER},
       ENTER,
       "AB",
       field("AB"),
       {},
       0},
      {"Backspace and Del remove a character",
       "ABCD",
       "",
       4,
       2,
       {ENTER, ENTER, ENTER},
       {key::BACKSPACE, key::HOME, key::DEL, ENTER},
       ENTER,
       "BC",
       field("BC"),
       {},
       0},
      {"Left, Right, Home and End move the cursor",
       "ABC",
       "",
       5,
       2,
       {ENTER, ENTER, ENTER},
       {key::LEFT, key::LEFT, 'x', key::HOME, 'y', key::END, key::RIGHT, 'z', ENTER},
       ENTER,
       "yxCz",
       field("yxCz"),
       {},
       0},
      {"digits only: a letter beeps, a second digit is dropped, Down ends",
       "7",
       DIGITS,
       1,
       1,
       {key::UP, key::DOWN, key::CTRL_D},
       {'q', '3', '4', key::DOWN},
       key::DOWN,
       "3",
       field("3"),
       {},
       1},
      {"an exit key that is a character ends without being typed",
       "12",
       DIGITS,
       2,
       1,
       {key::UP, key::DOWN, '9'},
       {'5', '9'},
       '9',
       "52",
       field("52"),
       {},
       0},
      {"an exit key that also edits has its effect first",
       "ABC",
       "",
       5,
       2,
       {key::BACKSPACE, ENTER, ENTER},
       {key::BACKSPACE},
       key::BACKSPACE,
       "AB",
       field("AB"),
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new PC and default configuration for each case, so the screen, tones and keys of one case
    // cannot reach the next.
    FreshPc pc;
    set_default_config();
    Window window;
    window_define(window, OPEN_AT_ONCE, 5, 10, 7, 40, 0x1E, DOUBLE_FRAME, 0x13);
    window_open(window);
    window_goto(&window, 0, 5);
    // Hidden before the call, so the check after it shows edit_line restores visibility as it
    // found it.
    cursor_visible = 0;
    // Sized for EDIT_FIELD_MAX characters plus the terminator, whatever max a case passes.
    char text[EDIT_FIELD_MAX + 1];
    std::strcpy(text, c.text);
    // KeyScript answers each key wait with the case's next key and keeps the screen row at that
    // wait for at_wait.
    KeyScript script(pc, c.keys);

    EXPECT_EQ(edit_line(text, c.allowed, c.max, c.start_mode, c.exit_keys[0], c.exit_keys[1],
                        c.exit_keys[2]),
              c.result);
    // Every scripted key must have been read, so an edit that ends too early is caught.
    EXPECT_TRUE(script.all_typed());
    EXPECT_STREQ(text, c.edited);
    EXPECT_EQ(pc.screen.row_text(FIELD_ROW, FIELD_COLUMN, FIELD_CELLS), c.shown);
    // at_wait[i] is the field as drawn when the editor waited for key i; an empty at_wait checks
    // nothing.
    for (size_t i = 0; i < c.at_wait.size(); ++i)
      EXPECT_EQ(cells_at(script.row(i, FIELD_ROW), FIELD_COLUMN, FIELD_CELLS), c.at_wait[i]) << i;
    EXPECT_EQ(pc.screen.tones().size(), c.beeps);
    // The window and the cursor are as they were.
    EXPECT_EQ(window_activate(nullptr), &window);
    // The window's cursor is back at column 5, where it was set before the call.
    EXPECT_EQ(window_get_cursor(window), 5);
    EXPECT_EQ(cursor_visible, 0);
    window_close(window);
    window_release(window);
  }
}

TEST(EditLine, InsShowsTheBlockCursorAndTheFieldCursorFollowsThePosition) {
  FreshPc pc;
  set_default_config();
  Window window;
  window_define(window, OPEN_AT_ONCE, 5, 10, 7, 40, 0x1E, DOUBLE_FRAME, 0x13);
  window_open(window);
  window_goto(&window, 0, 5);
  cursor_underline();
  char text[EDIT_FIELD_MAX + 1] = "ABC";
  std::vector<int> start_lines, columns;
  // Each key wait records the cursor's start line and column, then types INS, then LEFT, then
  // ENTER.
  pc.screen.on_key_wait([&] {
    start_lines.push_back(cursor_start_line);
    columns.push_back(cursor_column());
    pc.screen.type(start_lines.size() == 1   ? key::INS
                   : start_lines.size() == 2 ? key::LEFT
                                             : key::ENTER);
  });
  edit_line(text, "", 5, 2, key::ENTER, key::ENTER, key::ENTER);
  // With "ABC" in mode 2 the cursor waits after C, at column 16 + 3. INS changes only the start
  // line, from 6 to 0, and LEFT moves to 16 + 2.
  EXPECT_EQ(start_lines, (std::vector<int>{6, 0, 0}));
  EXPECT_EQ(columns, (std::vector<int>{FIELD_COLUMN + 3, FIELD_COLUMN + 3, FIELD_COLUMN + 2}));
  EXPECT_EQ(cursor_start_line, 6);  // the underline again
}

// Keys that wait in the buffer (typed quickly, or pasted) cost the editor's
// pause of one timer tick each on the virtual clock, and not a second one:
// the text keeps pace with the keys.
TEST(EditLine, KeysTypedAtOnceCostOneTickEach) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;  // all typed before the editor starts
    const char* edited;
  } cases[] = {
      {"36 characters", {letters.begin(), letters.end()}, "abcdefghijklmnopqrstuvwxyz0123456789"},
      {"editing keys",
       {'a', 'b', 'c', key::LEFT, key::LEFT, key::DEL, key::HOME, key::INS, 'x', key::END,
        key::BACKSPACE, key::CTRL_HOME, 'y'},
       "y"},
  };
  // The editing-keys case: after abc, two Lefts reach b and Del leaves "ac"; Home, Ins and 'x'
  // give "xac"; End and Backspace give "xa"; Ctrl+Home empties it and 'y' gives "y".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshPc pc;
    set_default_config();
    Window window;
    window_define(window, OPEN_AT_ONCE, 5, 10, 7, 70, 0x1E, DOUBLE_FRAME, 0x13);
    window_open(window);
    window_goto(&window, 0, 5);
    char text[EDIT_FIELD_MAX + 1] = "";
    // Every key, the final ENTER included, is typed before edit_line starts, so each one is
    // already waiting when read.
    for (const uint16_t k : c.keys) pc.screen.type(k);
    pc.screen.type(key::ENTER);
    const size_t keys = c.keys.size() + 1;
    const uint32_t start = pc.machine.clock.ticks();
    EXPECT_EQ(edit_line(text, "", 50, 1, key::ENTER, key::ENTER, key::ENTER), key::ENTER);
    const uint32_t ticks = pc.machine.clock.ticks() - start;
    EXPECT_STREQ(text, c.edited);
    EXPECT_GE(ticks, keys) << "a key went by without the pause";
    // The ENTER counts as a key: the 36 letters make 37 keys, which must take 37 to 48 ticks,
    // because 48 * 10 = 480 is within 37 * 13 = 481.
    EXPECT_LE(ticks * 10, keys * 13) << "a key took more than the pause";
  }
}
