/*
 * Maps DOS file names to host paths and opens the files they name. host_path first checks names
 * registered with name_host_file, then accepts only drive C: or no drive, splits the rest on both
 * slash kinds and walks down from the root, matching each component without regard to case. open
 * sends "w" modes through write_target and open_replacement, and "r" modes through
 * open_regular_file. open_appended retries a failed read by bare name in the append directory.
 */
#include "pc/dos_files.h"

#include <cctype>
#include <string>
#include <system_error>
#include <vector>

#include "pc/host_files.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The existing entry of `dir` whose name matches `name` without regard to
// case; `name` itself when none does.
fs::path match_component(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  // The name as written is tried first, so the folder is listed only when the case differs. Errors
  // land in ec rather than throwing.
  if (fs::exists(dir / std::string(name), ec)) return dir / std::string(name);
  // A folder that is missing or cannot be listed ends the loop, and the name as written is kept. A
  // new file therefore takes the name exactly as the program gave it.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (same_ignoring_case(it->path().filename().string(), name)) return it->path();
  return dir / std::string(name);
}

// Empty components are dropped, so "\A\\B\" gives {"A", "B"} and a leading slash changes nothing.
std::vector<std::string> split_components(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

DosFiles::DosFiles(fs::path c_root, fs::path append_dir)
    : root_(std::move(c_root)), append_dir_(std::move(append_dir)) {}

void DosFiles::name_host_file(std::string dos_name, fs::path host_file) {
  named_.emplace_back(std::move(dos_name), std::move(host_file));
}

std::optional<fs::path> DosFiles::host_path(std::string_view dos_name) const {
  for (const auto& [name, host_file] : named_)
    if (same_ignoring_case(name, dos_name)) return host_file;
  if (dos_name.size() >= 2 && dos_name[1] == ':') {
    if (std::toupper(static_cast<unsigned char>(dos_name[0])) != 'C') return std::nullopt;
    dos_name.remove_prefix(2);
  }
  std::vector<fs::path> trail{root_};
  for (const std::string& part : split_components(dos_name)) {
    if (part == ".") continue;
    if (part == "..") {
      // trail[0] is the root, so a ".." there is ignored: "..\X" means root/X.
      if (trail.size() > 1) trail.pop_back();
      continue;
    }
    trail.push_back(match_component(trail.back(), part));
  }
  // "C:", "\" and ".." all end here, as does the empty name.
  if (trail.size() == 1) return std::nullopt;  // the root itself is no file
  return trail.back();
}

std::FILE* DosFiles::open(std::string_view dos_name, const char* mode) {
  const auto path = host_path(dos_name);
  if (mode[0] == 'w') {
    // Cleared first, so write_refusal reports only this open.
    write_refusal_.clear();
    if (!path) return nullptr;
    const auto target = write_target(*path, write_refusal_);
    return target ? open_replacement(*target) : nullptr;
  }
  // Any mode that begins with neither 'r' nor 'w' fails.
  if (mode[0] != 'r' || !path) return nullptr;
  return open_regular_file(*path, mode);
}

std::FILE* DosFiles::open_appended(std::string_view dos_name, const char* mode) {
  if (std::FILE* f = open(dos_name, mode)) return f;
  if (mode[0] != 'r') return nullptr;
  const auto path = host_path(dos_name);
  // Only names that could be host files (drive C: or none) are appended.
  if (append_dir_.empty() || (!path && dos_name.size() >= 2 && dos_name[1] == ':')) return nullptr;
  const auto parts =
      split_components(dos_name.size() >= 2 && dos_name[1] == ':' ? dos_name.substr(2) : dos_name);
  if (parts.empty()) return nullptr;
  // Only the last component is used: "C:\DOCS\HELP.TXT" looks for HELP.TXT in the append
  // directory, matched without regard to case.
  return open_regular_file(match_component(append_dir_, parts.back()), mode);
}

}  // namespace pc
