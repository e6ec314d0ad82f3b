// Writing the tools' outputs so that a failed run never leaves a file that
// looks finished to the build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The whole file, or none when it cannot be read.
std::optional<std::string> read_file(const std::string& path);

// Puts `content` into `path` as the program replaces a file (see
// media/replacement_file.h): whole, synced, or not at all; false (with a
// message on standard error) when that fails.
bool write_file(const std::string& path, std::string_view content);

// Removes `path` if it exists.
void remove_file(const std::string& path);

}  // namespace tools
