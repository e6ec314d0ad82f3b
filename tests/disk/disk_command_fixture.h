// What the tests of the diskette commands share: a machine prepared the
// way start-up prepares it, diskettes put into its drives (the sample
// diskettes, or images made with mtools), every int 13h call recorded with
// the progress rows on the screen at that moment, and the rows of the boxes
// these commands show.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_record.h"
#include "disk/disk_parameters.h"
#include "disk/diskette_access.h"
#include "disk/formats.h"
#include "help/help_test_support.h"
#include "pc/pc.h"
#include "screen/direct_video.h"
#include "screen/toolkit_state.h"
#include "support/disk_call_text.h"
#include "support/expected_screen.h"
#include "support/key_script.h"
#include "support/scratch_pc.h"
#include "support/temp_dir.h"
#include "tools/tool_run.h"

namespace disk_test {

constexpr uint8_t A = 0, B = 1;
constexpr size_t SECTOR = 512;

// Colours of the default settings on a colour display: windows on blue
// (yellow text, cyan frame), error boxes on red.
constexpr uint8_t WINDOW_TEXT = 0x1E, WINDOW_FRAME = 0x13;
constexpr uint8_t ERROR_TEXT = 0x4E, ERROR_FRAME = 0x43;

inline std::string sample(const std::string& size) {
  return std::string(VANTREL_DATA_DIR) + "/samples/sample-" + size + ".img";
}

// The drive check's question, rows 11 to 13.
inline std::vector<std::string> drive_check_box(char letter) {
  return {top_frame(16, 61, 25, "► Drive Validation Error ◄"),
          inside(16, 61, std::string(" Error reading drive ") + letter + ":  Try again (Y/N)? "),
          bottom_frame(16, 61)};
}

// Drive C: is a scratch folder, where help files are looked for.
class DiskCommand : public ::testing::Test, public ScratchPc {
 protected:
  DiskCommand() {
    allocate_track_image();
    save_disk_parameters();
    video_memory = pc_address(0xB800, 0);
    pc.machine.diskettes.observer = [this](const pc::DiskCall& call) { record(call); };
  }

  void fault(uint8_t drive, uint8_t cylinder, uint8_t head, pc::DiskOperation operation,
             uint8_t status = media::DISK_CRC_ERROR, int count = pc::DiskFault::ALWAYS,
             uint8_t sector = 0) {
    pc.machine.diskettes.add_fault({drive, cylinder, head, sector, operation, status, count});
  }
  void forget_calls() {
    calls.clear();
    rows_at_call.clear();
  }

  // A diskette formatted by mformat (`size` as its -f takes it: "160",
  // "360", "1200"...), then changed by `commands` as `mtools` runs them.
  std::string mtools_image(const std::string& name, const std::string& size,
                           const std::vector<std::string>& commands = {}) {
    const std::string image = dir.file(name);
    mtools(image, {"mformat -C -f " + size + " %i ::"});
    mtools(image, commands);
    return image;
  }
  // Runs each command on `image`, %i standing for "-i IMAGE", in the folder
  // where host_file makes the files they copy.
  void mtools(const std::string& image, const std::vector<std::string>& commands) const {
    for (std::string command : commands) {
      for (size_t at; (at = command.find("%i")) != std::string::npos;)
        command.replace(at, 2, "-i " + image);
      const ToolRun run = run_tool("cd " + dir.path.string() + " && " + command);
      EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
    }
  }
  void host_file(const std::string& name, size_t bytes, char fill = 'x') const {
    write_file(dir.file(name), std::vector<uint8_t>(bytes, uint8_t(fill)));
  }

  TempDir dir;
  // Each int 13h call as "R c3 h1 s1 n9 = 00" (a format: "F c3 h1 n9 = 00"; a
  // reset: "reset"), and screen rows 11 to 14 as they were at that call.
  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> rows_at_call;

 private:
  void record(const pc::DiskCall& call) {
    calls.push_back(disk_call_text(call));
    std::vector<std::string> rows;
    for (int r = 11; r <= 14; ++r) rows.push_back(pc.screen.row_text(r));
    rows_at_call.push_back(rows);
  }
};

}  // namespace disk_test
