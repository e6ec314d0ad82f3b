/*
 * Tests MediaPrompt, the line where the user picks drive A or B and types an image file name to
 * insert, or leaves it empty to eject. The type helper turns terminal bytes into keys with
 * KeyDecoder and presses them in order until the prompt asks for an action. While refusals are
 * queued it answers each insert with one, then renders the prompt 80 columns wide. Rows are
 * compared as narrow strings and the cursor as a column count, so wide characters and the ellipsis
 * of a cut name count by display width.
 */
#include "frontend/media_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/key_decoder.h"
#include "support/expected_screen.h"
#include "wide_text.h"

using frontend::Key;
using frontend::KeyDecoder;
using frontend::MediaPrompt;

namespace {

struct Outcome {
  std::string done;  // what the prompt asked for when it closed; empty while open
  std::string row;   // what the rows show then, a newline between two
  // Column of the cursor on the rows, or -1 when hidden, as while a refusal is shown.
  int cursor = -1;
};

// Types `bytes` (as a terminal sends them) into a prompt; each insert is
// refused with the next of `refusals` until none are left.
Outcome type(const std::string& bytes, std::vector<std::string> refusals = {}) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (char c : bytes) decoder.feed(static_cast<uint8_t>(c), keys);
  // Flushes a trailing Esc as a key, so a typed Esc closes the prompt instead of staying pending.
  decoder.timeout(keys);

  MediaPrompt prompt;
  Outcome outcome;
  for (const Key& k : keys) {
    // Read before the key is pressed, so the outcome names the drive chosen by the earlier keys.
    const std::string drive = std::string(1, char('A' + prompt.drive())) + ":";
    switch (prompt.press(k)) {
      case MediaPrompt::Action::None: continue;
      case MediaPrompt::Action::Insert:
        if (!refusals.empty()) {
          // A refused insert keeps the prompt open, and the loop goes on to the next key.
          prompt.refuse(refusals.front());
          refusals.erase(refusals.begin());
          continue;
        }
        outcome.done = "insert " + prompt.file_name() + " into " + drive;
        break;
      case MediaPrompt::Action::Eject: outcome.done = "eject " + drive; break;
      case MediaPrompt::Action::Close: outcome.done = "close"; break;
    }
    // Any other action ends the typing, and keys left after it are never pressed.
    break;
  }
  const MediaPrompt::Rows rows = prompt.rows(80);
  for (const std::wstring& line : rows.lines)
    outcome.row += (outcome.row.empty() ? "" : "\n") + narrow(line);
  outcome.cursor = rows.cursor;
  return outcome;
}

const std::string ASK = " Change the diskette in drive A or B?  (Esc: neither) ";
const std::string FILE_A = " A: image file (empty: eject, Esc: cancel)> ";
const std::string FILE_B = " B: image file (empty: eject, Esc: cancel)> ";
const std::string ESC = "\x1b", BACKSPACE = "\x7f", CTRL_U = "\x15", F12 = "\x1b[24~";

}  // namespace

TEST(MediaPrompt, EditsTheFileNameAndAsksForTheAction) {
  // A UTF-8 locale lets mbstowcs and wcswidth below read the UTF-8 rows.
  const Utf8Locale locale;
  struct Case {
    const char* name;
    std::string typed;
    std::string done;  // empty: still open
    // Worked example for the long name: the FILE_A prefix is 44 columns, and the name shows 35
    // more, an ellipsis plus its last 34 characters, so the row fills 79 of the 80 columns.
    // Seventeen wide characters take 34 columns the same way.
    std::string row;
  } cases[] = {
      {"opens asking for the drive", "", "", ASK},
      {"other keys do not choose a drive", "x1\r", "", ASK},
      {"a chooses A:", "a", "", FILE_A},
      {"B chooses B:", "B", "", FILE_B},
      {"typing", "bsmall.img", "", FILE_B + "small.img"},
      {"Enter inserts", "bsmall.img\r", "insert small.img into B:", ""},
      {"Backspace", "asmall.imgx" + BACKSPACE + "\r", "insert small.img into A:", ""},
      {"Backspace on an empty line", "a" + BACKSPACE + "x", "", FILE_A + "x"},
      {"Ctrl+U clears the line", "bold.img" + CTRL_U + "new.img", "", FILE_B + "new.img"},
      {"control keys type nothing", "bx\ty", "", FILE_B + "xy"},
      {"keys without text type nothing", "bx\x1b[Ay", "", FILE_B + "xy"},
      {"Enter on an empty line ejects", "a\r", "eject A:", ""},
      {"emptied by Backspace, Enter ejects", "bab" + BACKSPACE + BACKSPACE + "\r", "eject B:", ""},
      {"Esc asking for the drive", ESC, "close", ""},
      {"Esc while typing", "bsmall.img" + ESC, "close", ""},
      {"F12 closes too", "b" + F12, "close", ""},
      {"characters outside code page 437", "bł日本.img", "", FILE_B + "ł日本.img"},
      {"inserted as typed", "bżółw/ł日本.img\r", "insert żółw/ł日本.img into B:", ""},
      {"Backspace takes a whole character", "a日本" + BACKSPACE + "\r", "insert 日 into A:", ""},
      {"a long name keeps its end", "a/" + std::string(40, 'x') + "/disk.img", "",
       FILE_A + "…" + std::string(25, 'x') + "/disk.img"},
      {"wide characters take two columns each", "a" + repeat("日", 40), "",
       FILE_A + "…" + repeat("日", 17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = type(c.typed);
    EXPECT_EQ(outcome.done, c.done);
    if (c.done.empty()) {
      EXPECT_EQ(outcome.row, c.row);
      // The cursor after the row's last character, counted in columns.
      std::wstring row(c.row.size(), L'\0');
      // mbstowcs returns the number of wide characters written, which shrinks row from the byte
      // length to the character count.
      row.resize(std::mbstowcs(row.data(), c.row.c_str(), row.size()));
      EXPECT_EQ(outcome.cursor, wcswidth(row.c_str(), row.size()));
    }
  }
}

TEST(MediaPrompt, ShowsARefusalUntilTheNextKey) {
  const Utf8Locale locale;
  const std::vector<std::string> refused = {"odd.img is 1000 bytes long"};
  const std::string shown = " odd.img is 1000 bytes long  (a key goes on)";
  struct Case {
    const char* name;
    std::string typed;
    std::string done;
    std::string row;
    // 51 is the 44-column FILE_B prefix plus the 7 columns of odd.img. Once the prompt has closed,
    // the cursor is not checked.
    int cursor;
  } cases[] = {
      {"the refusal, cursor hidden", "bodd.img\r", "", shown, -1},
      {"the next key clears it and types nothing", "bodd.img\rx", "", FILE_B + "odd.img", 51},
      {"Enter clears it without inserting", "bodd.img\r\r", "", FILE_B + "odd.img", 51},
      {"then the name can be mended", "bodd.img\rx" + CTRL_U + "small.img\r",
       "insert small.img into B:", "", 0},
      {"Esc closes at once", "bodd.img\r" + ESC, "close", "", 0},
      {"F12 back at the prompt closes it too", "bodd.img\rx" + F12, "close", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = type(c.typed, refused);
    EXPECT_EQ(outcome.done, c.done);
    if (c.done.empty()) {
      EXPECT_EQ(outcome.row, c.row);
      EXPECT_EQ(outcome.cursor, c.cursor);
    }
  }
}

TEST(MediaPrompt, ShowsALongRefusalWholeOnTheRowsItNeeds) {
  const Utf8Locale locale;
  const std::string reason =
      "/home/me/disks/odd.img is 1000 bytes long, not the size of a raw image of a 160K, "
      "180K, 320K, 360K, 720K, 1.2M or 1.44M diskette";
  struct Case {
    const char* name;
    std::string refusal;
    // Each row starts with a space and holds at most 78 more columns, as the 100-letter word
    // shows. The 70 letters plus " end" fill 75 columns, too many to add the 17-column "  (a key
    // goes on)", so the hint gets a row of its own.
    std::string rows;
  } cases[] = {
      {"broken at spaces, the hint at the end", reason,
       " /home/me/disks/odd.img is 1000 bytes long, not the size of a raw image of a\n"
       " 160K, 180K, 320K, 360K, 720K, 1.2M or 1.44M diskette  (a key goes on)"},
      {"the hint on a row of its own when it does not fit", std::string(70, 'r') + " end",
       " " + std::string(70, 'r') + " end\n (a key goes on)"},
      {"a word longer than a row is broken where the row ends", std::string(100, 'w'),
       " " + std::string(78, 'w') + "\n " + std::string(22, 'w') + "  (a key goes on)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Choosing B, typing x and pressing Enter makes the insert that the refusal answers.
    const Outcome outcome = type("bx\r", {c.refusal});
    EXPECT_EQ(outcome.row, c.rows);
    EXPECT_EQ(outcome.cursor, -1);
  }
}
