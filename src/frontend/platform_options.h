// The command line of the Linux program: the platform's own options, and
// what remains for the program itself.
//
//   vantrel [-a IMAGE] [-b IMAGE] [-c DIR] [--mono] [--dos-version X.Y]
//           [--free-kb N] [--fault SPEC] [--drive-speed MODE] [--help]
//           [--version] [CONFIG-FILE]
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pc/disk_fault.h"
#include "pc/machine.h"

namespace frontend {

struct PlatformOptions {
  pc::MachineOptions machine;
  std::optional<std::string> drive_image[2];   // -a, -b as given
  std::vector<pc::DiskFault> faults;           // --fault, in order
  std::vector<std::string> program_arguments;  // handed to the program
  bool show_help = false;
  bool show_version = false;
};

// Parses argv (without argv[0]). On a mistake returns nothing and puts the
// reason in `error`.
std::optional<PlatformOptions> parse_platform_options(const std::vector<std::string>& args,
                                                      std::string& error);

extern const char* const USAGE_LINE;
extern const char* const HELP_TEXT;

}  // namespace frontend
