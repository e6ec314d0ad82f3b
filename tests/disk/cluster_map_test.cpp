#include "disk/cluster_map.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "disk_command_fixture.h"

namespace {

using namespace disk_test;

const std::string LEGEND = " Disk map:   * = Data   . = Blank";
const std::string PROMPT = "              Press any key to continue.";

// The whole screen while the map window shows `lines` inside.
std::vector<std::string> map_screen(const std::vector<std::string>& lines) {
  return screen_with(4, window_rows(4, 7, 20, 72, 9, "► Cluster Usage Map ◄", lines));
}

// The map lines of `marks` (one character per FAT entry from entry 0), 50 to a line.
std::vector<std::string> map_lines(const std::string& marks) {
  std::vector<std::string> lines;
  for (size_t n = 0; n < marks.size(); n += 50) {
    char label[32];
    std::snprintf(label, sizeof label, " Cluster %3zu ", n);
    lines.push_back(label + marks.substr(n, 50));
  }
  return lines;
}

// The window of a map: legend, map lines, prompt.
std::vector<std::string> map_window(const std::string& marks) {
  std::vector<std::string> lines = {"", LEGEND, ""};
  for (const std::string& line : map_lines(marks)) lines.push_back(line);
  lines.insert(lines.end(), {"", PROMPT});
  return map_screen(lines);
}

// A FAT entry written into the first FAT of an image (at byte 512).
void set_fat12(std::vector<uint8_t>& image, size_t n, uint16_t value) {
  uint8_t* at = image.data() + SECTOR + n * 3 / 2;
  const uint16_t word = uint16_t(at[0] | at[1] << 8);
  const uint16_t entry =
      n % 2 ? uint16_t((word & 0x000F) | value << 4) : uint16_t((word & 0xF000) | value);
  at[0] = uint8_t(entry);
  at[1] = uint8_t(entry >> 8);
}

class ClusterMap : public DiskCommand {
 protected:
  uint8_t map_buffer[FAT_BUFFER_SIZE] = {};
};

TEST_F(ClusterMap, AFreshDisketteShowsEntries0And1InUseOverTheLinesOfItsFormat) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  struct Case {
    const char* size;
    int lines;
    const char* last_label;
    size_t last_marks;
  } cases[] = {{"320", 7, " Cluster 300 ", 17},
               {"160", 7, " Cluster 300 ", 15},
               {"360", 8, " Cluster 350 ", 6},
               {"180", 8, " Cluster 350 ", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    insert(A, mtools_image(std::string("fresh-") + c.size + ".img", c.size));
    KeyScript script(pc, {key::ENTER});
    show_cluster_map(A, map_buffer);
    ASSERT_EQ(script.waits(), 1u);
    EXPECT_EQ(script.row(0, 8), inside(7, 72, " Cluster   0 **" + std::string(48, '.')));
    const int last_row = 8 + c.lines - 1;
    EXPECT_EQ(script.row(0, last_row),
              inside(7, 72, c.last_label + std::string(c.last_marks, '.')));
    const size_t entries = size_t(c.lines - 1) * 50 + c.last_marks;
    expect_rows(script, 0, map_window("**" + std::string(entries - 2, '.')));
  }
}

TEST_F(ClusterMap, EveryNonzeroEntryIsAStarBadClustersAndEndsOfChainsToo) {
  const size_t LAST_360K = 355;
  std::vector<uint8_t> image(368640);
  set_fat12(image, 0, 0xFFD);  // the media byte of a 360K diskette
  set_fat12(image, 1, 0xFFF);
  set_fat12(image, 2, 0xFFF);    // end of chain
  set_fat12(image, 77, 0xFF7);   // bad
  set_fat12(image, 160, 0x0A1);  // the next cluster of a file
  set_fat12(image, LAST_360K, 0xFFF);
  set_fat12(image, LAST_360K + 1, 0xFFF);  // past the highest cluster: not shown
  write_file(dir.file("used.img"), image);
  insert(A, dir.file("used.img"));
  KeyScript script(pc, {key::ENTER});
  show_cluster_map(A, map_buffer);

  std::string marks(LAST_360K + 1, '.');
  for (const size_t n : {0u, 1u, 2u, 77u, 160u, 355u}) marks[n] = '*';
  expect_rows(script, 0, map_window(marks));
  EXPECT_EQ(script.row(0, 15), inside(7, 72, " Cluster 350 .....*"));
}

TEST_F(ClusterMap, AFullDisketteIsAllStars) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  host_file("FULL.DAT", 354 * 1024);  // every cluster of a 360K diskette
  insert(A, mtools_image("full.img", "360", {"mcopy %i FULL.DAT ::"}));
  KeyScript script(pc, {key::ENTER});
  show_cluster_map(A, map_buffer);
  expect_rows(script, 0, map_window(std::string(356, '*')));
}

TEST_F(ClusterMap, UnsupportedMediaAndUnreadableFatsAreReportedInTheWindow) {
  ASSERT_TRUE(installed({"mformat", "mcopy"}));
  const std::string big = mtools_image("big.img", "1200");
  struct Case {
    const char* name;
    const std::string image;
    int failing_fat_read;  // 0: none; 1: the first (finding the type); 2: the second
    const char* message;
  } cases[] = {{"media byte F9h", big, 0, " Drive type 4 not supported!"},
               {"FAT unreadable", sample("360k"), 1, " Drive type -1 not supported!"},
               {"FAT unreadable the second time", sample("360k"), 2, " Error reading drive!"}};
  const auto record = pc.machine.diskettes.observer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    insert(A, c.image);
    // A fault lasting as long as the five attempts of one FAT read.
    const auto fail_next_fat_read = [this] {
      fault(A, 0, 0, pc::DiskOperation::Read, 0x10, DISK_ATTEMPTS, 2);
    };
    if (c.failing_fat_read == 1) fail_next_fat_read();
    pc.machine.diskettes.observer = [&](const pc::DiskCall& call) {
      record(call);
      const bool good_fat_read =
          call.function == pc::DISK_FUNCTION_READ && call.sector == 2 && call.status == 0;
      if (c.failing_fat_read == 2 && good_fat_read) fail_next_fat_read();
    };
    const size_t tones_before = pc.screen.tones().size();
    KeyScript script(pc, {key::ENTER});
    show_cluster_map(A, map_buffer);
    ASSERT_EQ(script.waits(), 1u);
    std::vector<std::string> screen = map_screen({"", LEGEND, "", "", "", c.message, "", PROMPT});
    // The FAT reads write their activity letter into row 12 whatever is
    // there; no map line comes to cover it.
    screen[PROGRESS_ROW] = overlay(screen[PROGRESS_ROW], PROGRESS_LETTER_COLUMN, "R");
    expect_rows(script, 0, screen);
    EXPECT_EQ(pc.screen.tones().size() - tones_before, 1u);
  }
  pc.machine.diskettes.observer = record;
}

}  // namespace
