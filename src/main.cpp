// vantrel: the diskette duplicator on its virtual PC, in a terminal.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "frontend/config_argument.h"
#include "frontend/platform_options.h"
#include "frontend/terminal.h"
#include "install/config_file.h"
#include "pc/machine.h"

namespace {

// Where the help and manual files were installed: beside the binary in a
// build tree, under share/ in an installation.
std::filesystem::path installed_data_directory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (const auto& candidate : {exe.parent_path() / "share" / "vantrel",
                                exe.parent_path().parent_path() / "share" / "vantrel"})
    if (std::filesystem::is_directory(candidate, ec)) return candidate;
  return {};
}

// Puts the images named with -a and -b into the drives and arms the faults.
// false, after saying why on standard error, when an image is refused.
bool load_drives(pc::DisketteSystem& diskettes, const frontend::PlatformOptions& options) {
  for (uint8_t drive = 0; drive < pc::DisketteSystem::DRIVES; ++drive) {
    if (!options.drive_image[drive]) continue;
    std::string error;
    if (!diskettes.insert(drive, *options.drive_image[drive], error)) {
      std::fprintf(stderr, "vantrel: drive %c: %s\n", 'A' + drive, error.c_str());
      return false;
    }
  }
  for (const pc::DiskFault& fault : options.faults) diskettes.add_fault(fault);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A file that may grow no further (ulimit -f) fails the write that
  // passes the limit (EFBIG), as a full disk does; it does not end Vantrel.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string error;
  auto options = frontend::parse_platform_options({argv + 1, argv + argc}, error);
  if (!options) {
    std::fprintf(stderr, "vantrel: %s\n%s", error.c_str(), frontend::USAGE_LINE);
    return 2;
  }
  if (options->show_help) {
    std::printf("%s\n%s", frontend::USAGE_LINE, frontend::HELP_TEXT);
    return 0;
  }
  if (options->show_version) {
    std::printf("vantrel %s\n", VANTREL_VERSION);
    return 0;
  }
  options->machine.append_dir = installed_data_directory();
  frontend::ConfigArgument config;
  if (options->program_arguments.size() == 1)
    config = frontend::config_argument(options->program_arguments[0], options->machine.c_root,
                                       CONFIG_FILE_NAME_SIZE - 1);
  if (!config.refusal.empty()) {
    std::fprintf(stderr, "vantrel: %s\n", config.refusal.c_str());
    return 2;
  }

  frontend::TerminalFrontend terminal;
  try {
    pc::Machine machine(options->machine, terminal);
    if (!load_drives(machine.diskettes, *options)) return 2;  // the screen has not started
    if (config.host_file)
      machine.files.name_host_file(options->program_arguments[0], *config.host_file);
    const int status = program_entry(options->program_arguments);
    terminal.shutdown();
    return status;
  } catch (const pc::MachineStopped& stop) {
    terminal.shutdown();
    return 128 + stop.signal_number;
  } catch (const std::exception& e) {
    terminal.shutdown();
    std::fprintf(stderr, "vantrel: %s\n", e.what());
    return 1;
  }
}
