/*
 * Checks how the frontend lays out an 80-column status row: both drives' names and notes, the
 * speed and F12 hint at the right edge, and a notice that can take one drive's place. status_line
 * receives four descriptions, the two drives with the raw format named and then the same two
 * without, as drives builds them. The expected lines show the order in which things give way: the
 * named notes first, then the hint, then the notes altogether, and only then the file names, which
 * are cut in the middle with an ellipsis. The helpers widen, keep_end, keep_ends and wrap_words
 * are also tested on their own. All of them measure in terminal columns under a Utf8Locale, so a
 * wide character counts as two.
 */
#include "frontend/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wide_text.h"

using frontend::F12Note;
using frontend::status_line;
using pc::DriveSpeed;

namespace {

// A drive as the status line is given it: its name, and its notes with the
// raw format named and without.
struct Drive {
  // named_notes belong to the first pair of descriptions and plain_notes to the second; a case's
  // layout decides which of the two shows.
  std::string name, named_notes, plain_notes;
};

// The order matters: both named descriptions come first, then both plain ones.
// ANoticeStandsBesideTheDriveItConcerns builds the same four slots by hand.
frontend::DriveDescriptions drives(const Drive& a, const Drive& b) {
  return {{a.name, a.named_notes},
          {b.name, b.named_notes},
          {a.name, a.plain_notes},
          {b.name, b.plain_notes}};
}

// An empty name with the note "empty" shows as just "empty" without brackets, as in " A: empty".
const Drive EMPTY = {"", "empty", "empty"};
// The README's workflow after Load A:.
const Drive MASTER = {"master.img", "raw, src, ro", "src, ro"};
const Drive COPY_01 = {"copy-01.img", "raw, auto 1, blank", "auto 1, blank"};

std::string spaces(size_t n) { return std::string(n, ' '); }

}  // namespace

// The padding in each case puts the hint flush against the right edge, followed by one trailing
// space. In "after a load", for example, the drives take 57 columns, so 9 spaces and the 14
// columns of "F12 diskettes " make 80. With the named notes, that line would reach 81 columns with
// the hint, so the plain notes are used.
TEST(StatusLine, KeepsTheFileNamesWholeBeforeNotesAndHints) {
  const Utf8Locale locale;
  // With any notes, this name and COPY_01 already need 87 columns, so the case shows notes dropped
  // before any name is cut.
  const std::string forty = "a-master-with-a-name-of-forty-chars1.img";
  ASSERT_EQ(forty.size(), 40u);
  struct Case {
    const char* name;
    Drive a, b;
    frontend::StatusHint hint;
    std::string line;
  } cases[] = {
      {"room for all: raw images named",
       {"s360.img", "raw", ""},
       {"out.imd", "IMD, blank", "IMD, blank"},
       {DriveSpeed::Fast, F12Note::None},
       " A: s360.img [raw]   B: out.imd [IMD, blank]" + spaces(22) + "F12 diskettes "},
      {"empty drives",
       EMPTY,
       EMPTY,
       {DriveSpeed::Fast, F12Note::None},
       " A: empty   B: empty" + spaces(46) + "F12 diskettes "},
      {"after a load: raw goes unnamed",
       MASTER,
       COPY_01,
       {DriveSpeed::Fast, F12Note::None},
       " A: master.img [src, ro]   B: copy-01.img [auto 1, blank]" + spaces(9) + "F12 diskettes "},
      {"instant drives: the F12 hint goes",
       MASTER,
       COPY_01,
       {DriveSpeed::Instant, F12Note::None},
       " A: master.img [src, ro]   B: copy-01.img [auto 1, blank]" + spaces(8) + "instant drives "},
      {"real drives and F12 refused: the speed goes, the note stays",
       MASTER,
       COPY_01,
       {DriveSpeed::Real, F12Note::DriveBusy},
       " A: master.img [src, ro]   B: copy-01.img [auto 1, blank]" + spaces(7) +
           "F12: drive busy "},
      {"F12 cancelled",
       MASTER,
       COPY_01,
       {DriveSpeed::Fast, F12Note::Cancelled},
       " A: master.img [src, ro]   B: copy-01.img [auto 1, blank]" + spaces(8) + "F12: cancelled "},
      {"room for speed and hint",
       {"m.img", "raw, src, ro", "src, ro"},
       EMPTY,
       {DriveSpeed::Real, F12Note::None},
       " A: m.img [raw, src, ro]   B: empty" + spaces(18) + "real drives  F12 diskettes "},
      {"the notes go before a name is cut",
       {forty, "raw, src, ro", "src, ro"},
       COPY_01,
       {DriveSpeed::Fast, F12Note::None},
       " A: " + forty + "   B: copy-01.img" + spaces(19)},
      {"wide characters take two columns",
       {"ł日本.img", "raw", ""},
       EMPTY,
       {DriveSpeed::Fast, F12Note::None},
       " A: ł日本.img [raw]   B: empty" + spaces(36) + "F12 diskettes "},
      {"characters, not bytes",
       {"łódź/żółw.img", "raw", ""},
       EMPTY,
       {DriveSpeed::Fast, F12Note::None},
       " A: łódź/żółw.img [raw]   B: empty" + spaces(32) + "F12 diskettes "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // narrow turns the wide result back into UTF-8 for the comparison and depends on the locale
    // set above.
    const std::string line = narrow(status_line(drives(c.a, c.b), c.hint, 80));
    EXPECT_EQ(line, c.line);
  }
}

// A name too long by itself keeps its start and its end around a single '…'. A short neighbour
// keeps its own width and the long name takes every column left, so in the first case A shows 28 +
// 1 + 29 columns. Two long names share what remains about evenly, and an F12 note is still kept.
TEST(StatusLine, CutsNamesThatAloneDoNotFitInTheirMiddle) {
  const Utf8Locale locale;
  // 71 characters: its start and its end say the most.
  const std::string long_name =
      "disk-one-of-four-utilities-from-the-1987-archive-of-the-club-master.img";
  // Same length in capitals, so the two cut names in the last case can be told apart.
  const std::string upper_name =
      "DISK-ONE-OF-FOUR-UTILITIES-FROM-THE-1987-ARCHIVE-OF-THE-CLUB-MASTER.IMG";
  struct Case {
    const char* name;
    Drive a, b;
    F12Note note;
    std::string line;
  } cases[] = {
      {"A: long, B: short: A takes what B leaves",
       {long_name, "raw", ""},
       COPY_01,
       F12Note::None,
       " A: disk-one-of-four-utilities-f…rchive-of-the-club-master.img   B: copy-01.img "},
      {"A: short, B: long: B takes what A leaves",
       EMPTY,
       {long_name, "raw", ""},
       F12Note::None,
       " A: empty   B: disk-one-of-four-utilities-from…7-archive-of-the-club-master.img "},
      {"both long: half each, the note kept",
       {long_name, "raw", ""},
       {upper_name, "raw", ""},
       F12Note::DriveBusy,
       " A: disk-one-of-…ub-master.img   B: DISK-ONE-OF-F…UB-MASTER.IMG F12: drive busy "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(narrow(status_line(drives(c.a, c.b), {DriveSpeed::Fast, c.note}, 80)), c.line);
  }
}

// Control bytes in a name are shown as the PC character-set glyph for their code, one column each,
// so they cannot move the cursor or clear the row. A byte that is not valid UTF-8 becomes the code
// point of the same value.
TEST(StatusLine, ShowsControlCharactersInNamesAsTheirGlyphs) {
  const Utf8Locale locale;
  // A line feed would break the row, a backspace erase, Esc start a sequence.
  const Drive odd = {"a\nb\bc\x1b[2Jd\x7f.img", "raw", ""};
  // The shown name is 15 columns, one per glyph, which is why 30 spaces fill the row to 80.
  EXPECT_EQ(narrow(status_line(drives(odd, EMPTY), {DriveSpeed::Fast, F12Note::None}, 80)),
            " A: a◙b◘c←[2Jd⌂.img [raw]   B: empty" + spaces(30) + "F12 diskettes ");
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"\t\r\x01", "○♪☺"},
      {"\x1f\x7f", "▼⌂"},
      {"plain", "plain"},
      {"\xff\n", "\u00ff◙"},  // not UTF-8: byte by byte, and still a glyph
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(narrow(frontend::widen(c.text)), c.shown);
  }
}

// keep_end keeps the tail behind a leading '…', and keep_ends keeps both ends around one '…', with
// the odd column going to the end. Both return the text unchanged when it fits, nothing at width
// 0, and only the mark at width 1. In '日本語' at width 4, the mark plus one two-column character
// fill 3 columns, and the spare column stays empty.
TEST(StatusLine, FitsTextIntoTheRow) {
  const Utf8Locale locale;
  struct Case {
    const char* name;
    std::wstring text;
    size_t width;
    std::wstring end_kept;
  } cases[] = {
      {"fits", L"abcdef", 6, L"abcdef"},
      {"one too many", L"abcdefg", 6, L"…cdefg"},
      {"no room", L"abc", 0, L""},
      {"room for the mark only", L"abc", 1, L"…"},
      {"columns, not characters", L"日本語", 4, L"…語"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frontend::keep_end(c.text, c.width), c.end_kept);
  }
  struct MiddleCase {
    const char* name;
    std::wstring text;
    size_t width;
    std::wstring ends_kept;
  } middle_cases[] = {
      {"fits", L"abcdef", 6, L"abcdef"},
      {"one too many: the end keeps the odd one", L"abcdefg", 6, L"ab…efg"},
      {"even room", L"abcdefghij", 5, L"ab…ij"},
      {"no room", L"abc", 0, L""},
      {"room for the mark only", L"abc", 1, L"…"},
      {"columns, not characters", L"日本語ab", 5, L"日…ab"},
  };
  for (const MiddleCase& c : middle_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frontend::keep_ends(c.text, c.width), c.ends_kept);
  }
  // widen decodes UTF-8 and falls back to one character per byte for input that is not UTF-8.
  EXPECT_EQ(frontend::widen("ł日"), L"ł日");
  EXPECT_EQ(frontend::widen("\xff"
                            "a"),
            std::wstring(L"\u00ff"
                         L"a"))
      << "not UTF-8: byte by byte";
}

// Runs of spaces collapse into single separators and vanish at line ends. A word longer than the
// line is split into full-width pieces on fresh lines, so 'ab abcdefgh' at 3 gives ab, abc, def,
// gh. Empty input yields one empty line, and a character wider than the line still gets a line of
// its own.
TEST(StatusLine, WrapsWordsIntoLines) {
  const Utf8Locale locale;
  struct Case {
    const char* name;
    std::wstring text;
    size_t width;
    std::vector<std::wstring> lines;
  } cases[] = {
      {"fits", L"one two", 7, {L"one two"}},
      {"broken at the space", L"one two", 6, {L"one", L"two"}},
      {"spaces do not pile up", L"  one   two  three ", 9, {L"one two", L"three"}},
      {"a long word fills whole lines", L"ab abcdefgh", 3, {L"ab", L"abc", L"def", L"gh"}},
      {"a word exactly a line long", L"abc de", 3, {L"abc", L"de"}},
      {"empty", L"", 5, {L""}},
      {"columns, not characters", L"日本 語", 4, {L"日本", L"語"}},
      {"a long wide word breaks by columns", L"日本語", 4, {L"日本", L"語"}},
      {"a character wider than the line still shows", L"日本", 1, {L"日", L"本"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frontend::wrap_words(c.text, c.width), c.lines);
  }
}

// The notice takes the slot of the drive not named by the number, here A, and B keeps the form the
// full two-drive line would use. In the first case, "m.img" lets the named line fit in 72 columns,
// so B stays named. In the second, the long master pushes the named line to 81 columns, so B is
// plain even though its named form would fit beside the notice.
TEST(StatusLine, ANoticeNamesARawImageWhereTheLineWithoutItDoes) {
  const Utf8Locale locale;
  const pc::DriveDescription named_b{"c-2.img", "raw, auto 2, blank"},
      plain_b{"c-2.img", "auto 2, blank"};
  const std::string notice = "c-1.img verified (3.1 s)";
  struct Case {
    const char* name;
    pc::DriveDescription named_a, plain_a;
    std::string line;
  } cases[] = {
      {"both named there",
       {"m.img", "raw, src, ro"},
       {"m.img", "src, ro"},
       " c-1.img verified (3.1 s)   B: c-2.img [raw, auto 2, blank]       F12 diskettes "},
      {"neither named there",
       {"master-of-the-collection.img", "raw, src, ro"},
       {"master-of-the-collection.img", "src, ro"},
       " c-1.img verified (3.1 s)   B: c-2.img [auto 2, blank]            F12 diskettes "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(narrow(frontend::status_line_with_notice(
                  notice, 1, {c.named_a, named_b, c.plain_a, plain_b}, {}, 80)),
              c.line);
  }
}

// The notice comes first and its drive after it. Named notes are left out, an F12 note stays, a
// long drive name keeps both ends, and a notice too long keeps its start with '…' at its end,
// still followed by the drive.
TEST(StatusLine, ANoticeStandsBesideTheDriveItConcerns) {
  const Utf8Locale locale;
  const std::string verified = "copy-01.img verified (2.2 s)";
  const pc::DriveDescription next{"copy-02.img", "auto 2, blank"};
  const pc::DriveDescription empty{"empty", ""};
  const std::string long_name = "/home/diskettes/archive/1987/utilities/disk-one-of-four.img";
  struct Case {
    const char* name;
    std::string notice;
    pc::DriveDescription drive;
    uint8_t number;
    frontend::StatusHint hint;
    std::string line;
  } cases[] = {
      {"everything whole",
       verified,
       next,
       1,
       {},
       " copy-01.img verified (2.2 s)   B: copy-02.img [auto 2, blank]    F12 diskettes "},
      {"the F12 hint gives way first",
       verified,
       next,
       1,
       {pc::DriveSpeed::Instant, {}},
       " copy-01.img verified (2.2 s)   B: copy-02.img [auto 2, blank]   instant drives "},
      {"a note of F12 stays",
       "copy-01.img failed (code 16)",
       next,
       0,
       {pc::DriveSpeed::Fast, frontend::F12Note::Cancelled},
       " copy-01.img failed (code 16)   A: copy-02.img [auto 2, blank]   F12: cancelled "},
      {"a long name keeps its ends",
       verified,
       {long_name, "blank"},
       1,
       {},
       " copy-01.img verified (2.2 s)   B: /home/diskettes/archi…s/disk-one-of-four.img "},
      {"a long notice keeps its start",
       "copy-01.img verified (2.2 s); the log was not written: run.log: No space left on device",
       empty,
       1,
       {},
       " copy-01.img verified (2.2 s); the log was not written: run.log: No…   B: empty "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The drive the notice concerns goes into the slot its number names, in both the named and the
    // plain half, and the other slot holds an empty drive.
    const frontend::DriveDescriptions drives =
        c.number == 0 ? frontend::DriveDescriptions{c.drive, empty, c.drive, empty}
                      : frontend::DriveDescriptions{empty, c.drive, empty, c.drive};
    EXPECT_EQ(narrow(frontend::status_line_with_notice(c.notice, c.number, drives, c.hint, 80)),
              c.line);
  }
}
