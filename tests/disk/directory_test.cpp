/*
 * Tests scan_directory's paged listing window and its silent scan, how decode_dir_entry reads
 * volume labels, and the box shown by report_no_directory. Images are built with mtools, and then
 * single root-entry bytes are changed with patch_root_entry to make deleted, hidden, control-code
 * or oversized entries. scan_directory(1) lists the root with page prompts that KeyScript answers;
 * scan_directory(0) only fills abbreviated_directory's volume label and file_names. listing and
 * file_line build the expected screens.
 */
#include "disk/directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "disk/disk_state.h"
#include "disk/loader.h"
#include "disk_command_fixture.h"
#include "support/root_entry.h"

namespace {

using namespace disk_test;

const std::string HEADER = "  File#  Filename  Ext  FileSize";
const std::string RULE = "  ═════  ════════  ═══  ════════";
const std::string NEXT_PAGE = " Press any key for next page.";
const std::string CONTINUE = " Press any key to continue.";

// The whole screen while the listing window shows `lines` inside.
std::vector<std::string> listing(std::vector<std::string> lines) {
  // Each page starts with a blank line, the header and the rule, above the listed lines.
  lines.insert(lines.begin(), {"", HEADER, RULE});
  return screen_with(0, window_rows(0, 22, 24, 57, 28, "► In-Memory Directory ◄", lines));
}

std::string file_line(int number, const std::string& name, const std::string& extension,
                      long size) {
  // The number is left-aligned in 5 columns, the name in 8 and the extension in 3, and the size is
  // right-aligned in 8. For example, file_line(3, "FILE03", "TXT", 30) gives "  3      FILE03
  // TXT        30". Larger sizes widen the line.
  char line[40];
  std::snprintf(line, sizeof line, "  %-5d  %-8s  %-3s  %8ld", number, name.c_str(),
                extension.c_str(), size);
  return line;
}

class Directory : public DiskCommand {
 protected:
  void load(const std::string& image) {
    insert(A, image);
    ASSERT_EQ(load_source_disk(A), 0);
  }
  // A 360K diskette holding the files `names` (8.3 names in capitals) of
  // 10, 20, 30... bytes, in that order.
  std::string diskette_of_files(const std::string& image, const std::vector<std::string>& names,
                                const std::string& size = "360") {
    std::string copy = "mcopy %i";
    for (size_t i = 0; i < names.size(); ++i) {
      // The file at index i is 10 × (i + 1) bytes: 10, 20, 30 and so on.
      host_file(names[i], 10 * (i + 1));
      copy += " " + names[i];
    }
    return mtools_image(image, size, {copy + " ::"});
  }
  // Overwrites bytes of the root entry whose name field is `name11`.
  static void patch_entry(const std::string& image, const std::string& name11, size_t at,
                          const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> content = read_file(image);
    // The patch fails the test if no root entry has that 11-byte name.
    EXPECT_TRUE(patch_root_entry(content, name11, at, bytes)) << "no entry " << name11;
    write_file(image, content);
  }
};

std::vector<std::string> numbered_names(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    char name[32];
    // Builds FILE01.TXT, FILE02.TXT and so on, in the order they are copied.
    std::snprintf(name, sizeof name, "FILE%02d.TXT", i);
    names.push_back(name);
  }
  return names;
}

// The listing line of the file numbered_names gives as number `i`.
std::string numbered_line(int i) {
  // The last name is FILE<i>.TXT; substr drops ".TXT". For i = 19 that gives "FILE19" with size
  // 190.
  return file_line(i, numbered_names(i).back().substr(0, 6), "TXT", 10L * i);
}

TEST_F(Directory, AFullPageIs18EntriesWithThePromptAfterTheEighteenth) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  host_file("HIDDEN.TXT", 10);
  for (int count : {18, 19}) {
    SCOPED_TRACE(count);
    // A hidden file after the eighteenth brings no second prompt.
    const std::string image =
        diskette_of_files("files-" + std::to_string(count) + ".img", numbered_names(count));
    // The hidden file is copied after the numbered ones. It is not listed and does not start a
    // page of its own.
    mtools(image, {"mcopy %i HIDDEN.TXT ::", "mattrib %i +h ::HIDDEN.TXT"});
    load(image);
    // SPACE answers the first page's prompt and ENTER the final one.
    KeyScript script(pc, {key::SPACE, key::ENTER});
    scan_directory(1);

    ASSERT_EQ(script.waits(), 2u);
    std::vector<std::string> first_page;
    for (int i = 1; i <= 18; ++i) first_page.push_back(numbered_line(i));
    first_page.insert(first_page.end(), {"", NEXT_PAGE});
    expect_rows(script, 0, listing(first_page));
    // A fresh header on the next page; with nothing left, only the prompt.
    if (count == 18)
      expect_rows(script, 1, listing({"", CONTINUE}));
    else
      expect_rows(script, 1, listing({numbered_line(19), "", CONTINUE}));
    EXPECT_EQ(whole_screen(pc.screen), screen_with(0, {}));
  }
}

TEST_F(Directory, EntriesOnTheSecondTrackAreListedToo) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  // The last root sectors lie on head 1 of cylinder 0: entries 65 to 112
  // of a 360K diskette, 81 to 112 of a 320K one.
  struct Case {
    const char* size;
    int files;
  } cases[] = {{"360", 70}, {"320", 85}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    load(
        diskette_of_files(std::string("many-") + c.size + ".img", numbered_names(c.files), c.size));
    // One SPACE per full page of 18 entries. 70 files give 3 full pages and a last page of 55 to
    // 70; 85 files give 4 full pages and a last page of 73 to 85.
    std::vector<uint16_t> keys(size_t(c.files / 18), key::SPACE);
    keys.push_back(key::ENTER);
    KeyScript script(pc, keys);
    scan_directory(1);
    ASSERT_EQ(script.waits(), keys.size());
    std::vector<std::string> last_page;
    for (int i = c.files / 18 * 18 + 1; i <= c.files; ++i) last_page.push_back(numbered_line(i));
    last_page.insert(last_page.end(), {"", CONTINUE});
    expect_rows(script, keys.size() - 1, listing(last_page));
  }
}

TEST_F(Directory, EscapeAtAPagePromptAbandonsTheListing) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  load(diskette_of_files("files.img", numbered_names(19)));
  KeyScript script(pc, {key::ESCAPE});
  EXPECT_NO_THROW(scan_directory(1)) << "no wait after Escape";
  EXPECT_EQ(script.waits(), 1u);
  EXPECT_EQ(whole_screen(pc.screen), screen_with(0, {}));
}

TEST_F(Directory, NoListedEntryShowsNoFilesFound) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    const char* label;
  } cases[] = {
      {"an empty root", {}, "No Vol Label"},
      {"only a label", {"mlabel %i '::ONLY LABEL'"}, "ONLY LABEL"},
      {"only hidden and system files",
       {"mcopy %i FILE01.TXT ::", "mattrib %i +h ::FILE01.TXT",
        "mcopy %i FILE02.TXT ::", "mattrib %i +s ::FILE02.TXT"},
       "No Vol Label"},
  };
  host_file("FILE01.TXT", 10);
  host_file("FILE02.TXT", 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's index gives each case its own image name.
    load(mtools_image("case-" + std::to_string(&c - cases) + ".img", "360", c.commands));
    KeyScript script(pc, {key::ENTER});
    scan_directory(1);
    ASSERT_EQ(script.waits(), 1u);
    expect_rows(script, 0, listing({"", " No files found."}));
    EXPECT_STREQ(abbreviated_directory.volume_label, c.label);
    // No file name is gathered when nothing is listed.
    for (const char* name : abbreviated_directory.file_names) EXPECT_STREQ(name, "");
  }
}

TEST_F(Directory, ListsPlainReadOnlyAndArchivedFilesAndSubdirectoriesNumberedInOrder) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  for (const char* name :
       {"PLAIN.TXT", "HIDDEN.TXT", "XNAME.TXT", "SYSTEM.SYS", "GONE.TXT", "RDONLY.TXT", "ARCH.DAT"})
    host_file(name, 10);
  host_file("BIG.DAT", 70000);
  const std::string image = mtools_image(
      "mixed.img", "360",
      {"mcopy %i PLAIN.TXT HIDDEN.TXT XNAME.TXT SYSTEM.SYS GONE.TXT ::", "mmd %i ::HIDE ::YDIR",
       "mcopy %i RDONLY.TXT ::", "mmd %i ::SUBDIR", "mcopy %i ARCH.DAT BIG.DAT ::",
       "mattrib %i -a ::PLAIN.TXT", "mattrib %i +h ::HIDDEN.TXT", "mattrib %i +s ::SYSTEM.SYS",
       "mattrib %i +h ::HIDE", "mattrib %i +r ::RDONLY.TXT", "mdel %i ::GONE.TXT"});
  // A first byte of 0x05 marks a name that begins with E5h. These entries are listed, shown with
  // E5h's glyph σ and stored as E5h, unlike GONE.TXT, which mdel left deleted and which is
  // skipped.
  patch_entry(image, "XNAME   TXT", 0, {0x05});
  patch_entry(image, "YDIR       ", 0, {0x05});
  patch_entry(image, "BIG     DAT", 31, {0x07});  // a damaged size: 07011170h, all of it shown
  load(image);
  KeyScript script(pc, {key::ENTER});
  scan_directory(1);

  ASSERT_EQ(script.waits(), 1u);
  // Hidden and system entries, including the hidden directory, are skipped. Listed entries are
  // numbered 1 to 7 with no gaps, and directories show <DIR> in place of a size.
  expect_rows(script, 0,
              listing({file_line(1, "PLAIN", "TXT", 10), "  2      σNAME     TXT        10",
                       "  3      σDIR           <DIR>", file_line(4, "RDONLY", "TXT", 10),
                       "  5      SUBDIR         <DIR>", file_line(6, "ARCH", "DAT", 10),
                       "  7      BIG       DAT 117510512", "", CONTINUE}));
  EXPECT_STREQ(abbreviated_directory.file_names[0], "PLAIN.TXT");
  EXPECT_STREQ(abbreviated_directory.file_names[1], "\xE5NAME.TXT");
  // A directory's stored name has "<D>" after the name, with no dot.
  EXPECT_STREQ(abbreviated_directory.file_names[2],
               "\xE5"
               "DIR<D>");
  EXPECT_STREQ(abbreviated_directory.file_names[3], "RDONLY.TXT");
}

TEST_F(Directory, NamesHoldingControlCodesShowTheirGlyphsInTheirColumns) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  const std::string image =
      diskette_of_files("controls.img", {"NEWLINE.TXT", "BACK.TXT", "TABBED.DAT", "NULNAME.TXT"});
  mtools(image, {"mmd %i ::SUB"});
  patch_entry(image, "NEWLINE TXT", 3, {0x0A});
  patch_entry(image, "BACK    TXT", 2, {0x08});
  // After this patch the extension reads "D\tT", so the next patch must find the entry under that
  // new name.
  patch_entry(image, "TABBED  DAT", 9, {0x09});
  patch_entry(image, "TABBED  D\tT", 3, {0x07});
  patch_entry(image, "NULNAME TXT", 3, {0x00});  // ends the name
  patch_entry(image, "SUB        ", 3, {0x0A});
  load(image);
  KeyScript script(pc, {key::ENTER});
  scan_directory(1);

  ASSERT_EQ(script.waits(), 1u);
  // Control codes show as their code page 437 glyphs: 0x0A as ◙, 0x08 as ◘, 0x07 as • and 0x09 as
  // ○. The name's width stays the same.
  expect_rows(script, 0,
              listing({"  1      NEW◙INE   TXT        10", "  2      BA◘K      TXT        20",
                       "  3      TAB•ED    D○T        30", "  4      NUL       TXT        40",
                       "  5      SUB◙           <DIR>", "", CONTINUE}));
  const char* names[] = {"NEW\nINE.TXT", "BA\bK.TXT", "TAB\aED.D\tT", "NUL.TXT"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(abbreviated_directory.file_names[i], names[i]);
}

TEST_F(Directory, SizesShowAllFourBytesAndTheRowsStayInPlace) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  const std::string image =
      diskette_of_files("sizes.img", {"EIGHT.TXT", "NINE.TXT", "TEN.TXT", "AFTER.TXT"});
  // Bytes 28 to 31 are the size, least significant byte first: 00 00 00 01 gives 16777216, 70 11
  // 01 07 gives 117510512, and four FF bytes give 4294967295.
  patch_entry(image, "EIGHT   TXT", 28, {0x00, 0x00, 0x00, 0x01});
  patch_entry(image, "NINE    TXT", 28, {0x70, 0x11, 0x01, 0x07});
  patch_entry(image, "TEN     TXT", 28, {0xFF, 0xFF, 0xFF, 0xFF});
  load(image);
  KeyScript script(pc, {key::ENTER});
  scan_directory(1);

  ASSERT_EQ(script.waits(), 1u);
  expect_rows(script, 0,
              listing({"  1      EIGHT     TXT  16777216", "  2      NINE      TXT 117510512",
                       "  3      TEN       TXT 4294967295", file_line(4, "AFTER", "TXT", 40), "",
                       CONTINUE}));
}

TEST(DirectoryEntry, TheLabelIsTheTrimmedNameFollowedByTheTrimmedExtension) {
  struct Case {
    const char* name_and_extension;  // the 11 bytes
    uint8_t attribute;
    const char* label;
  } cases[] = {
      {"DISKNAME  X", 0x08, "DISKNAMEX"},
      {"MY DISK    ", 0x28, "MY DISK"},          // the archive bit is not looked at
      {"        ABC", 0x08, "No Vol Label"},     // an all-blank name
      {"\xE5OLDLABEL  ", 0x08, "No Vol Label"},  // deleted
      {"LABEL      ", 0x0A, "No Vol Label"},     // hidden: not a plain label
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name_and_extension);
    // The label is preset before each case. A rejected entry must leave "No Vol Label" in place.
    std::strcpy(abbreviated_directory.volume_label, "No Vol Label");
    uint8_t entry[DIR_ENTRY_SIZE] = {};
    std::memcpy(entry, c.name_and_extension, 11);
    entry[11] = c.attribute;
    EXPECT_EQ(decode_dir_entry(entry, 0, 0), 0) << "a label is never counted";
    EXPECT_STREQ(abbreviated_directory.volume_label, c.label);
    EXPECT_STREQ(abbreviated_directory.file_names[0], "");
  }
}

TEST_F(Directory, AfterALoadTheSilentScanGathersThePanelOfTheSample) {
  load(sample("360k"));
  KeyScript script(pc, {});
  scan_directory(0);
  EXPECT_EQ(script.waits(), 0u);
  EXPECT_STREQ(abbreviated_directory.volume_label, "SAMPLE 360K");
  // Directories carry "<D>", and README has no extension, so it gets no dot.
  const char* names[] = {"REPORT.TXT", "SUBDIR<D>", "DATA.OLD<D>", "README"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(abbreviated_directory.file_names[i], names[i]);
  EXPECT_EQ(whole_screen(pc.screen), screen_with(0, {}));
}

TEST_F(Directory, WithNothingLoadedTheCommandIsRefusedInABox) {
  KeyScript script(pc, {key::ENTER});
  report_no_directory();
  ASSERT_EQ(script.waits(), 1u);
  expect_rows(
      script, 0,
      screen_with(9,
                  {top_frame(7, 70, 26, "► Can't Do a Directory! ◄"),
                   inside(7, 70, " You must first load a diskette before you can do a directory"),
                   inside(7, 70, " on it.  Use the load disk option to load a diskette."),
                   inside(7, 70, ""), inside(7, 70, " Press any key to continue ..."),
                   bottom_frame(7, 70)}));
  // The text cell at row 10, column 8 has the error colour, and exactly one tone sounds with the
  // box.
  EXPECT_EQ(script.attribute(0, 10, 8), ERROR_TEXT);
  EXPECT_EQ(pc.screen.tones().size(), 1u);
}

}  // namespace
