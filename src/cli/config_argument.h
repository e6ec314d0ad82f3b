// The configuration file named on the command line, as the host sees it.
//
// A DOS name (one with a drive or a backslash), or a host path relative to
// the current folder that stays inside the C: root, is the program's own
// business: it looks for it on drive C:. Any other host path (absolute, or
// leading out of the root) names that host file itself, which the program
// then reads at start and Retain writes; it must be a regular file that can
// be read, or the program would start on its defaults without a word. A
// link there stays the link named: Retain saves through it as through any
// link (pc/host_files.h). An argument longer than `longest` characters,
// which the program could not hold, is refused.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace cli {

struct ConfigArgument {
  std::optional<std::filesystem::path> host_file;  // the file a host path names
  std::string refusal;  // why the argument cannot be used; empty when it can
};

ConfigArgument config_argument(const std::string& argument, const std::filesystem::path& c_root,
                               size_t longest);

}  // namespace cli
