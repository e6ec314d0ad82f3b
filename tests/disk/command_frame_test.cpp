// What every diskette command shares: F1 in each of its waits shows that
// wait's own help pages and the wait goes on; and at the end the cursor,
// the windows and the help context are as the command found them.

#include <gtest/gtest.h>

#include <functional>

#include "disk/cluster_map.h"
#include "disk/copier.h"
#include "disk/directory.h"
#include "disk/disk_state.h"
#include "disk/drive_status.h"
#include "disk/loader.h"
#include "disk/validate_drive.h"
#include "disk_command_fixture.h"
#include "help/context_help.h"
#include "help/help_files.h"
#include "help/help_locations.h"
#include "screen/direct_video.h"
#include "screen/window.h"

namespace {

using namespace disk_test;

// Writes a help file on drive C: holding one page for each help location the cases reach, each
// page's text naming its location, and then loads the help index. Writing the pages before
// load_help_index matters: F1 in a wait can only find pages the loaded index knows.
class CommandFrame : public DiskCommand {
 protected:
  CommandFrame() {
    std::vector<HelpPage> pages;
    for (int16_t location :
         {HELP_DRIVE_VALIDATION, HELP_READ_ERROR, HELP_COPY_ERROR, HELP_COPY_ERROR_CODES,
          HELP_CLUSTER_MAP, HELP_DRIVE_STATUS, HELP_CANT_DO_DIRECTORY})
      pages.push_back({location, "Help for location " + std::to_string(location) + "."});
    write_pages(drive_c, "VNTLHelp", pages);
    load_help_index();
  }
  // Buffer that show_cluster_map fills. It is a zeroed member so that the lambda capturing `this`
  // can hand it over.
  uint8_t map_buffer[FAT_BUFFER_SIZE] = {};
};

TEST_F(CommandFrame, F1ShowsTheHelpOfTheWaitAndTheCommandPutsEverythingBack) {
  constexpr uint16_t NEXT = 'x';  // turns a help page; after the last, closes the viewer
  struct Case {
    const char* name;
    std::function<void()> run;
    std::vector<uint16_t> keys_before_f1, keys_after_help;
    std::vector<int16_t> locations;  // 0: the page saying there is no help here
  };
  const Case cases[] = {
      {"drive check", [] { validate_drive(A); }, {}, {'N'}, {HELP_DRIVE_VALIDATION}},
      {"Read Error", [] { load_source_disk(A); }, {'N'}, {key::ENTER}, {HELP_READ_ERROR}},
      {"Copy Error",
       [this] {
         insert(A, sample("360k"));
         ASSERT_EQ(load_source_disk(A), 0);
         insert(B, dir.file("protected.img") + ":ro");
         copy_disk(B, source_format);
       },
       {},
       {key::ENTER},
       {HELP_COPY_ERROR, HELP_COPY_ERROR_CODES}},
      {"cluster map",
       [this] {
         insert(B, sample("160k"));
         show_cluster_map(B, map_buffer);
       },
       {},
       {key::ENTER},
       {HELP_CLUSTER_MAP}},
      {"drive status",
       [this] {
         insert(B, sample("160k"));
         show_drive_status(B);
       },
       {},
       {key::ENTER},
       {HELP_DRIVE_STATUS}},
      {"Can't Do a Directory!",
       [] { report_no_directory(); },
       {},
       {key::ENTER},
       {HELP_CANT_DO_DIRECTORY}},
      {"directory listing",
       [this] {
         insert(A, sample("360k"));
         ASSERT_EQ(load_source_disk(A), 0);
         scan_directory(1);
       },
       {},
       {key::ENTER},
       {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys in the order the waits take them. For "Copy Error" that is F1, two NEXT presses (one
    // per page, the second closing the viewer) and ENTER: four waits, with F1 at wait 0.
    std::vector<uint16_t> keys = c.keys_before_f1;
    keys.push_back(key::F1);
    keys.insert(keys.end(), c.locations.size(), NEXT);
    keys.insert(keys.end(), c.keys_after_help.begin(), c.keys_after_help.end());
    // A known starting state: help context 42, and a hidden cursor at row 3, column 4. The checks
    // after the run compare against exactly these values.
    help_context_set({42});
    cursor_visible = 0;
    cursor_show(0);
    cursor_set_position(3, 4, 0);
    KeyScript script(pc, keys);
    c.run();

    // One wait per scripted key proves that F1 did not end the command's wait; the command went on
    // waiting after the viewer closed.
    ASSERT_EQ(script.waits(), keys.size());
    EXPECT_TRUE(script.all_typed());
    const size_t at_f1 = c.keys_before_f1.size(), pages = c.locations.size();
    // The wait at_f1 + 1 + page shows page page+1 of pages. For "Copy Error", waits 1 and 2 show
    // pages 1/2 and 2/2 of the two copy-error locations.
    for (size_t page = 0; page < pages; ++page)
      EXPECT_EQ(script.row(at_f1 + 1 + page, VIEWER_STATUS_ROW),
                viewer_status(script.free_kb(at_f1 + 1 + page), c.locations[page], int(page) + 1,
                              int(pages)));
    // Once the viewer closes, the next wait's screen equals the screen at the F1 wait, row for
    // row, so the viewer put back everything it covered.
    for (int r = 0; r < 25; ++r)
      EXPECT_EQ(script.row(at_f1 + 1 + pages, r), script.row(at_f1, r)) << "row " << r;

    EXPECT_EQ(whole_screen(pc.screen), screen_with(0, {}));
    EXPECT_EQ(window_count, 0);
    EXPECT_EQ(active_window, nullptr);
    EXPECT_EQ(help_context.location_count, 1);
    EXPECT_EQ(help_context.help_location[0], 42);
    EXPECT_EQ(cursor_visible, 0);
    EXPECT_EQ(cursor_row(), 3);
    EXPECT_EQ(cursor_column(), 4);
  }
}

}  // namespace
