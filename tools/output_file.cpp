/*
 * Reads whole input files and writes outputs through a replacement file, so a write either lands
 * complete or reports failure. Removal lets callers clear outputs after a failed run.
 */
#include "output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "media/replacement_file.h"

namespace tools {

namespace fs = std::filesystem;

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Reaching the end stops the iterators without setting badbit, so only a real read error refuses
  // the content.
  if (in.bad()) return std::nullopt;
  return content;
}

bool write_file(const std::string& path, std::string_view content) {
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::unique_ptr<media::ReplacementFile> file =
      media::ReplacementFile::create(path, media::ReplacementFile::mode_to_keep(path));
  const char* data = content.data();
  size_t left = content.size();
  // Short writes advance through the content and an interrupted call is retried. Zero or an error
  // leaves bytes over, which fails below.
  while (file && left > 0) {
    const ssize_t n = ::write(file->fd(), data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data += n;
    left -= size_t(n);
  }
  if (!file || left > 0 || !file->commit()) {
    std::fprintf(stderr, "%s: cannot write: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

void remove_file(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace tools
