/*
 * Tests show_manual, the full-screen manual viewer, by feeding it keys through a KeyScript and
 * reading the screen at each wait for a key. The chapter comes from manual_request, which
 * request() fills with one location per page, in order. The fixture writes a manual page for each
 * of MANUAL_LOCATIONS and a help page for HELP_MANUAL_VIEWER, and loads both indexes before
 * show_manual runs.
 */
#include "help/manual.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_record.h"
#include "help/context_help.h"
#include "help/help_files.h"
#include "help/help_locations.h"
#include "help/help_state.h"
#include "help_test_support.h"
#include "screen/toolkit_state.h"
#include "support/scratch_pc.h"

namespace {

const std::string MANUAL_TITLE_ROW =
    "╔═► On-Line Users' Manual -- Use Home, End, PgUp, and PgDn to move around ◄════╗";

// manual_request is reset first so that no locations remain from an earlier request.
void request(std::vector<int16_t> locations) {
  manual_request = HelpContext{};
  manual_request.location_count = int16_t(locations.size());
  for (size_t i = 0; i < locations.size(); ++i) manual_request.help_location[i] = locations[i];
}

// Drive C: with a manual page for every location the menu asks for and
// the help page about the manual (help location 5).
struct ManualFixture : ScratchPc {
  ManualFixture() {
    std::vector<HelpPage> pages;
    for (int16_t location : MANUAL_LOCATIONS)
      pages.push_back({location, "Manual page " + std::to_string(location)});
    write_pages(drive_c, "VNTLMan", pages);
    write_pages(drive_c, "VNTLHelp", {{HELP_MANUAL_VIEWER, "How to use the manual"}});
    load_help_index();
    load_manual_index();
  }
};

}  // namespace

// Ten PgDn keys show pages 1–10 at waits 0–9, and the tenth PgDn wraps to page 1 at wait 10. End
// then goes to page 10 at wait 11, and 'x' on the last page closes the viewer, which makes 12
// waits. The row checks show that page n displays location 399+n.
TEST(Manual, ProductsHasTenPagesThatWrapAndEndAnyOtherKeyOnTheLastCloses) {
  ManualFixture f;
  request({MANUAL_PRODUCTS, MANUAL_VIRTUAL_PC, MANUAL_DISKETTE_IMAGES, MANUAL_AUTOLOADER,
           MANUAL_FAULT_INJECTION, MANUAL_HELP_COMPILER, MANUAL_INSTALLER, MANUAL_SAMPLE_DISKETTES,
           MANUAL_ORDERING, MANUAL_ARCHIVES_AND_DRIVES});
  std::vector<uint16_t> keys(10, key::PGDN);
  keys.push_back(key::END);
  keys.push_back('x');
  KeyScript script(f.pc, keys);
  show_manual();
  EXPECT_TRUE(script.all_typed());
  ASSERT_EQ(script.waits(), 12u);
  EXPECT_EQ(script.row(0, 0), MANUAL_TITLE_ROW);
  for (int page = 1; page <= 10; ++page) {
    const size_t wait = size_t(page - 1);
    EXPECT_EQ(script.row(wait, 1), viewer_row("Manual page " + std::to_string(399 + page)));
    EXPECT_EQ(script.row(wait, 23), viewer_status(script.free_kb(wait), 399 + page, page, 10));
  }
  EXPECT_EQ(viewer_page(script, 10), 1);   // PgDn on page 10
  EXPECT_EQ(viewer_page(script, 11), 10);  // End
}

// Enter turns the page and closes the viewer on the last page. In a one-page chapter the paging
// keys stay on page 1, and Escape or any other key closes it.
TEST(Manual, PagingOfTwoPageAndOnePageChapters) {
  struct Case {
    const char* name;
    std::vector<int16_t> locations;
    std::vector<uint16_t> keys;
    std::vector<int> pages;  // shown at each wait
  };
  const Case cases[] = {
      {"BenchMrks: Enter turns the page, a second Enter closes",
       {200, 201},
       {key::ENTER, key::ENTER},
       {1, 2}},
      {"a one-page chapter stays on its page for the paging keys",
       {100},
       {key::PGUP, key::PGDN, key::HOME, key::END, key::ESCAPE},
       {1, 1, 1, 1, 1}},
      {"any other key closes a one-page chapter", {500}, {'m'}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualFixture f;
    request(c.locations);
    KeyScript script(f.pc, c.keys);
    show_manual();
    EXPECT_TRUE(script.all_typed());
    ASSERT_EQ(script.waits(), c.pages.size());
    for (size_t i = 0; i < c.pages.size(); ++i) EXPECT_EQ(viewer_page(script, i), c.pages[i]) << i;
  }
}

// F1 opens the help page for location 5 over the manual, 'x' closes it, the manual page is redrawn
// and waits again, and Escape closes the manual. Afterwards the screen and help_context are
// exactly as before, so the F1 help leaves nothing behind.
TEST(Manual, F1ShowsHelpLocation5AndTheManualKeepsWaiting) {
  ManualFixture f;
  help_context_set({20, 21});
  request({300});
  const Rows before = whole_screen(f.pc.screen);
  KeyScript script(f.pc, {key::F1, 'x', key::ESCAPE});
  show_manual();
  ASSERT_EQ(script.waits(), 3u);
  EXPECT_EQ(script.row(1, 1), viewer_row("How to use the manual"));
  EXPECT_EQ(script.row(1, 23), viewer_status(script.free_kb(1), 5, 1, 1));
  // Back on the manual page, still waiting for its key.
  EXPECT_EQ(script.row(2, 0), MANUAL_TITLE_ROW);
  EXPECT_EQ(script.row(2, 1), viewer_row("Manual page 300"));
  // Everything as it was before.
  EXPECT_EQ(whole_screen(f.pc.screen), before);
  EXPECT_EQ(help_context.location_count, 2);
  EXPECT_EQ(help_context.help_location[0], 20);
}

// The text file is removed after the index is loaded, so the chapter still has two pages. The
// error rows appear at screen rows 5 and 10, which are page rows 4 and 9 shifted down by the
// frame.
TEST(Manual, WithoutItsTextFileEveryPageShowsTheErrorText) {
  ManualFixture f;
  f.drive_c.remove("VNTLMan.TXT");
  request({200, 201});
  KeyScript script(f.pc, {key::PGDN, key::ESCAPE});
  show_manual();
  ASSERT_EQ(script.waits(), 2u);
  for (size_t wait : {0u, 1u}) {
    EXPECT_EQ(script.row(wait, 5),
              viewer_row("   Error opening VNTLMAN.TXT!  Both VNTLMAN.TXT AND VNTLMAN.INX"));
    EXPECT_EQ(script.row(wait, 10),
              viewer_row(
                  "   Some versions of VNTL may not include the manual due to space limitations!"));
  }
  EXPECT_EQ(script.row(1, 23), viewer_status(script.free_kb(1), 201, 2, 2));
}
