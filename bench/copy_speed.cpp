// For each drive speed, one load and one verified copy of a 360K diskette
// image, in the time the person at the terminal would wait for them (the
// virtual clock's), beside the drive model's figures. Then, with instant
// drives, one load and ten verified copies next to ten `dd conv=fsync` of
// the same file, in host time: the work of reading, writing, verifying and
// syncing. Last, the same work on archives: a load of an ImageDisk image
// and ten copies to ImageDisk images, each read or written by libdsk in
// its worker process, next to the load and copies of raw images. The
// program runs on the headless frontend, whose virtual clock never sleeps.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/program_state.h"
#include "config/config_record.h"
#include "disk/copier.h"
#include "disk/disk_parameters.h"
#include "disk/disk_state.h"
#include "disk/formats.h"
#include "disk/loader.h"
#include "drive_model.h"
#include "frontend/headless.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/direct_video.h"
#include "screen/toolkit_state.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int COPIES = 10;
constexpr int ROUNDS = 5;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The machine with the source in A: and `destination` in B:, as start-up
// and the interactive run leave it before the first command.
class Bench {
 public:
  Bench(const fs::path& source, const std::string& destination)
      : machine_((reset_program_state(), pc::MachineOptions{}), screen_) {
    std::string error;
    ready_ = machine_.diskettes.insert(0, source.string() + ":ro", error) &&
             machine_.diskettes.insert(1, destination, error);
    if (!ready_) std::fprintf(stderr, "%s\n", error.c_str());
    allocate_track_image();
    video_memory = pc_address(0xB800, 0);
    save_disk_parameters();
    tune_disk_parameters(1);
    set_default_config();
  }
  bool ready() const { return ready_; }
  pc::Machine& machine() { return machine_; }

 private:
  frontend::HeadlessFrontend screen_;
  pc::Machine machine_;
  bool ready_ = false;
};

bool load() { return load_source_disk(0) == 0; }
bool copy() {
  format_before_write = int16_t(live_config.force_format);
  return copy_disk(1, source_format) == 0;
}
bool formatting_copy() {
  format_before_write = 1;
  return copy_disk(1, source_format) == 0;
}

// Seconds on the virtual clock that a load, a verified copy onto a
// formatted diskette and one that formats take with the drives at `speed`,
// each started as the model's figures assume.
struct Waited {
  double load, copy, formatting_copy;
};
std::optional<Waited> time_drive_speed(pc::DriveSpeed speed, const fs::path& source,
                                       const fs::path& folder) {
  const fs::path destination = folder / "formatted.img";
  fs::copy_file(source, destination, fs::copy_options::overwrite_existing);
  Bench bench(source, destination.string());
  pc::Machine& machine = bench.machine();
  const auto timed = [&](bool (*command)()) -> std::optional<double> {
    drive_model::start_even(machine, speed);
    const uint64_t start = machine.clock.now_us();
    if (!command()) return std::nullopt;
    return double(machine.clock.now_us() - start) / 1e6;
  };
  if (!bench.ready()) return std::nullopt;
  const auto loaded = timed(load);
  const auto copied = loaded ? timed(copy) : std::nullopt;
  const auto formatted = copied ? timed(formatting_copy) : std::nullopt;
  if (!formatted) return std::nullopt;
  return Waited{*loaded, *copied, *formatted};
}

// Host seconds for one load of `source` and COPIES copies to the
// autoloader `copies`, with instant drives.
double time_vantrel(const fs::path& source, const fs::path& copies) {
  Bench bench(source, copies.string());
  if (!bench.ready()) return -1;
  bench.machine().diskettes.set_timing(bench.machine().clock, pc::DriveSpeed::Instant);
  const auto start = Clock::now();
  if (!load()) return -1;
  for (int i = 0; i < COPIES; ++i)
    if (!copy()) return -1;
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

// One load and one copy at each drive speed, beside the model's figures.
bool print_drive_speeds(const fs::path& source, const fs::path& folder) {
  std::printf("drives    one load (model)     verified copy (model)  formatting (model)\n");
  for (const pc::DriveSpeed speed :
       {pc::DriveSpeed::Real, pc::DriveSpeed::Fast, pc::DriveSpeed::Instant}) {
    const std::optional<Waited> waited = time_drive_speed(speed, source, folder);
    if (!waited) return false;
    std::printf("%-8s %6.2f s (%6.2f s)  %6.2f s (%6.2f s)    %6.2f s (%6.2f s)\n",
                pc::drive_speed_name(speed), waited->load,
                double(drive_model::load_us(speed)) / 1e6, waited->copy,
                double(drive_model::copy_us(speed, false)) / 1e6, waited->formatting_copy,
                double(drive_model::copy_us(speed, true)) / 1e6);
  }
  fs::remove(folder / "formatted.img");
  std::printf("(the time a person waits; instant: only the program's own spin-up waits)\n\n");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path source = argc > 1 ? argv[1] : VANTREL_SAMPLE_360K;
  if (argc > 2 || !fs::is_regular_file(source)) {
    std::fprintf(stderr, "usage: bench_copy_speed [RAW-360K-IMAGE]\n");
    return 2;
  }
  const fs::path folder = fs::temp_directory_path() / ("vantrel-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  if (!print_drive_speeds(source, folder)) {
    fs::remove_all(folder);
    std::fprintf(stderr, "the benchmark could not run\n");
    return 1;
  }
  const double dd = time_dd(source, folder);
  const double vantrel = time_vantrel(source, folder / "copy-%02d.img");
  bool identical = true;
  for (int i = 1; i <= COPIES; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "copy-%02d.img", i);
    identical = identical && fs::exists(folder / name) &&
                fs::file_size(folder / name) == fs::file_size(source);
  }
  if (dd < 0 || vantrel < 0) {
    fs::remove_all(folder);
    std::fprintf(stderr, "the benchmark could not run\n");
    return 1;
  }
  std::printf("source: %s (%ju bytes)\n", source.c_str(), std::uintmax_t(fs::file_size(source)));
  std::printf("ten dd conv=fsync:                  %7.3f s\n", dd);
  std::printf(
      "vantrel, instant drives:\n  one load + ten copies:            %7.3f s  (%.2f × dd; target: "
      "at most 1.5)%s\n",
      vantrel, vantrel / dd, identical ? "" : "  COPIES INCOMPLETE");

  // The sample as an ImageDisk image (its first copy), then the same work
  // on raw images and on ImageDisk images, each the best of a few rounds,
  // taken in turn: a busy machine slows one as much as the other.
  const fs::path archive = folder / "archive-01.imd";
  if (time_vantrel(source, folder / "archive-%02d.imd") < 0) return 1;
  double raw = -1, archives = -1;
  for (int round = 0; round < ROUNDS; ++round) {
    const fs::path copies = folder / ("round-" + std::to_string(round));
    fs::create_directories(copies);
    const double r = time_vantrel(source, copies / "raw-%02d.img");
    const double a = time_vantrel(archive, copies / "imd-%02d.imd");
    fs::remove_all(copies);
    if (r < 0 || a < 0) {
      fs::remove_all(folder);
      std::fprintf(stderr, "the benchmark of archives could not run\n");
      return 1;
    }
    raw = raw < 0 ? r : std::min(raw, r);
    archives = archives < 0 ? a : std::min(archives, a);
  }
  fs::remove_all(folder);
  std::printf(
      "  best of %d rounds:\n"
      "    raw images:                     %7.3f s\n"
      "    ImageDisk images, through libdsk's worker:\n"
      "                                    %7.3f s  (%.2f × raw images; target: at most 2)\n",
      ROUNDS, raw, archives, archives / raw);
  return 0;
}
