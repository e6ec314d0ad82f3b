// vantrel: the diskette duplicator on its virtual PC, in a terminal.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "frontend/platform_options.h"
#include "frontend/terminal.h"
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

}  // namespace

int main(int argc, char** argv) {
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

  frontend::TerminalFrontend terminal;
  try {
    pc::Machine machine(options->machine, terminal);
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
