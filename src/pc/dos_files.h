// DOS file names on the host.
//
// Drive C: and names without a drive live in one host directory (the root
// given with -c). "\" and "/" separate folders, each component is matched
// against what exists without regard to case, and a new file takes the name
// as written. ".." never climbs above the root, as on DOS. Names on A: and B:
// are diskettes, not host files, and cannot be opened. Like DOS's APPEND, a
// file opened for reading with open_appended() that is not found is also
// looked for, by its bare name, in the append directory (where the help and
// manual files are installed). A name given a host file of its own (a
// configuration file named on the command line outside drive C:) means that
// file. Only regular files are opened: a folder, FIFO or device is missing.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

class DosFiles {
 public:
  DosFiles(std::filesystem::path c_root, std::filesystem::path append_dir);

  // The host path a DOS name refers to, or nothing when it names no host file.
  std::optional<std::filesystem::path> host_path(std::string_view dos_name) const;
  // Open like fopen, "r…" modes for reading and "w…" modes for writing;
  // other modes fail. Writing replaces the file whole when the stream is
  // closed, or fails and leaves it as it was; a name that is a link of the
  // user's own replaces the file the link leads to (see open_replacement
  // and write_target in pc/host_files.h).
  std::FILE* open(std::string_view dos_name, const char* mode);
  // As open(), and reading falls back on the append directory.
  std::FILE* open_appended(std::string_view dos_name, const char* mode);
  // Why the last open for writing failed when the host refused the file
  // for a reason of its own (a link of someone else's): a line for the
  // screen. Empty when it did not fail so.
  const std::string& write_refusal() const { return write_refusal_; }

  // From now on `dos_name`, in any case, refers to `host_file`.
  void name_host_file(std::string dos_name, std::filesystem::path host_file);

 private:
  std::filesystem::path root_;
  std::filesystem::path append_dir_;
  std::vector<std::pair<std::string, std::filesystem::path>> named_;
  std::string write_refusal_;
};

}  // namespace pc
