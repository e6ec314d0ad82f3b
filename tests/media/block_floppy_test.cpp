// A path that is no 5¼-inch drive of the kernel's diskette driver is
// refused with the reason, before anything is asked of it. (The drives
// themselves are tested in an emulated PC: tests/realdrive.)
#include "media/block_floppy.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

TEST(BlockFloppy, APathThatIsNoDisketteDriveIsRefusedWithTheReason) {
  TempDir dir;
  write_file(dir.file("image.img"), std::vector<uint8_t>(368640, 0xF6));
  const struct {
    std::string path;
    std::string reason;
    media::RawCommands raw_commands;
  } cases[] = {
      {dir.file("none"), "No such file or directory", media::RawCommands::Unknown},
      {dir.path.string(), "Is a directory", media::RawCommands::Unknown},
      {dir.file("image.img"), "it is no drive of the kernel's diskette driver",
       media::RawCommands::Missing},
      {"/dev/null", "it is no drive of the kernel's diskette driver", media::RawCommands::Missing},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(media::BlockFloppy::open(c.path, false, error), nullptr) << c.path;
    EXPECT_EQ(error, c.path + " cannot be used as a diskette drive: " + c.reason);
    EXPECT_EQ(media::raw_commands(c.path), c.raw_commands) << c.path;
  }
  EXPECT_EQ(read_file(dir.file("image.img")), std::vector<uint8_t>(368640, 0xF6))
      << "the image was changed";
}

}  // namespace
