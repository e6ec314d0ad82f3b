/*
 * Sorts a command-line configuration name into one of three cases: refused, the program's own
 * name, or a host file. For a host file, it checks that the file exists, is regular and can be
 * read.
 */
#include "cli/config_argument.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

namespace fs = std::filesystem;

namespace {

bool is_dos_name(const std::string& argument) {
  return argument.find('\\') != std::string::npos || (argument.size() >= 2 && argument[1] == ':');
}

// path lies within folder when its relative form is not empty (which happens for a different root)
// and does not start with ".."; folder itself gives "." and counts as inside.
bool inside(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

ConfigArgument config_argument(const std::string& argument, const fs::path& c_root,
                               size_t longest) {
  const std::string name = "configuration file " + argument;
  if (argument.size() > longest)
    return {{}, name + ": the name may be at most " + std::to_string(longest) + " characters long"};
  std::error_code ec;
  // The folder as the host resolves it; the file itself as named, so that
  // a link stays a link when Retain saves through it.
  const fs::path absolute = fs::absolute(argument, ec);
  const fs::path path = fs::weakly_canonical(absolute.parent_path(), ec) / absolute.filename();
  // A relative name is judged inside the root by where it finally leads, with links followed. An
  // empty result, with neither a file nor a refusal, leaves the name to the program.
  if (is_dos_name(argument) ||
      (fs::path(argument).is_relative() &&
       inside(fs::weakly_canonical(path, ec), fs::weakly_canonical(c_root, ec))))
    return {};
  // fs::status follows a link, so a link to a readable regular file passes these checks.
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return {{}, name + ": no such file"};
  if (!fs::is_regular_file(status)) return {{}, name + ": not a regular file"};
  if (access(path.c_str(), R_OK) != 0) return {{}, name + ": " + std::strerror(errno)};
  return {path, {}};
}

}  // namespace cli
