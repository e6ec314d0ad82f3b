// The whole interactive run through program_entry: the menu, the commands it
// dispatches, the "Abbreviated Directory" panel and the way back to DOS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/program_menu.h"
#include "app/startup.h"
#include "config/config_record.h"
#include "disk/disk_state.h"
#include "disk/formats.h"
#include "help/help_locations.h"
#include "help/help_test_support.h"
#include "pc/diskette_controller.h"
#include "pc/keys.h"
#include "support/expected_screen.h"
#include "support/root_entry.h"
#include "support/scratch_pc.h"
#include "support/temp_dir.h"

namespace {

constexpr uint8_t HIGHLIGHT = 0x4E;  // the menu's highlight in the default colours
const std::string SAMPLE_360K = std::string(VANTREL_DATA_DIR) + "/samples/sample-360k.img";
const std::string TITLE_PROMPT_ROW =
    "║   Press function key F1 for help at any time.  Press any key to continue.    ║";

// From a menu whose pull-down is open: back to the bar, Escape for "Quit",
// Enter on "Exit-DOS", and a key for the closing title screen.
const std::vector<uint16_t> QUIT_FROM_PULL_DOWN = {key::ESCAPE, key::ESCAPE, key::ENTER,
                                                   key::ENTER};

std::vector<uint16_t> keys(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The texts in the menu's highlight on the bar and pull-down rows, joined by
// '|': "Copy    |Directory" is the Copy pull-down open on "Directory".
std::string highlighted(const KeyScript& script, size_t wait) {
  std::string out;
  for (int r = 1; r <= 9; ++r) {
    const std::vector<std::string> row = cells(script.row(wait, r));
    for (int c = 0; c < 80; ++c) {
      if (script.attribute(wait, r, c) != HIGHLIGHT) continue;
      if (c == 0 || script.attribute(wait, r, c - 1) != HIGHLIGHT) out += out.empty() ? "" : "|";
      out += row[size_t(c)];
    }
  }
  return out;
}

const std::string PANEL_HEADER =
    " Volume Label  File name #1   File name #2   File name #3   File name #4";

Rows panel(const std::string& names) {
  return screen_with(
      centred_title(16, 1, 19, 78, "► Abbreviated Directory ◄", {PANEL_HEADER, names}));
}

// A run of the whole program on a scratch drive C:, with the sample 360K
// diskette in A: unless a test puts something else there.
struct ProgramRun : ScratchPc {
  ProgramRun() { insert(0, SAMPLE_360K + ":ro"); }
};

}  // namespace

TEST(MainLoop, FirstMenuHighlightsManualAndQuittingRestoresTheDosScreenWithoutAQuestion) {
  ProgramRun run;
  // A configuration file is read before the backdrop is drawn.
  set_default_config();
  ConfigRecord config = live_config;
  config.main_background = 2;
  run.drive_c.write("VNTL.CNF", std::string(reinterpret_cast<const char*>(&config), sizeof config));
  // What DOS showed, and where its cursor stood.
  uint8_t* page = run.pc.machine.video.page_memory(0);
  for (int i = 0; i < 80 * 25; ++i) {
    page[i * 2] = uint8_t('A' + i % 26);
    page[i * 2 + 1] = uint8_t(0x07 + i % 5 * 16);
  }
  const std::vector<uint8_t> dos_screen(page, page + 80 * 25 * 2);
  run.pc.machine.video.set_cursor_position(0, 7, 12);

  KeyScript script(run.pc, {key::ENTER, key::ESCAPE, key::ENTER, key::ENTER});
  ASSERT_EQ(program_entry({}), 0);
  ASSERT_EQ(script.waits(), 4u);
  EXPECT_EQ(script.row(0, 23), TITLE_PROMPT_ROW);
  EXPECT_EQ(highlighted(script, 1), "Manual  ");
  EXPECT_EQ(script.row(1, 3), std::string(80, ' '));  // nothing hangs from the bar
  EXPECT_EQ(
      script.row(1, 23),
      "║" + pad(" On-Line manual.  Use F1 in specific areas for more information.", 78) + "║");
  EXPECT_EQ(script.attribute(1, 12, 40), 0x2E);  // the backdrop, in the file's main background
  EXPECT_EQ(highlighted(script, 2), "Quit    |Exit-DOS");
  EXPECT_EQ(script.row(3, 23), TITLE_PROMPT_ROW);  // Exit-DOS leads straight to the title

  EXPECT_EQ(std::vector<uint8_t>(page, page + 80 * 25 * 2), dos_screen);
  EXPECT_EQ(run.pc.machine.video.cursor(0).row, 7);
  EXPECT_EQ(run.pc.machine.video.cursor(0).column, 12);
  EXPECT_EQ(run.pc.machine.video.cursor_start() & 0x20, 0);  // shown
  EXPECT_EQ(run.beeps(), 0u);
}

TEST(MainLoop, CommandsThatNeedALoadedDisketteRefuseAndTheMenuReopensOnThem) {
  struct Case {
    std::vector<uint16_t> choose;
    std::string title_row_part;
    std::string reopened;
  } cases[] = {
      {{'C', 'D'}, "► Can't Do a Directory! ◄", "Copy    |Directory"},
      {{'C', 'A'}, "► Can't Copy Disk! ◄", "Copy    |A Copy A:"},
      {{'C', 'B'}, "► Can't Copy Disk! ◄", "Copy    |B Copy B:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reopened);
    ProgramRun run;
    KeyScript script(run.pc, keys({{key::ENTER}, c.choose, {'x'}, QUIT_FROM_PULL_DOWN}));
    ASSERT_EQ(program_entry({}), 0);
    ASSERT_TRUE(script.all_typed());
    EXPECT_NE(script.row(3, 9).find(c.title_row_part), std::string::npos) << script.row(3, 9);
    EXPECT_EQ(highlighted(script, 4), c.reopened);
    EXPECT_EQ(run.beeps(), 1u);
  }
}

TEST(MainLoop, AfterColorsSoundAndPathsTheInstallMenuReopensOnRetain) {
  struct Case {
    std::vector<uint16_t> choose_and_leave;
    std::string reopened;
  } cases[] = {
      {{'I', 'C', key::ESCAPE}, "Install |Retain  "},
      {{'I', 'S', key::ESCAPE}, "Install |Retain  "},
      {{'I', 'P', key::ESCAPE}, "Install |Retain  "},
      {{'I', 'L', key::ESCAPE}, "Install |Load&Use"},
      {{'C', 'F', key::ESCAPE}, "Copy    |FormatOpt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reopened + " after " + std::string(1, char(c.choose_and_leave[1])));
    ProgramRun run;
    KeyScript script(run.pc, keys({{key::ENTER}, c.choose_and_leave, QUIT_FROM_PULL_DOWN}));
    ASSERT_EQ(program_entry({}), 0);
    ASSERT_TRUE(script.all_typed());
    EXPECT_EQ(highlighted(script, 4), c.reopened);
  }
}

TEST(MainLoop, ACodeThatNamesNoCommandBeepsAndTheMenuReopensOnIt) {
  ProgramRun run;
  // Every item of the program's menu names a command; give "Quit" a second
  // item that names none once the menu has been built.
  const std::vector<uint16_t> typed = {key::ENTER,  'Q',        'Z',       key::ESCAPE,
                                       key::ESCAPE, key::ENTER, key::ENTER};
  size_t wait = 0;
  std::string reopened_row;
  uint8_t reopened_attribute = 0;
  run.pc.screen.on_key_wait([&] {
    if (wait == 0) {
      menu_table.item_count[5] = 2;
      menu_table.item_text[5][1] = "Zap     ";
      menu_table.item_help[5][1] = "Names no command.";
    }
    if (wait == 3) {
      reopened_row = run.pc.screen.row_text(4);
      reopened_attribute = run.pc.screen.attribute(4, 54);
    }
    run.pc.screen.type(typed.at(wait++));
  });
  ASSERT_EQ(program_entry({}), 0);
  EXPECT_EQ(wait, typed.size());
  EXPECT_EQ(run.beeps(), 1u);
  EXPECT_EQ(cells_at(reopened_row, 54, 8), "Zap     ");
  EXPECT_EQ(reopened_attribute, HIGHLIGHT);
}

TEST(MainLoop, PanelShowsTheLabelAndFirstFourNamesOfTheLoadedDiskette) {
  TempDir folder;
  // A formatted 360K diskette whose root directory is empty: only the media
  // byte and the rest of the first FAT entry.
  std::vector<uint8_t> empty(368640, 0);
  empty[512] = 0xFD;
  empty[513] = empty[514] = 0xFF;
  write_file(folder.file("empty.img"), empty);
  // The sample with control codes in its names: each shows as its glyph in its column.
  std::vector<uint8_t> controls = read_file(SAMPLE_360K);
  EXPECT_TRUE(patch_root_entry(controls, "SAMPLE 360K", 6, {0x09}));
  EXPECT_TRUE(patch_root_entry(controls, "REPORT  TXT", 2, {0x0A}));
  EXPECT_TRUE(patch_root_entry(controls, "SUBDIR     ", 3, {0x08}));
  EXPECT_TRUE(patch_root_entry(controls, "DATA    OLD", 8, {0x0A}));
  write_file(folder.file("controls.img"), controls);
  struct Case {
    std::string image;
    std::string names;
  } cases[] = {
      {SAMPLE_360K, " SAMPLE 360K   REPORT.TXT     SUBDIR<D>      DATA.OLD<D>    README"},
      {folder.file("empty.img"), " No Vol Label"},
      {folder.file("controls.img"),
       " SAMPLE○360K   RE◙ORT.TXT     SUB◘IR<D>      DATA.◙LD<D>    README"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    ProgramRun run;
    run.insert(0, c.image + ":ro");
    KeyScript script(run.pc, keys({{key::ENTER, 'C', '1'}, QUIT_FROM_PULL_DOWN}));
    ASSERT_EQ(program_entry({}), 0);
    expect_rows(script, 3, panel(c.names), 16, 19);
    EXPECT_EQ(highlighted(script, 3), "Copy    |1 Load A:");
    EXPECT_EQ(script.attribute(3, 18, 2), 0x1E);
    EXPECT_EQ(script.attribute(3, 16, 1), 0x13);
    EXPECT_EQ(script.row(1, 17), std::string(80, ' '));  // no panel before the load
  }
}

TEST(MainLoop, AFailedLoadTakesThePanelAway) {
  ProgramRun run;  // drive B: stays empty
  KeyScript script(run.pc, keys({{key::ENTER, 'C', '1', '2', 'N', 'x'}, QUIT_FROM_PULL_DOWN}));
  ASSERT_EQ(program_entry({}), 0);
  ASSERT_TRUE(script.all_typed());
  EXPECT_EQ(script.row(3, 18),
            panel(" SAMPLE 360K   REPORT.TXT     SUBDIR<D>      DATA.OLD<D>    README")[18]);
  EXPECT_NE(script.row(4, 12).find("Error reading drive B:  Try again"), std::string::npos);
  EXPECT_NE(script.row(5, 10).find("► Read Error ◄"), std::string::npos);
  for (int r = 16; r <= 19; ++r) EXPECT_EQ(script.row(6, r), std::string(80, ' ')) << r;
  EXPECT_EQ(highlighted(script, 6), "Copy    |2 Load B:");
  EXPECT_EQ(source_loaded, 0);
}

// Five copies after one load, one key each, onto blank diskettes from an
// autoloader. Writing a blank fails until the copier switches formatting on,
// so each copy shows that the loop switched it off again before the next.
TEST(MainLoop, FiveCopiesAfterOneLoadAreNumberedOneToFiveAndEachStartsWithoutFormatting) {
  TempDir copies;
  ProgramRun run;
  run.insert(1, copies.file("copy-%02d.img"));
  struct Call {
    std::string copy_line;
    uint8_t function;
  };
  std::vector<Call> calls;
  run.pc.machine.diskettes.observer = [&](const pc::DiskCall& call) {
    if (call.drive == 1 &&
        (call.function == pc::DISK_FUNCTION_WRITE || call.function == pc::DISK_FUNCTION_FORMAT))
      calls.push_back({run.pc.screen.row_text(13, 27, 22), call.function});
  };
  KeyScript script(
      run.pc, keys({{key::ENTER, 'C', '1', 'B', key::ENTER, key::ENTER, key::ENTER, key::ENTER},
                    QUIT_FROM_PULL_DOWN}));
  ASSERT_EQ(program_entry({}), 0);
  ASSERT_TRUE(script.all_typed());
  for (size_t wait = 4; wait <= 8; ++wait)
    EXPECT_EQ(highlighted(script, wait), "Copy    |B Copy B:");

  std::vector<std::string> copy_lines;
  std::set<std::string> formatting;  // copies that switched formatting on
  for (const Call& call : calls) {
    if (call.function == pc::DISK_FUNCTION_FORMAT) formatting.insert(call.copy_line);
    if (!copy_lines.empty() && copy_lines.back() == call.copy_line) continue;
    copy_lines.push_back(call.copy_line);
    EXPECT_EQ(call.function, pc::DISK_FUNCTION_WRITE) << call.copy_line;  // not formatting yet
  }
  EXPECT_EQ(formatting.size(), 5u);
  std::vector<std::string> expected;
  for (int n = 1; n <= 5; ++n) expected.push_back("  Making copy number " + std::to_string(n));
  EXPECT_EQ(copy_lines, expected);
  EXPECT_EQ(copies_made, 5);
  const std::vector<uint8_t> source = read_file(SAMPLE_360K);
  for (int n = 1; n <= 5; ++n) {
    const std::string copy = copies.file("copy-0" + std::to_string(n) + ".img");
    EXPECT_EQ(read_file(copy), source) << copy;
  }
  EXPECT_TRUE(read_file(copies.file("copy-06.img")).empty()) << "only the next blank's claim";
}

// FormatOpt: the box shows the setting in force, Y puts forced formatting in
// force at once, and the next copy formats every track before writing it.
TEST(MainLoop, ForcedFormatAnsweredYesMakesTheNextCopyFormatEveryTrack) {
  TempDir copies;
  ProgramRun run;
  run.insert(1, copies.file("copy.img"));
  std::vector<uint8_t> first_call_of_cylinder(40, 0);
  run.pc.machine.diskettes.observer = [&](const pc::DiskCall& call) {
    if (call.drive == 1 && call.cylinder < 40 && first_call_of_cylinder[call.cylinder] == 0 &&
        (call.function == pc::DISK_FUNCTION_WRITE || call.function == pc::DISK_FUNCTION_FORMAT))
      first_call_of_cylinder[call.cylinder] = call.function;
  };
  KeyScript script(
      run.pc, keys({{key::ENTER, 'C', '1', 'F', 'y', 'F', key::ESCAPE, 'B'}, QUIT_FROM_PULL_DOWN}));
  ASSERT_EQ(program_entry({}), 0);
  ASSERT_TRUE(script.all_typed());
  EXPECT_NE(script.row(4, 14).find("Current default is N."), std::string::npos)
      << script.row(4, 14);
  EXPECT_NE(script.row(6, 14).find("Current default is Y."), std::string::npos)
      << script.row(6, 14);
  EXPECT_EQ(first_call_of_cylinder, std::vector<uint8_t>(40, pc::DISK_FUNCTION_FORMAT));
  EXPECT_EQ(live_config.force_format, 1);
  EXPECT_EQ(pending_config.force_format, 1);
  EXPECT_EQ(read_file(copies.file("copy.img")), read_file(SAMPLE_360K));
}

// The Manual menu with the manual as it ships: paging through each chapter
// with Enter shows every page there is, archives and real drives among
// them, and none still says that diskettes are only raw image files.
TEST(MainLoop, EveryPageOfTheManualAsShippedIsInAChapter) {
  pc::MachineOptions options;
  options.append_dir = VANTREL_DATA_DIR;
  ScratchPc f(options);
  const std::vector<uint16_t> menu =
      keys({{key::ENTER, 'M', 'V', 'B', 'H', 'P', 'M'}, QUIT_FROM_PULL_DOWN});
  std::map<int, std::string> pages;  // each page's text, its rows joined, one space between words
  size_t next = 0;
  f.pc.screen.on_key_wait([&] {
    if (f.pc.screen.row_text(0).find("On-Line Users' Manual") == std::string::npos) {
      if (next < menu.size()) f.pc.screen.type(menu[next++]);
      return;
    }
    const std::string status = f.pc.screen.row_text(23);
    const size_t location = status.find("Location ");
    ASSERT_NE(location, std::string::npos) << status;
    std::string text;
    for (int row = 1; row <= 22; ++row) {
      const std::vector<std::string> row_cells = cells(f.pc.screen.row_text(row));
      std::string inside;
      for (size_t c = 1; c + 1 < row_cells.size(); ++c) inside += row_cells[c];
      text += " " + inside.substr(0, inside.find_last_not_of(' ') + 1);
    }
    text.erase(
        std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
        text.end());
    pages[std::stoi(status.substr(location + 9))] = text;
    f.pc.screen.type(key::ENTER);  // the next page; after the last one, the menu
  });
  ASSERT_EQ(program_entry({}), 0);
  EXPECT_EQ(next, menu.size());

  std::set<int> shown;
  for (const auto& [location, text] : pages) shown.insert(location);
  EXPECT_EQ(shown, std::set<int>(std::begin(MANUAL_LOCATIONS), std::end(MANUAL_LOCATIONS)));
  const auto names = [&](const std::string& word) {
    return [&word](const auto& page) { return page.second.find(word) != std::string::npos; };
  };
  EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), names("IMD")) &&
              std::any_of(pages.begin(), pages.end(), names("/dev/fd0")))
      << "no page on archives and real drives";
  for (const std::string stale : {"Diskettes are raw image files", "The diskettes are image files",
                                  "Each holds an image file, or nothing"})
    EXPECT_FALSE(std::any_of(pages.begin(), pages.end(), names(stale))) << stale;
}
