/*
 * Tests the reading of help and manual index files and the writing of help text pages into a
 * window. Each test builds a scratch drive C: with an index (.INX) and a text (.TXT) file, or
 * leaves one out. It loads the index with load_help_index or load_manual_index, then calls
 * show_help_page or show_manual_page into a PageWindow and reads back its rows, attributes and
 * cursor. The index has to be loaded before a page is shown, because the lookup goes through the
 * help_index and manual_index tables that the loaders fill. Other tests cover how file names are
 * built from live_config.help_path and how colour toggles behave across pages.
 */
#include "help/help_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "config/config_record.h"
#include "help/help_state.h"
#include "help_test_support.h"
#include "screen/window.h"
#include "support/scratch_pc.h"

namespace {

// These are text-mode attributes: the high nibble is the background and the low nibble the
// foreground, which is how attr() returns them.
constexpr uint8_t MAIN_ON_ALTERNATE = 0x1E;       // yellow on blue, the colour defaults
constexpr uint8_t SECONDARY_ON_ALTERNATE = 0x13;  // cyan on blue
constexpr uint8_t MAIN_ON_SECONDARY = 0x4E;       // yellow on red

// A closed page window the size of the viewers' (78 × 23 inside) to read
// what a reader wrote into its content.
struct PageWindow {
  PageWindow() { window_define(window, OPEN_AT_ONCE, 0, 0, 24, 79, 0x07, DOUBLE_FRAME, 0x07); }
  ~PageWindow() { window_release(window); }
  std::string row(int r) const {
    std::string out;
    // Each content cell holds the character in its low byte and the attribute in its high byte.
    // Cell r*78+c holds row r, column c, so row 1, column 3 is cell 81.
    for (int c = 0; c < 78; ++c) out += char(window.contents[r * 78 + c] & 0xFF);
    return out;
  }
  uint8_t attr(int r, int c) const { return uint8_t(window.contents[r * 78 + c] >> 8); }
  Window window;
};

// strcpy copies through the NUL, so the path has to fit HELP_PATH_SIZE. A field filled without a
// NUL is set up directly with memset instead.
void set_help_path(const char* path) { std::strcpy(live_config.help_path, path); }

}  // namespace

// A record is six bytes: a signed 16-bit location, then a 32-bit offset, both little-endian. For
// example, {20, 0x01020304} becomes 14 00 04 03 02 01. Each case is checked in both directions, so
// the -1 and -32768 cases test the sign of the location.
TEST(HelpIndex, ARecordIsItsLocationThenItsOffsetLittleEndian) {
  struct Case {
    HelpIndexEntry entry;
    HelpIndexRecord bytes;
  } cases[] = {
      {{20, 0x01020304}, {0x14, 0x00, 0x04, 0x03, 0x02, 0x01}},
      {{1400, 0}, {0x78, 0x05, 0, 0, 0, 0}},
      {{-1, 0xFFFFFFFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {{-32768, 0x80000000}, {0x00, 0x80, 0x00, 0x00, 0x00, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.location);
    EXPECT_EQ(index_record(c.entry), c.bytes);
    EXPECT_EQ(index_entry(c.bytes), c.entry);
  }
}

// index_bytes pads to 150 bytes, and the test cuts that to 100. That leaves 16 whole records (96
// bytes) and four bytes of a seventeenth; any byte past the end of the file is read as FFh.
TEST(HelpIndex, AShortFileLoadsWithItsMissingBytesAsFFh) {
  ScratchPc f;
  std::string bytes = index_bytes({{20, 0}, {21, 0x01020304}});
  bytes.resize(100);
  // Record 16 starts at byte 96 (16 × 6). Bytes 96–97 give location 0x1234, and bytes 98–99 give
  // the low half of the offset, 0x5678.
  bytes[96] = 0x34, bytes[97] = 0x12, bytes[98] = 0x78, bytes[99] = 0x56;
  f.drive_c.write("VNTLHelp.INX", bytes);

  EXPECT_EQ(load_help_index(), 1);
  EXPECT_EQ(help_index.entries[0].location, 20);
  EXPECT_EQ(help_index.entries[1].location, 21);
  EXPECT_EQ(help_index.entries[1].offset, 0x01020304u);
  // Entry 16 holds the file's last four bytes and two past its end.
  EXPECT_EQ(help_index.entries[16].location, 0x1234);
  EXPECT_EQ(help_index.entries[16].offset, 0xFFFF5678u);
  // Entries 17 onwards lie wholly past the end of the file, so every byte is FFh: the location
  // reads -1 as a signed 16-bit value and the offset reads 0xFFFFFFFF.
  for (int i = 17; i < HELP_INDEX_ENTRIES; ++i) {
    EXPECT_EQ(help_index.entries[i].location, -1) << i;
    EXPECT_EQ(help_index.entries[i].offset, 0xFFFFFFFFu) << i;
  }
}

// A full index is 25 records of six bytes (150 bytes). The 50 extra 0x01 bytes after it are not
// read, so entry 24 keeps the zero padding from index_bytes rather than taking 0x0101.
TEST(HelpIndex, OnlyTheFirst150BytesCountAndEachIndexHasItsOwnFile) {
  ScratchPc f;
  f.drive_c.write("VNTLHelp.INX", index_bytes({{5, 7}}) + std::string(50, '\x01'));
  f.drive_c.write("VNTLMan.INX", index_bytes({{400, 9}}));
  EXPECT_EQ(load_help_index(), 1);
  EXPECT_EQ(load_manual_index(), 1);
  EXPECT_EQ(help_index.entries[24].location, 0);
  EXPECT_EQ(help_index.entries[0].location, 5);
  EXPECT_EQ(manual_index.entries[0].location, 400);
  EXPECT_EQ(manual_index.entries[0].offset, 9u);
}

// A failed load returns 0 and zeroes every entry instead of keeping the table from the earlier
// load. Location 20 then has no entry, and the page shows the no-help text on row 4.
TEST(HelpIndex, AMissingIndexIsClearedAndEveryLookupFails) {
  ScratchPc f;
  write_pages(f.drive_c, "VNTLHelp", {{20, "Menu help"}});
  ASSERT_EQ(load_help_index(), 1);
  f.drive_c.remove("VNTLHelp.INX");
  EXPECT_EQ(load_help_index(), 0);
  for (const HelpIndexEntry& entry : help_index.entries) {
    EXPECT_EQ(entry.location, 0);
    EXPECT_EQ(entry.offset, 0u);
  }
  PageWindow page;
  show_help_page(20, page.window);
  EXPECT_EQ(page.row(4), pad("   No help available for this help location.", 78));
}

// A backslash is inserted only when the path is non-empty and ends in neither ':' nor '\\'. So an
// empty path gives the bare name, "B:" gives "B:VNTLHelp.INX" and "help" gives
// "help\\VNTLHelp.INX".
TEST(HelpFileName, JoinsTheHelpPathAndTheFileName) {
  FreshPc pc;
  set_default_config();
  struct Case {
    const char* path;
    const char* expected;
  };
  for (const Case& c : {Case{"", "VNTLHelp.INX"}, Case{"C:\\HELP", "C:\\HELP\\VNTLHelp.INX"},
                        Case{"B:", "B:VNTLHelp.INX"}, Case{"C:\\", "C:\\VNTLHelp.INX"},
                        Case{"help", "help\\VNTLHelp.INX"}}) {
    SCOPED_TRACE(c.path);
    set_help_path(c.path);
    char name[HELP_FILE_NAME_SIZE];
    build_help_file_name("VNTLHelp.INX", name);
    EXPECT_STREQ(name, c.expected);
  }
}

// The path field is filled with HELP_PATH_SIZE 'P' characters and no NUL. The built name takes
// exactly that many characters and then the separator, so the copy stops at the end of the field.
TEST(HelpFileName, APathFieldWithoutItsNulStopsAtTheFieldsEnd) {
  FreshPc pc;
  set_default_config();
  std::memset(live_config.help_path, 'P', HELP_PATH_SIZE);
  char name[HELP_FILE_NAME_SIZE];
  build_help_file_name("VNTLMan.TXT", name);
  EXPECT_EQ(std::string(name), std::string(HELP_PATH_SIZE, 'P') + "\\VNTLMan.TXT");
}

// The files are written in lower and mixed case under Help/, yet the path C:\\HELP finds them, so
// names match whatever their case.
TEST(HelpFiles, AreFoundUnderTheHelpPathWhateverTheCaseOfTheirNames) {
  ScratchPc f;
  f.drive_c.write("Help/vntlhelp.inx", index_bytes({{20, 0}}));
  f.drive_c.write("Help/VNTLHELP.txt", "In the help folder#");
  set_help_path("C:\\HELP");
  ASSERT_EQ(load_help_index(), 1);
  PageWindow page;
  show_help_page(20, page.window);
  EXPECT_EQ(page.row(0), pad("In the help folder", 78));
}

// \x1E switches between the main and secondary text colours, and \x1F between the alternate and
// secondary backgrounds. Neither byte takes a cell, so "F1" lands at columns 6–7 in
// SECONDARY_ON_ALTERNATE, and column 8 goes back to MAIN_ON_ALTERNATE.
TEST(HelpText, TogglesSwitchColoursAndEveryTextStartsInTheMainColours) {
  ScratchPc f;
  write_pages(f.drive_c, "VNTLHelp",
              {{20,
                "Press \x1E"
                "F1\x1E for help.\r\nOn \x1F"
                "red\x1F too.\x1E"},
               {21, "Next"},
               {1, ""}});
  load_help_index();
  PageWindow page;
  show_help_page(20, page.window);
  // CR LF moves to the start of the next row and writes nothing visible.
  EXPECT_EQ(page.row(0), pad("Press F1 for help.", 78));
  EXPECT_EQ(page.row(1), pad("On red too.", 78));
  EXPECT_EQ(page.attr(0, 0), MAIN_ON_ALTERNATE);
  EXPECT_EQ(page.attr(0, 6), SECONDARY_ON_ALTERNATE);
  EXPECT_EQ(page.attr(0, 7), SECONDARY_ON_ALTERNATE);
  EXPECT_EQ(page.attr(0, 8), MAIN_ON_ALTERNATE);
  EXPECT_EQ(page.attr(1, 3), MAIN_ON_SECONDARY);
  EXPECT_EQ(page.attr(1, 6), MAIN_ON_ALTERNATE);

  // Page 20 ended with the secondary text colour switched on.
  show_help_page(21, page.window);
  // The window is not cleared between pages, so "Next" continues from the cursor left after
  // "too.". The CR LF after page 20's '#' is never written. Page 21 still starts in the main
  // colours even though page 20 left the secondary text colour on.
  EXPECT_EQ(page.row(1), pad("On red too.Next", 78));
  EXPECT_EQ(page.attr(1, 11), MAIN_ON_ALTERNATE);

  // A text of only '#' writes nothing and leaves the cursor.
  const uint16_t cursor = window_get_cursor(page.window);
  show_help_page(1, page.window);
  EXPECT_EQ(window_get_cursor(page.window), cursor);
  EXPECT_EQ(page.row(1), pad("On red too.Next", 78));
}

// In the first case, the first record with location 20 (offset 7) wins, so "First" is shown. In
// the second case, offset 1000 lies beyond the 9-byte file and adds nothing. Everything stays on
// row 0, so the cursor values 5 and 9 equal the lengths of "First" and "Cut short".
TEST(HelpText, APageRunsFromItsRecordsOffsetToItsHashOrTheFilesEnd) {
  struct Case {
    const char* what;
    std::vector<IndexRecord> records;
    std::string text;
    std::vector<int16_t> shown;  // written one after the other into one page
    std::string first_row;
    uint16_t cursor;
  } cases[] = {
      {"of duplicate locations the first record counts",
       {{20, 7}, {20, 0}},
       "Second#First#",
       {20},
       "First",
       5},
      {"a text without its '#' ends with the file; an offset past the end adds nothing",
       {{20, 0}, {21, 1000}},
       "Cut short",
       {20, 21},
       "Cut short",
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchPc f;
    f.drive_c.write("VNTLHelp.INX", index_bytes(c.records));
    f.drive_c.write("VNTLHelp.TXT", c.text);
    load_help_index();
    PageWindow page;
    // Every location in the list is written in turn into the same window, without clearing it.
    for (const int16_t location : c.shown) show_help_page(location, page.window);
    EXPECT_EQ(page.row(0), pad(c.first_row, 78));
    EXPECT_EQ(window_get_cursor(page.window), c.cursor);
  }
}

// Rows 0–3 stay blank and rows 4–9 hold the message. The index holds location 300 or 301, and the
// test always asks for 300. It therefore either finds an entry whose text file is missing or finds
// no entry at all, and the help and manual texts differ in both cases.
TEST(HelpText, ErrorTextsNameTheInstalledPath) {
  struct Case {
    const char* name;
    bool manual;
    bool index_entry;
    std::vector<std::string> rows;  // rows 4 to 9
  };
  const Case cases[] = {
      {"help location without an entry",
       false,
       false,
       {"   No help available for this help location.",
        "   Please ensure VNTLHELP.TXT and VNTLHELP.INX are in default directory.", "",
        "   Installed path: C:\\DOCS", "", ""}},
      {"help text file missing",
       false,
       true,
       {"   Error opening VNTLHELP.TXT!  Both VNTLHELP.TXT AND VNTLHELP.INX must",
        "   be available in the installed path before help can be accessed!", "",
        "   Installed path: C:\\DOCS", "", ""}},
      {"manual location without an entry",
       true,
       false,
       {"   Error opening VNTLMAN.TXT for this manual location!",
        "   VNTLMAN.TXT and VNTLMAN.INX must be in local directory!", "",
        "   Installed path: C:\\DOCS", "",
        "   Some versions of VNTL may not include the manual due to space limitations!"}},
      {"manual text file missing",
       true,
       true,
       {"   Error opening VNTLMAN.TXT!  Both VNTLMAN.TXT AND VNTLMAN.INX",
        "   must be available before the on-line manual can be accessed!", "",
        "   Installed path: C:\\DOCS", "",
        "   Some versions of VNTL may not include the manual due to space limitations!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchPc f;
    // The path is set before loading, so both indexes are looked up under DOCS/.
    set_help_path("C:\\DOCS");
    // Only the index is there: the text file is missing.
    f.drive_c.write(std::string("DOCS/") + (c.manual ? "VNTLMan.INX" : "VNTLHelp.INX"),
                    index_bytes({{int16_t(c.index_entry ? 300 : 301), 0}}));
    load_help_index();
    load_manual_index();
    PageWindow page;
    if (c.manual)
      show_manual_page(300, page.window);
    else
      show_help_page(300, page.window);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(page.row(r), pad("", 78)) << r;
    for (int r = 4; r < 10; ++r) EXPECT_EQ(page.row(r), pad(c.rows[size_t(r - 4)], 78)) << r;
    // Column 3 is the first message character after the three leading spaces.
    EXPECT_EQ(page.attr(4, 3), MAIN_ON_ALTERNATE);
  }
}

namespace {

// Line `number` of a long text: "L", six digits, CR LF.
std::string numbered_line(int number) {
  char line[16];
  // "L", six digits and CR LF make nine bytes for any number below 1,000,000. The 5 MiB text needs
  // about 582,543 lines, so NUMBERED_LINE_BYTES holds for every line.
  std::snprintf(line, sizeof line, "L%06d\r\n", number);
  return line;
}
constexpr int NUMBERED_LINE_BYTES = 9;

}  // namespace

// The 5 MiB text has no '#' and is larger than PAGE_BYTES_MAX, so reading stops after
// PAGE_BYTES_MAX bytes. That is whole_lines complete lines plus rest bytes of the next one. Only
// the first seven cells of a line are visible, which is why the checks use substr(0, 7) and cap
// rest at 7.
TEST(HelpText, APageWithoutItsHashIsCutShortAfterTheLargestPage) {
  ScratchPc f;
  std::string text;
  for (int n = 0; text.size() < 5 * 1024 * 1024; ++n) text += numbered_line(n);
  f.drive_c.write("VNTLHelp.INX", index_bytes({{20, 0}}));
  f.drive_c.write("VNTLHelp.TXT", text);
  load_help_index();
  PageWindow page;
  show_help_page(20, page.window);
  // The last line read fills the bottom row, the whole line before it the row above.
  const int whole_lines = int(PAGE_BYTES_MAX / NUMBERED_LINE_BYTES);
  const auto rest = size_t(PAGE_BYTES_MAX % NUMBERED_LINE_BYTES);
  EXPECT_EQ(page.row(21), pad(numbered_line(whole_lines - 1).substr(0, 7), 78));
  EXPECT_EQ(page.row(22), pad(numbered_line(whole_lines).substr(0, std::min<size_t>(rest, 7)), 78));
}

// Each case puts a non-regular file where the text file should be: a symlink to /dev/zero, a FIFO,
// or a folder. Opening a FIFO with no writer blocks, and /dev/zero never ends, yet each case must
// show the same row-4 error as a missing text file.
TEST(HelpText, ATextFileThatIsNoRegularFileCountsAsMissing) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    void (*plant)(const fs::path& text_file);
  } cases[] = {
      {"a link to an endless device",
       [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
      {"a FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& file) { fs::create_directory(file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchPc f;
    f.drive_c.write("VNTLHelp.INX", index_bytes({{20, 0}}));
    // c_root is the host folder behind drive C:.
    c.plant(f.drive_c.options().c_root / "VNTLHelp.TXT");
    ASSERT_EQ(load_help_index(), 1);
    PageWindow page;
    show_help_page(20, page.window);
    EXPECT_EQ(page.row(4),
              pad("   Error opening VNTLHELP.TXT!  Both VNTLHELP.TXT AND VNTLHELP.INX must", 78));
  }
}
