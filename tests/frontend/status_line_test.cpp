#include "frontend/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wide_text.h"

using frontend::status_line;

TEST(StatusLine, SharesTheRoomBetweenTheDrivesByNeed) {
  const Utf8Locale locale;
  // Room for both descriptions: 55 characters at 80 columns.
  const std::string long_name = "/home/diskettes/archive/1987/utilities/disk-one-of-four.img";
  struct Case {
    const char* name;
    std::string a, b;
    std::string line;
  } cases[] = {
      {"both short", "empty", "small.img",
       " A: empty   B: small.img                                          F12 diskettes "},
      {"A: long, B: short: A takes what B leaves", long_name, "empty",
       " A: …ettes/archive/1987/utilities/disk-one-of-four.img   B: empty F12 diskettes "},
      {"A: short, B: long: B takes what A leaves", "empty", long_name,
       " A: empty   B: …ettes/archive/1987/utilities/disk-one-of-four.img F12 diskettes "},
      {"both long: half each", long_name, long_name,
       " A: …ities/disk-one-of-four.img   B: …lities/disk-one-of-four.img F12 diskettes "},
      {"characters, not bytes", "łódź/żółw.img", "empty",
       " A: łódź/żółw.img   B: empty                                      F12 diskettes "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(narrow(status_line(c.a, c.b, L"F12 diskettes ", 80)), c.line);
  }
}

TEST(StatusLine, NamesRawImagesOnlyWhereEveryDescriptionThenFitsWhole) {
  const Utf8Locale locale;
  struct Case {
    const char* name;
    frontend::DriveDescriptions drives;
    std::string line;
  } cases[] = {
      {"room for all",
       {"s360.img (raw)", "out.imd (IMD, blank)", "s360.img", "out.imd (IMD, blank)"},
       " A: s360.img (raw)   B: out.imd (IMD, blank)                      F12 diskettes "},
      {"no room for raw: it goes, the rest stays",
       {"s360.img (raw, source, write-protected)", "copy-02.img (raw, auto #2)",
        "s360.img (source, write-protected)", "copy-02.img (auto #2)"},
       " A: s360.img (source, write-protected)   B: copy-02.img (auto #2) F12 diskettes "},
      {"exactly the room",
       {std::string(40, 'a'), std::string(15, 'b'), "a", "b"},
       " A: " + std::string(40, 'a') + "   B: " + std::string(15, 'b') + " F12 diskettes "},
      {"one character over",
       {std::string(41, 'a'), std::string(15, 'b'), "a", "b"},
       " A: a   B: b                                                      F12 diskettes "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(narrow(status_line(c.drives, L"F12 diskettes ", 80)), c.line);
  }
}

TEST(StatusLine, HintNamesTheDriveSpeedAndAnF12ThatWaits) {
  const Utf8Locale locale;
  struct Case {
    pc::DriveSpeed speed;
    bool f12_refused;
    std::string hint;
  } cases[] = {
      {pc::DriveSpeed::Fast, false, "F12 diskettes "},
      {pc::DriveSpeed::Real, false, "real drives  F12 diskettes "},
      {pc::DriveSpeed::Instant, false, "instant drives  F12 diskettes "},
      {pc::DriveSpeed::Fast, true, "F12: drive busy "},
      {pc::DriveSpeed::Real, true, "real drives  F12: drive busy "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    EXPECT_EQ(narrow(frontend::status_hint(c.speed, c.f12_refused)), c.hint);
  }
  EXPECT_EQ(narrow(status_line("master.img", "empty", L"real drives  F12 diskettes ", 80)),
            " A: master.img   B: empty                            real drives  F12 diskettes ");
}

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frontend::keep_end(c.text, c.width), c.end_kept);
  }
  EXPECT_EQ(frontend::widen("ł日"), L"ł日");
  EXPECT_EQ(frontend::widen("\xff"
                            "a"),
            std::wstring(L"\u00ff"
                         L"a"))
      << "not UTF-8: byte by byte";
}

TEST(StatusLine, WrapsWordsIntoLines) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frontend::wrap_words(c.text, c.width), c.lines);
  }
}

TEST(StatusLine, ANoticeStandsBesideTheDriveItConcerns) {
  const Utf8Locale locale;
  const std::string long_name = "/home/diskettes/archive/1987/utilities/disk-one-of-four.img";
  struct Case {
    const char* name;
    std::string notice, description;
    char letter;
    std::string line;
  } cases[] = {
      {"both whole", "copy-01.img verified (2.2 s)", "copy-02.img (auto #2, blank)", 'B',
       " copy-01.img verified (2.2 s)   B: copy-02.img (auto #2, blank)   F12 diskettes "},
      {"a long description keeps its end", "copy-01.img verified (2.2 s)", long_name, 'A',
       " copy-01.img verified (2.2 s)   A: …tilities/disk-one-of-four.img F12 diskettes "},
      {"a long notice keeps its start",
       "copy-01.img verified (2.2 s); the log was not written: run.log: No space left on device",
       "empty", 'B',
       " copy-01.img verified (2.2 s); the log was not writte…   B: empty F12 diskettes "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(narrow(frontend::status_line_with_notice(c.notice, c.letter, c.description,
                                                       L"F12 diskettes ", 80)),
              c.line);
  }
}
