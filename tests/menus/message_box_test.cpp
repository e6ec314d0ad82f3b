/*
 * Checks message_box, which draws a framed, centred box from a descriptor's title and lines, waits
 * for an answer of the kind asked for and puts the screen back. Box owns the title, the lines and
 * the count text, and lends their C strings to a DialogDescriptor. BoxFixture gives each case a
 * FreshPc with the default configuration. Each test scripts the keys and calls message_box. It
 * then inspects the screen at each wait, the value returned, the beeps and, for text boxes, the
 * edited buffer.
 */
#include "menus/message_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "help/context_help.h"
#include "help/help_test_support.h"
#include "menus/line_editor.h"
#include "screen/toolkit_state.h"

namespace {

// A descriptor over lines the test owns.
struct Box {
  // count is the number of lines written as decimal text, in the form the descriptor carries it.
  Box(std::string box_title, std::vector<std::string> box_lines)
      : title(std::move(box_title)),
        lines(std::move(box_lines)),
        count(std::to_string(lines.size())) {
    // One pointer is stored per line, in order, to form the descriptor's line array.
    for (const std::string& line : lines) pointers.push_back(line.c_str());
  }
  // The descriptor borrows this Box's strings, so it is usable only while the Box lives and stays
  // unchanged.
  DialogDescriptor descriptor() const {
    return {title.c_str(), "", count.c_str(), pointers.data()};
  }
  std::string title;
  std::vector<std::string> lines;
  std::string count;
  std::vector<const char*> pointers;
};

// A help context with no locations, passed to every call here.
const HelpContext NO_HELP = {0, {}};

// The last line is the prompt; in a text box the edit field follows it on the same row.
const std::vector<std::string> PATH_LINES = {
    "Vantrel allows you to place the help and manual files in any directory in",
    "your system.  This path is how Vantrel finds its context sensitive help and",
    "on-line manual when you change directories.",
    "",
    "Path? ",
};

std::vector<std::string> numbered_lines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

struct BoxFixture {
  BoxFixture() { set_default_config(); }
  FreshPc pc;
};

}  // namespace

TEST(MessageBox, SizesAndCentresTheBoxByItsLines) {
  struct Case {
    const char* name;
    char kind;
    Box box;
    int16_t field_length;
    uint16_t answer;
    int top, left, bottom, right;
  };
  // A yes/no box is 3 rows (frame, line, frame). An any-key box is 5 rows, adding a blank row and
  // "Press any key ...", so (25 − 5) / 2 puts its top at row 10. A yes/no line gets 1 cell before
  // it and " (Y/N)?   " after, so a line of 33 makes an interior of 44 and a frame from 16 to 61.
  // A text box's prompt row holds " Path? ", the 60-cell field and 10 spaces, an interior of 77
  // from column 0 to 78. A line of 77 would need more than 80 cells, so that frame takes columns 0
  // to 79.
  const Case cases[] = {
      {"yes/no, one line of 33", ANSWER_YES_NO,
       Box("Drive Validation Error", {"Diskette in drive A: is not ready"}), 0, 'Y', 11, 16, 13,
       61},
      {"any key, one line of 52", ANSWER_ANY_KEY, Box("Read Error", {pad("Read error", 52)}), 0,
       'k', 10, 11, 14, 66},
      {"text input, five lines and a field of 60", ANSWER_TEXT,
       Box("Install Help/Manual Path", PATH_LINES), 60, key::ENTER, 9, 0, 15, 78},
      {"23 lines: from row 0, cut at row 24", ANSWER_YES_NO, Box("Long", numbered_lines(23)), 0,
       'N', 0, 29, 24, 48},
      {"a line of 77: the whole width", ANSWER_ANY_KEY, Box("Wide", {std::string(77, 'w')}), 0, 'k',
       10, 0, 14, 79},
      {"any key, short lines: at least 35 wide", ANSWER_ANY_KEY, Box("Short", {"Hi"}), 0, 'k', 10,
       21, 14, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxFixture f;
    const std::vector<std::string> before = whole_screen(f.pc.screen);
    KeyScript script(f.pc, {c.answer});
    // A buffer for the edit field is passed for every kind, but only the text kind is given a
    // field length.
    char text[EDIT_FIELD_MAX + 1] = "";
    const DialogDescriptor descriptor = c.box.descriptor();
    message_box(c.kind, BOX_CENTERED, descriptor, NO_HELP, BOX_DIALOG_COLORS, text, c.field_length);
    ASSERT_EQ(script.waits(), 1u);
    EXPECT_EQ(cells_at(script.row(0, c.top), c.left, 1), "╔");
    EXPECT_EQ(cells_at(script.row(0, c.top), c.right, 1), "╗");
    EXPECT_EQ(cells_at(script.row(0, c.bottom), c.left, 1), "╚");
    EXPECT_EQ(cells_at(script.row(0, c.bottom), c.right, 1), "╝");
    // Nothing drawn beside the frame.
    if (c.left > 0) {
      EXPECT_EQ(cells_at(script.row(0, c.top), c.left - 1, 1), " ");
    }
    if (c.right < 79) {
      EXPECT_EQ(cells_at(script.row(0, c.top), c.right + 1, 1), " ");
    }
    if (c.top > 0) {
      EXPECT_EQ(script.row(0, c.top - 1), BLANK_ROW);
    }
    if (c.bottom < 24) {
      EXPECT_EQ(script.row(0, c.bottom + 1), BLANK_ROW);
    }
    // After the answer the whole screen must match what it was before the box.
    EXPECT_EQ(whole_screen(f.pc.screen), before);
  }
}

TEST(MessageBox, AnyKeyBoxShowsItsLinesAndReturnsTheKey) {
  BoxFixture f;
  const Box box("Read Error", {"Error reading the source diskette in drive A: (10h)."});
  KeyScript script(f.pc, {key::F3});
  EXPECT_EQ(message_box(ANSWER_ANY_KEY, BOX_CENTERED, box.descriptor(), NO_HELP, BOX_ERROR_COLORS,
                        nullptr, 0),
            key::F3);
  const int left = 11, right = 66;  // a line of 52: an interior of 54
  expect_rows(
      script, 0,
      screen_with(10, window_rows(10, left, 14, right, left + 20, "► Read Error ◄",
                                  {" " + box.lines[0], "", " Press any key to continue ... "})),
      10, 14);
  // Error colours: the secondary background.
  EXPECT_EQ(script.attribute(0, 11, left + 2), 0x4E);
  // The frame and the title share one attribute, which differs from the text's.
  EXPECT_EQ(script.attribute(0, 10, left), 0x43);
  EXPECT_EQ(script.attribute(0, 10, left + 25), 0x43);  // the title
}

TEST(MessageBox, YesNoBoxTakesYNAndEscapeAndBeepsOnOtherKeys) {
  struct Case {
    std::vector<uint16_t> keys;
    uint16_t result;
    size_t beeps;
  };
  // Lower-case answers come back upper-case and Escape is returned as itself; Enter, 'x' and Space
  // each beep once before 'n' answers.
  const Case cases[] = {
      {{'y'}, 'Y', 0},
      {{'N'}, 'N', 0},
      {{key::ESCAPE}, key::ESCAPE, 0},
      {{key::ENTER, 'x', key::SPACE, 'n'}, 'N', 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    BoxFixture f;
    const Box box("Sounds (beeps)", {"Should Vantrel beep to warn you of errors"});
    KeyScript script(f.pc, c.keys);
    EXPECT_EQ(message_box(ANSWER_YES_NO, BOX_CENTERED, box.descriptor(), NO_HELP, BOX_DIALOG_COLORS,
                          nullptr, 0),
              c.result);
    EXPECT_EQ(f.pc.screen.tones().size(), c.beeps);
    // The question and " (Y/N)?" share one line: 1 + 41 + 10 cells of interior, 54 cells with the
    // frame starting at column 12.
    EXPECT_EQ(cells_at(script.row(0, 12), 12, 54),
              "║ Should Vantrel beep to warn you of errors (Y/N)?   ║");
    EXPECT_EQ(script.attribute(0, 12, 14), 0x1E);  // dialog colours: the alternate background
  }
}

TEST(MessageBox, F1ShowsTheBoxsOwnHelpAndTheBoxKeepsWaiting) {
  BoxFixture f;
  // The caller's context holds locations 20 and 21, but the box is given NO_HELP, and F1 shows the
  // viewer at location 0, page 1 of 1.
  help_context_set({20, 21});
  const Box box("Forced Format Option", {"Force the format of diskettes"});
  KeyScript script(f.pc, {key::F1, 'x', 'y'});
  EXPECT_EQ(message_box(ANSWER_YES_NO, BOX_CENTERED, box.descriptor(), NO_HELP, BOX_DIALOG_COLORS,
                        nullptr, 0),
            'Y');
  ASSERT_EQ(script.waits(), 3u);
  EXPECT_EQ(script.row(1, VIEWER_STATUS_ROW), viewer_status(script.free_kb(1), 0, 1, 1));
  // By wait 2, 'x' has closed the viewer and the box line is back at column 20; 'y' then answers.
  EXPECT_EQ(cells_at(script.row(2, 12), 20, 10), "Force the ");
  // The caller's two locations survive both the box and its help.
  EXPECT_EQ(help_context.location_count, 2);
  EXPECT_EQ(help_context.help_location[1], 21);
}

TEST(MessageBox, TextBoxEditsAfterThePromptAndKeepsTheOldTextOnEscape) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    uint16_t result;
    std::string path;
  };
  // The keys are Ctrl-Home, 61 'p' and Enter, one more character than the field holds. The buffer
  // has room for 61, so the limit of 60 comes from the field length passed.
  std::vector<uint16_t> long_path(61, 'p');
  long_path.insert(long_path.begin(), key::CTRL_HOME);
  long_path.push_back(key::ENTER);
  // Escape returns ESCAPE and leaves the buffer as it was despite the edits. Enter returns 0 with
  // the edit stored. End moves past the old text, so typing appends to it.
  const Case cases[] = {
      {"Escape after editing", {key::CTRL_HOME, 'D', ':', key::ESCAPE}, key::ESCAPE, "C:\\OLD"},
      {"Enter stores the edit", {key::END, '\\', 'N', 'E', 'W', key::ENTER}, 0, "C:\\OLD\\NEW"},
      {"the field takes 60 characters", long_path, 0, std::string(60, 'p')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxFixture f;
    const std::vector<std::string> before = whole_screen(f.pc.screen);
    const Box box("Install Help/Manual Path", PATH_LINES);
    char path[61 + 1] = "C:\\OLD";
    KeyScript script(f.pc, c.keys);
    EXPECT_EQ(message_box(ANSWER_TEXT, BOX_CENTERED, box.descriptor(), NO_HELP, BOX_DIALOG_COLORS,
                          path, 60),
              c.result);
    EXPECT_EQ(std::string(path), c.path);
    // At wait 0 the field shows the old text, then the fill character over the rest of its 60
    // cells, followed by 10 spaces. These rows end one column short of 80.
    EXPECT_EQ(script.row(0, 14), "║ Path? C:\\OLD" + repeat("▬", 54) + pad("", 10) + "║ ");
    EXPECT_EQ(script.row(0, 9),
              "╔" + repeat("═", 24) + "► Install Help/Manual Path ◄" + repeat("═", 25) + "╗ ");
    EXPECT_EQ(whole_screen(f.pc.screen), before);
  }
}
