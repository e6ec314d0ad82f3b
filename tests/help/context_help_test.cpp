/*
 * Checks the context help that get_key opens on F1: a framed viewer over the whole screen, the
 * pages for the locations help_context_set names, the paging keys, and the screen put back on
 * close. KeyScript feeds its keys in order to a ScratchPc and records the screen at each wait.
 * Wait 0 is therefore the screen on which F1 is read, and viewer pages show from wait 1.
 * HelpFixture writes help pages to drive C: before loading the help index. The last tests cover
 * get_key_upper, flush_keys, and saving and restoring the help context record.
 */
#include "help/context_help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "help/help_files.h"
#include "help/help_state.h"
#include "help/key_wait.h"
#include "help_test_support.h"
#include "screen/keyboard.h"
#include "screen/toolkit_state.h"
#include "support/scratch_pc.h"

namespace {

// The frame's top row, which marks a wait where the viewer is on screen.
const std::string HELP_TITLE_ROW =
    "╔═► Context Sensitive Help -- Use Home, End, PgUp, and PgDn to move around ◄═══╗";

// A machine whose drive C: holds help pages for the menu (20, 21) and the
// manual (5).
struct HelpFixture : ScratchPc {
  // The pages are on drive C: before load_help_index runs, so the index it loads can point at
  // them.
  HelpFixture() {
    write_pages(drive_c, "VNTLHelp",
                {{20, "About the menu and its keys."}, {21, "Moving around"}, {5, "Manual"}});
    load_help_index();
  }
};

}  // namespace

// F1 opens the viewer on location 20, 'x' turns to page 2, 'y' on the last page closes it, and 'z'
// is what get_key returns. That makes four waits: the screen before, pages 1 and 2, and the
// restored screen.
TEST(ContextHelp, F1OpensTheViewerAndTheCallerGetsTheKeyAfterItCloses) {
  HelpFixture f;
  // These settings show in the attributes below: border colour 15 and secondary colour 2 become
  // the low nibbles of 0x1F and 0x12.
  live_config.border_text_color = 15;
  live_config.secondary_text_color = 2;
  help_context_set({20, 21});
  const std::vector<std::string> before = whole_screen(f.pc.screen);
  KeyScript script(f.pc, {key::F1, 'x', 'y', 'z'});

  EXPECT_EQ(get_key(), 'z');
  ASSERT_EQ(script.waits(), 4u);
  expect_rows(script, 0, before);
  EXPECT_EQ(script.row(1, 0), HELP_TITLE_ROW);
  EXPECT_EQ(script.row(1, 1), viewer_row("About the menu and its keys."));
  EXPECT_EQ(script.row(1, 2), viewer_row(""));
  EXPECT_EQ(script.row(1, 23), viewer_status(script.free_kb(1), 20, 1, 2));
  EXPECT_EQ(script.row(1, 24), "╚" + repeat("═", 78) + "╝");
  EXPECT_EQ(script.attribute(1, 0, 0), 0x1F);   // frame: border text on the alternate background
  EXPECT_EQ(script.attribute(1, 23, 3), 0x12);  // status: secondary text
  EXPECT_EQ(script.attribute(1, 1, 1), 0x1E);   // the page: main text
  // The second page replaces the first entirely.
  EXPECT_EQ(script.row(2, 1), viewer_row("Moving around"));
  EXPECT_EQ(script.row(2, 23), viewer_status(script.free_kb(2), 21, 2, 2));
  expect_rows(script, 3, before);
  EXPECT_EQ(help_active, 0);
}

// Inside the viewer, F1 acts like any other key and turns the page, so three F1 presses give page
// 1, then page 2, then a close. Wait 3 shows the original screen, so no second viewer stayed open.
TEST(ContextHelp, F1InsideTheViewerTurnsThePageAndNeverOpensASecondViewer) {
  HelpFixture f;
  help_context_set({20, 21});
  const std::vector<std::string> before = whole_screen(f.pc.screen);
  KeyScript script(f.pc, {key::F1, key::F1, key::F1, 'q'});
  EXPECT_EQ(get_key(), 'q');
  ASSERT_EQ(script.waits(), 4u);
  EXPECT_EQ(viewer_page(script, 1), 1);
  EXPECT_EQ(viewer_page(script, 2), 2);
  expect_rows(script, 3, before);
}

// Each case opens with F1 and ends with 'z' for get_key, so there is one wait more than the pages
// listed. PgUp and PgDn wrap around the two pages, and Home and End jump. Escape closes at once,
// and any other key turns forward and closes after the last page.
TEST(ContextHelp, PagingKeysOnATwoPageContext) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;  // pressed in the viewer
    std::vector<int> pages;      // shown at each wait; 0 once it has closed
  };
  const Case cases[] = {
      {"PgUp wraps to the last page, PgDn back to the first",
       {key::PGUP, key::PGDN, key::ESCAPE},
       {1, 2, 1, 0}},
      {"End shows the last page, Home the first",
       {key::END, key::HOME, key::END, key::ESCAPE},
       {1, 2, 1, 2, 0}},
      {"Escape closes from the first page", {key::ESCAPE}, {1, 0}},
      {"other keys turn the page and close after the last", {'a', key::ENTER}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelpFixture f;
    help_context_set({20, 21});
    std::vector<uint16_t> keys = {key::F1};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    keys.push_back('z');
    KeyScript script(f.pc, keys);
    EXPECT_EQ(get_key(), 'z');
    ASSERT_EQ(script.waits(), c.pages.size() + 1);
    for (size_t i = 0; i < c.pages.size(); ++i)
      EXPECT_EQ(viewer_page(script, i + 1), c.pages[i]) << i;
  }
}

// An empty context still opens the viewer, on a fixed apology page labelled location 0, one page
// of one, and even Home closes it.
TEST(ContextHelp, WithoutLocationsTheNoHelpPageNamesLocation0AndAnyKeyClosesIt) {
  HelpFixture f;
  help_context_set({});
  EXPECT_EQ(help_context.location_count, 0);
  EXPECT_EQ(help_context.help_location[0], 0);
  const std::vector<std::string> before = whole_screen(f.pc.screen);
  KeyScript script(f.pc, {key::F1, key::HOME, 'z'});
  EXPECT_EQ(get_key(), 'z');
  ASSERT_EQ(script.waits(), 3u);
  EXPECT_EQ(script.row(1, 0), HELP_TITLE_ROW);
  for (int r : {1, 2, 3, 4, 7}) EXPECT_EQ(script.row(1, r), viewer_row("")) << r;
  EXPECT_EQ(script.row(1, 5),
            viewer_row("     Sorry no context sensitive help has been defined for this location."));
  EXPECT_EQ(
      script.row(1, 6),
      viewer_row("     Please make note of what help needs to be provided here and notify us."));
  EXPECT_EQ(script.row(1, 23), viewer_status(script.free_kb(1), 0, 1, 1));
  expect_rows(script, 2, before);
}

// With load_help_index run on a bare drive C:, each location still gets its page, showing the
// error text and an empty installed path. The status row keeps location 21, page 2 of 2.
TEST(ContextHelp, WithoutHelpFilesEveryPageShowsTheErrorText) {
  ScratchPc f;
  load_help_index();
  help_context_set({20, 21});
  KeyScript script(f.pc, {key::F1, 'a', 'b', 'z'});
  EXPECT_EQ(get_key(), 'z');
  for (size_t wait : {1u, 2u}) {
    EXPECT_EQ(script.row(wait, 5), viewer_row("   No help available for this help location."));
    EXPECT_EQ(script.row(wait, 8), viewer_row("   Installed path: "));
  }
  EXPECT_EQ(script.row(2, 23), viewer_status(script.free_kb(2), 21, 2, 2));
}

// F1 on help text that never ends: the viewer shows at once, cut short or
// as missing, and its keys work.
TEST(ContextHelp, AnEndlessOrHugeHelpTextStillShowsAPageThatAnswersKeys) {
  // plant puts the help text on drive C: after an index with one entry for location 20 has been
  // written, and before the index is loaded.
  struct Case {
    const char* name;
    void (*plant)(const ScratchDrive& drive);
    std::string first_row;
  } cases[] = {
      {"a link to an endless device",
       [](const ScratchDrive& drive) {
         // A link to /dev/zero reads without end; the viewer's first row comes out blank.
         std::filesystem::create_symlink("/dev/zero", drive.options().c_root / "VNTLHelp.TXT");
       },
       ""},
      {"5 MB without a '#'",
       [](const ScratchDrive& drive) {
         // Five mebibytes with no '#': the first row shows 78 'x', the width inside the frame.
         drive.write("VNTLHelp.TXT", std::string(5 * 1024 * 1024, 'x'));
       },
       std::string(78, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchPc f;
    f.drive_c.write("VNTLHelp.INX", index_bytes({{20, 0}}));
    c.plant(f.drive_c);
    load_help_index();
    help_context_set({20});
    KeyScript script(f.pc, {key::F1, key::ESCAPE, 'z'});
    EXPECT_EQ(get_key(), 'z');
    ASSERT_EQ(script.waits(), 3u);
    EXPECT_EQ(script.row(1, 1), viewer_row(c.first_row));
    EXPECT_NE(script.row(1, 23).find("Location 20 page 1 of 1.  Press any key."),
              std::string::npos);
  }
}

// Only 'a' to 'z' change. Their neighbours '`' and '{', a byte above 127 and an extended key pass
// through unchanged.
TEST(GetKeyUpper, TurnsOnlyLowerCaseLettersIntoCapitals) {
  FreshPc pc;
  const uint16_t typed[] = {'a', 'z', '`', '{', 'Q', 0xE1, key::UP};
  const uint16_t expected[] = {'A', 'Z', '`', '{', 'Q', 0xE1, key::UP};
  for (uint16_t k : typed) pc.screen.type(k);
  for (uint16_t e : expected) EXPECT_EQ(get_key_upper(), e);
}

// The queued keys are dropped, and key_waits stays 0, so flushing never waits for a key.
TEST(FlushKeys, DropsWaitingKeysWithoutWaitingForMore) {
  FreshPc pc;
  pc.screen.type({'a', key::ENTER, key::ESCAPE});
  flush_keys();
  EXPECT_EQ(key_available(), 0);
  EXPECT_EQ(pc.screen.key_waits(), 0u);
}

// An F1 among the waiting keys is acted on: location 5's page shows at the script's first wait,
// 'x' closes it, and the flush then ends with no keys left.
TEST(FlushKeys, AWaitingF1ShowsTheHelpAndTheFlushThenEnds) {
  HelpFixture f;
  help_context_set({5});
  f.pc.screen.type({'a', key::F1});
  KeyScript script(f.pc, {'x'});  // closes the help
  flush_keys();
  ASSERT_EQ(script.waits(), 1u);
  EXPECT_EQ(script.row(0, 1), viewer_row("Manual"));
  EXPECT_EQ(key_available(), 0);
}

// Setting one location clears the slot after it, as help_location[1] reads 0. Restoring brings
// back both the count and the slots saved.
TEST(HelpContext, SaveAndRestoreCopyTheWholeRecord) {
  FreshPc pc;
  help_context_set({1100, 1101});
  HelpContext saved;
  help_context_save(saved);
  help_context_set({1200});
  EXPECT_EQ(help_context.location_count, 1);
  EXPECT_EQ(help_context.help_location[0], 1200);
  EXPECT_EQ(help_context.help_location[1], 0);
  help_context_restore(saved);
  EXPECT_EQ(help_context.location_count, 2);
  EXPECT_EQ(help_context.help_location[0], 1100);
  EXPECT_EQ(help_context.help_location[1], 1101);
}
