// The command line of the Linux program: the platform's own options, and
// what remains for the program itself.
//
//   vantrel [-a IMAGE] [-b IMAGE] [-c DIR] [--mono] [--dos-version X.Y]
//           [--free-kb N] [--fault SPEC] [--drive-speed MODE] [--log FILE]
//           [--batch N] [--help] [--version] [CONFIG-FILE]
//   vantrel --verify MASTER COPY...
//
// A batch run needs -a and -b, and its drives are instant unless
// --drive-speed says otherwise. --verify takes the arguments after MASTER
// as the copies, and none of the options that put diskettes in drives.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pc/disk_fault.h"
#include "pc/machine.h"

namespace cli {

struct PlatformOptions {
  pc::MachineOptions machine;
  std::optional<std::string> drive_image[2];   // -a, -b as given
  std::vector<pc::DiskFault> faults;           // --fault, in order
  std::vector<std::string> program_arguments;  // handed to the program; with --verify, the copies
  std::optional<std::string> log_file;         // --log
  int batch_copies = 0;                        // --batch: the copies to make, or 0
  std::optional<std::string> verify_master;    // --verify
  bool show_help = false;
  bool show_version = false;
};

// Parses argv (without argv[0]). On a mistake returns nothing and puts the
// reason in `error`.
std::optional<PlatformOptions> parse_platform_options(const std::vector<std::string>& args,
                                                      std::string& error);

constexpr int MAX_BATCH_COPIES = 9999;

extern const char* const USAGE_LINE;
extern const char* const HELP_TEXT;

}  // namespace cli
