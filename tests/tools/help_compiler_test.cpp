/*
 * Tests the help compiler and the help files it builds. compile_help_page turns one UTF-8 source
 * page into code page 437 text with toggle bytes, or refuses it with a "path:line:" error.
 * build_help_files puts accepted pages into an index of 25 six-byte records and a text in which
 * each page ends with '#'. has_every_location checks those pages against the locations a program
 * asks for. The last test reads the built data files and lays each page out as the viewer does, to
 * check that every page fits.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "help/help_locations.h"
#include "help_files.h"
#include "help_page.h"
#include "output_file.h"
#include "tool_run.h"

using helpc::build_help_files;
using helpc::compile_help_page;
using helpc::HelpPage;

namespace {

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Compiles a page the test expects to be accepted; a refusal fails the test with its first error
// and gives back a default HelpPage, so the checks after it still run.
HelpPage compiled(const std::string& path, const std::string& source) {
  std::vector<std::string> errors;
  const auto page = compile_help_page(path, source, errors);
  EXPECT_TRUE(page.has_value()) << (errors.empty() ? "" : errors.front());
  return page.value_or(HelpPage{});
}

// Reads `count` bytes from `at` as little-endian, highest byte first: bytes 34 12 with count 2
// give 0x12, then 0x12 << 8 | 0x34 = 0x1234.
uint32_t little_endian(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + size_t(i)]);
  return value;
}

}  // namespace

TEST(HelpCompiler, RefusesWhatTheViewerCannotShowWithFileAndLine) {
  // Seventy-eight characters fill a viewer row, so the first case's "full + y" line, 79 wide, is
  // one too many.
  const std::string full = repeat("x", 78);
  struct Case {
    const char* what;
    std::string source;
    std::string message;
  } cases[] = {
      {"a line of 79", "fits\n" + full + "y\n", "0020-menu.txt:2: the line is 79 characters wide"},
      {"23 lines", repeat("line\n", 23), "0020-menu.txt:23: the page has 23 lines"},
      {"a '#'", "one\nsee page #2\n", "0020-menu.txt:2: '#' ends a page"},
      {"a tab", "\tindented\n", "0020-menu.txt:1: a tab"},
      {"a character code page 437 lacks", "5 €\n",
       "0020-menu.txt:1: the character U+20AC is not in code page 437"},
      {"a glyph whose code toggles the colour", "up ▲\n",
       "0020-menu.txt:1: the character U+25B2 has a code"},
      {"a span left open", "{open\n\nstill open\n",
       "0020-menu.txt:1: '{' is not closed on this page"},
      {"a closing mark alone", "text>>\n", "0020-menu.txt:1: a closing mark without its '<<'"},
      {"broken UTF-8", "bad \xC3(\n", "0020-menu.txt:1: the line is not valid UTF-8"},
  };
  // Each refusal must give exactly one error, and that error keeps the path as it was passed, so
  // "data/help/" comes before the file name and line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> errors;
    EXPECT_FALSE(compile_help_page("data/help/0020-menu.txt", c.source, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("data/help/" + c.message), std::string::npos) << errors[0];
  }
}

// The location is the number the file name starts with: "0408-ordering.txt" gives 408. A name
// without that number and one numbered 0000 are both refused, each with one error.
TEST(HelpCompiler, TakesTheLocationFromTheFileName) {
  EXPECT_EQ(compiled("data/manual/0408-ordering.txt", "x").location, 408);
  std::vector<std::string> errors;
  EXPECT_FALSE(compile_help_page("data/help/menu.txt", "x", errors));
  EXPECT_FALSE(compile_help_page("data/help/0000-none.txt", "x", errors));
  EXPECT_EQ(errors.size(), 2u);
}

TEST(HelpCompiler, TurnsMarkupIntoTogglesAndUtf8IntoCodePage437) {
  const HelpPage page =
      compiled("1100-colors.txt", "{Colours} <<Ctrl+D>> [x] a<b>c\n╔═╗ ► ░▒▓█ é\n");
  // A {…} span becomes a pair of 0x1E bytes and a <<…>> span a pair of 0x1F bytes. Brackets and
  // single angle brackets stay as they are. Each line end becomes CR LF, except that the last line
  // gets none. The box and shade characters become their code page 437 bytes.
  EXPECT_EQ(page.text,
            "\x1E"
            "Colours\x1E \x1F"
            "Ctrl+D\x1F [x] a<b>c\r\n"
            "\xC9\xCD\xBB \x10 \xB0\xB1\xB2\xDB \x82");
}

TEST(HelpCompiler, AFullWidthLineGetsNoLineEndOfItsOwn) {
  // Writing the 78th column already moves the viewer's cursor to the next
  // row; a line feed after it would leave an empty row.
  const std::string full = repeat("=", 76);
  // The braces give toggles and take no cell, so "{" + 76 "=" + "ab}" is a full 78-column line,
  // and "next" follows it with no CR LF. The 77-dash line is one short of full, so it keeps its CR
  // LF.
  const HelpPage page =
      compiled("0005-manual.txt", "{" + full + "ab}\nnext\n" + repeat("-", 77) + "\nlast\n");
  EXPECT_EQ(page.text, "\x1E" + full + "ab\x1E" + "next\r\n" + repeat("-", 77) + "\r\nlast");
}

TEST(HelpCompiler, AcceptsAFullPageAndDropsTrailingBlanksAndEmptyLines) {
  const std::string source = repeat(repeat("w", 78) + "\n", 22) + "\n\n";
  // Twenty-two lines of 78 columns are a full page with no line ends at all, so the text is 22 ×
  // 78 bytes; the two empty lines after it are dropped.
  EXPECT_EQ(compiled("0021-menu.txt", source).text.size(), 22u * 78u);
  // CR LF line ends in the source are accepted, and the trailing blanks on "a" are stripped.
  EXPECT_EQ(compiled("0021-menu.txt", "a   \r\nb\r\n\r\n").text, "a\r\nb");
}

TEST(HelpCompiler, RefusesADuplicateLocationAndMoreThanTwentyFivePages) {
  std::vector<std::string> errors;
  EXPECT_FALSE(
      build_help_files({{20, "a/0020-menu.txt", "x"}, {20, "a/20-again.txt", "y"}}, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "a/20-again.txt:1: location 20 is also the location of a/0020-menu.txt");

  std::vector<HelpPage> pages;
  // Each page's path is its location as text, so the error for the 26th page starts "26:1:".
  for (int location = 1; location <= 26; ++location)
    pages.push_back({location, std::to_string(location), "x"});
  errors.clear();
  EXPECT_FALSE(build_help_files(pages, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "26:1: 26 pages; an index holds 25");
}

TEST(HelpCompiler, IndexRecordsPointAtEachPageWhichEndsWithAHash) {
  std::vector<std::string> errors;
  const auto files =
      build_help_files({{300, "c", "Copy error"}, {20, "a", "Menu"}, {1400, "b", "Last"}}, errors);
  ASSERT_TRUE(files);
  // One hundred fifty bytes are 25 records of six bytes: a two-byte location, then a four-byte
  // offset into the text. The records come out in location order even though the pages are passed
  // unsorted.
  ASSERT_EQ(files->index.size(), 150u);
  const struct {
    int location;
    std::string text;
  } expected[] = {{20, "Menu"}, {300, "Copy error"}, {1400, "Last"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(little_endian(files->index, i * 6, 2), uint32_t(expected[i].location));
    const uint32_t offset = little_endian(files->index, i * 6 + 2, 4);
    EXPECT_EQ(files->text.substr(offset, expected[i].text.size() + 1), expected[i].text + "#");
  }
  // Bytes from 18 on lie past the three records (3 × 6) and must all be zero.
  EXPECT_EQ(files->index.substr(18), std::string(150 - 18, '\0'));  // unused records: 0, 0
}

TEST(HelpCompiler, RefusesAPairThatLacksALocationTheProgramShows) {
  std::vector<HelpPage> pages;
  for (const int16_t location : MANUAL_LOCATIONS)
    if (location != MANUAL_HISTORY && location != MANUAL_ORDERING)
      pages.push_back({location, "page.txt", "Page"});
  std::vector<std::string> errors;
  // MANUAL_HISTORY and MANUAL_ORDERING are left out here. One error must be reported for each, in
  // the order of MANUAL_LOCATIONS; the errors name 300 and 408.
  EXPECT_FALSE(helpc::has_every_location(pages, MANUAL_LOCATIONS, "VNTLMan.INX", errors));
  EXPECT_EQ(errors, (std::vector<std::string>{"VNTLMan.INX: no page for location 300",
                                              "VNTLMan.INX: no page for location 408"}));
  pages.push_back({MANUAL_HISTORY, "page.txt", "Page"});
  pages.push_back({MANUAL_ORDERING, "page.txt", "Page"});
  errors.clear();
  EXPECT_TRUE(helpc::has_every_location(pages, MANUAL_LOCATIONS, "VNTLMan.INX", errors));
  EXPECT_TRUE(errors.empty());
}

TEST(HelpCompiler, TheBuildFailsOnARefusedPageAndLeavesNoOutput) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("helpc-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string index = (folder / "VNTLHelp.INX").string(),
                    text = (folder / "VNTLHelp.TXT").string();
  std::ofstream(folder / "0001-title.txt") << "Title\n";
  std::ofstream(folder / "0005-manual.txt") << "Cost: 5 # 6\n";
  // A stale index written before the run must be gone after the refused build, and no text file
  // may be written either.
  std::ofstream(index) << "stale";
  // The second page's '#' is refused, so the tool must fail and print the error with that page's
  // path and line.
  const ToolRun run =
      run_tool(std::string(HELP_COMPILER) + " " + index + " " + text + " " +
               (folder / "0001-title.txt").string() + " " + (folder / "0005-manual.txt").string());
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find((folder / "0005-manual.txt").string() + ":1: '#'"), std::string::npos)
      << run.output;
  EXPECT_FALSE(std::filesystem::exists(index));
  EXPECT_FALSE(std::filesystem::exists(text));
  std::filesystem::remove_all(folder);
}

// The files the build made: every location the program asks for has a page,
// and every page stays inside the viewer's 22 rows of 78 columns.
TEST(CompiledHelpFiles, HoldEveryLocationTheProgramUsesAndFitTheViewer) {
  const struct {
    const char* name;
    std::span<const int16_t> locations;
  } pairs[] = {{"VNTLHelp", HELP_LOCATIONS}, {"VNTLMan", MANUAL_LOCATIONS}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.name);
    const auto index = tools::read_file(std::string(VANTREL_DATA_DIR) + "/" + pair.name + ".INX");
    const auto text = tools::read_file(std::string(VANTREL_DATA_DIR) + "/" + pair.name + ".TXT");
    ASSERT_TRUE(index && text);
    ASSERT_EQ(index->size(), 150u);
    for (const int location : pair.locations) {
      SCOPED_TRACE(location);
      size_t record = 0;
      while (record < 25 && little_endian(*index, record * 6, 2) != uint32_t(location)) ++record;
      ASSERT_LT(record, 25u) << "no page";
      // Lay the page out as the viewer's window writer does.
      int row = 0, column = 0, last_row_written = -1;
      size_t at = little_endian(*index, record * 6 + 2, 4);
      for (; at < text->size() && (*text)[at] != '#'; ++at) {
        const char c = (*text)[at];
        if (c == '\r' || c == '\x1E' || c == '\x1F') continue;
        if (c == '\n') {
          ++row, column = 0;
          continue;
        }
        last_row_written = row;
        if (++column == 78) ++row, column = 0;
      }
      EXPECT_LT(at, text->size()) << "no closing '#'";
      // The text must stay within rows 0 to 21 and reach at least row 5.
      EXPECT_LT(last_row_written, 22);
      EXPECT_GE(last_row_written, 5) << "hardly any text";
    }
  }
}
