// One load and ten verified copies of a 360K diskette image, next to ten
// `dd conv=fsync` of the same file. The program runs on the headless
// frontend, whose virtual clock skips the drive's spin-up waits: what is
// measured is the work of reading, writing, verifying and syncing.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/program_state.h"
#include "config/config_record.h"
#include "disk/copier.h"
#include "disk/disk_parameters.h"
#include "disk/formats.h"
#include "disk/loader.h"
#include "frontend/headless.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/video.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int COPIES = 10;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double time_vantrel(const fs::path& source, const fs::path& folder) {
  reset_program_state();
  frontend::HeadlessFrontend screen;
  pc::Machine machine({}, screen);
  std::string error;
  if (!machine.diskettes.insert(0, source.string() + ":ro", error) ||
      !machine.diskettes.insert(1, (folder / "copy-%02d.img").string(), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return -1;
  }
  // What start-up and the interactive run set up before the first command.
  allocate_track_image();
  video_memory = pc_address(0xB800, 0);
  save_disk_parameters();
  tune_disk_parameters(1);
  set_default_config();

  const auto start = Clock::now();
  if (load_source_disk(0) != 0) return -1;
  for (int i = 0; i < COPIES; ++i) {
    format_before_write = int16_t(live_config.force_format);
    if (copy_disk(1, source_format) != 0) return -1;
  }
  return seconds_since(start);
}

double time_dd(const fs::path& source, const fs::path& folder) {
  const auto start = Clock::now();
  for (int i = 1; i <= COPIES; ++i) {
    const std::string in = "if=" + source.string();
    const std::string out = "of=" + (folder / ("dd-" + std::to_string(i) + ".img")).string();
    const pid_t child = fork();
    if (child == 0) {
      execlp("dd", "dd", in.c_str(), out.c_str(), "conv=fsync", "status=none", nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  }
  return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path source = argc > 1 ? argv[1] : VANTREL_SAMPLE_360K;
  const fs::path folder = fs::temp_directory_path() / ("vantrel-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const double dd = time_dd(source, folder);
  const double vantrel = time_vantrel(source, folder);
  bool identical = true;
  for (int i = 1; i <= COPIES; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "copy-%02d.img", i);
    identical = identical && fs::exists(folder / name) &&
                fs::file_size(folder / name) == fs::file_size(source);
  }
  fs::remove_all(folder);
  if (dd < 0 || vantrel < 0) {
    std::fprintf(stderr, "the benchmark could not run\n");
    return 1;
  }
  std::printf("source: %s (%ju bytes)\n", source.c_str(), std::uintmax_t(fs::file_size(source)));
  std::printf("ten dd conv=fsync:                  %7.3f s\n", dd);
  std::printf("vantrel: one load + ten copies:     %7.3f s  (%.2f × dd; target: at most 1.5)%s\n",
              vantrel, vantrel / dd, identical ? "" : "  COPIES INCOMPLETE");
  return 0;
}
