/*
 * Builds the virtual PC that each fuzz target runs on, and feeds the input to it. The constructor
 * creates a machine with a monochrome adapter and the scratch folder as drive C:. It then installs
 * a key-wait handler that answers Enter a few times and Escape after that, and prepares the
 * program as start-up does. write_file puts bytes into the scratch folder. insert_image pads or
 * cuts the input to a diskette size, writes it there and inserts it read-only into drive A:.
 */
#include "fuzz_pc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "config/config_record.h"
#include "disk/disk_parameters.h"
#include "disk/formats.h"
#include "media/disk_image.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "screen/direct_video.h"
#include "screen/toolkit_state.h"
#include "support/temp_dir.h"

namespace {

// One scratch folder for the whole run. Each target writes the same files
// for every input, so nothing of an earlier input is left to be read.
const std::filesystem::path& scratch_folder() {
  static const TempDir folder;
  return folder.path;
}

pc::MachineOptions scratch_drive() {
  pc::MachineOptions options;
  options.monochrome = true;
  options.c_root = scratch_folder();
  return options;
}

constexpr uint16_t MONO_VIDEO_SEGMENT = 0xB000;

constexpr uint8_t DRIVE_A = 0;
constexpr char IMAGE_NAME[] = "a.img";
constexpr media::DiskGeometry FORMATS_BY_SIZE[] = {media::GEOMETRY_160K, media::GEOMETRY_180K,
                                                   media::GEOMETRY_320K, media::GEOMETRY_360K};

}  // namespace

// The machine is built from these options in the initializer, before the handler and start-up
// preparation below run.
FuzzPc::FuzzPc() : pc(scratch_drive()) {
  pc.screen.on_key_wait([this] {
    // Once KEY_ANSWERS waits have been answered, the run aborts, so an input that leaves the
    // program waiting forever counts as a crash.
    if (answered_ == KEY_ANSWERS) {
      std::fprintf(stderr, "The program still waits for a key after %u answers.\n", KEY_ANSWERS);
      std::abort();
    }
    // The post-increment gives Enter to the first ENTER_ANSWERS waits (eight) and Escape to every
    // later one.
    pc.screen.type(answered_++ < ENTER_ANSWERS ? key::ENTER : key::ESCAPE);
  });
  if (!allocate_track_image()) std::abort();
  // The monochrome segment matches options.monochrome set in scratch_drive.
  video_memory = pc_address(MONO_VIDEO_SEGMENT, 0);
  save_disk_parameters();
  tune_disk_parameters(1);
  set_default_config();
}

void FuzzPc::write_file(const std::string& name, const uint8_t* data, size_t size) const {
  std::ofstream(scratch_folder() / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void FuzzPc::insert_image(const uint8_t* data, size_t size) {
  // The search stops one short of the end, so an input that no smaller size holds lands on the
  // 360K entry. A 200-byte input takes 160K; one over 360K takes 360K and is cut by copy_n.
  const media::DiskGeometry* geometry =
      std::find_if(std::begin(FORMATS_BY_SIZE), std::end(FORMATS_BY_SIZE) - 1,
                   [size](const media::DiskGeometry& g) { return g.bytes() >= size; });
  std::vector<uint8_t> image(geometry->bytes(), 0);
  std::copy_n(data, std::min(size, image.size()), image.begin());
  write_file(IMAGE_NAME, image.data(), image.size());
  std::string error;
  if (!pc.machine.diskettes.insert(DRIVE_A, (scratch_folder() / IMAGE_NAME).string() + ":ro",
                                   error)) {
    std::fprintf(stderr, "The image was refused: %s\n", error.c_str());
    std::abort();
  }
}
