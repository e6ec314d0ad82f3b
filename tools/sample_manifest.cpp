/*
 * Reads a sample-disk manifest line by line into an ImageBuilder. The format line must come first
 * and creates the builder; label, dir and file lines then add entries in order. Every refused line
 * is collected with its number, and the image is built only when no line was refused.
 */
#include "sample_manifest.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "fat12_image.h"
#include "output_file.h"

namespace fat12 {

namespace {

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The attribute bits named by words[first...]; false on an unknown word.
bool attributes_of(const std::vector<std::string>& words, size_t first, uint8_t& attributes,
                   std::string& error) {
  attributes = 0;
  // Example: "file A.TXT a.txt hidden readonly" with first 3 gives 0x02 | 0x01 = 0x03; with no
  // words after first the result is 0.
  for (size_t i = first; i < words.size(); ++i) {
    if (words[i] == "hidden") {
      attributes |= ATTR_HIDDEN;
    } else if (words[i] == "system") {
      attributes |= ATTR_SYSTEM;
    } else if (words[i] == "readonly") {
      attributes |= ATTR_READ_ONLY;
    } else {
      error = "unknown attribute \"" + words[i] + "\" (hidden, system or readonly)";
      return false;
    }
  }
  return true;
}

// The text after the first word, without surrounding blanks.
std::string rest_of(const std::string& line) {
  // Example: "label  MY DISK  " gives "MY DISK", keeping inner blanks. A line with a single word
  // gives the empty text, because the later finds return npos.
  const size_t start = line.find_first_not_of(" \t");
  const size_t gap = line.find_first_of(" \t", start);
  const size_t rest = line.find_first_not_of(" \t", gap);
  if (rest == std::string::npos) return {};
  return line.substr(rest, line.find_last_not_of(" \t\r") + 1 - rest);
}

}  // namespace

std::optional<std::string> build_sample_image(const std::string& manifest_path,
                                              std::string_view manifest,
                                              std::vector<std::string>& errors) {
  // SOURCE paths in file lines are taken relative to the manifest's folder.
  const std::filesystem::path folder = std::filesystem::path(manifest_path).parent_path();
  std::optional<ImageBuilder> builder;
  std::istringstream in{std::string(manifest)};
  int line_number = 0;
  const size_t errors_before = errors.size();
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    const std::vector<std::string> words = words_of(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& directive = words[0];
    std::string error;
    uint8_t attributes = 0;
    if (directive == "format") {
      const Geometry* geometry = nullptr;
      // Only four-character sizes ending in K reach the table: "360K" gives atoi 360, while "1.2M"
      // or "360" leave geometry null.
      if (words.size() == 2 && words[1].size() == 4 && words[1][3] == 'K')
        geometry = geometry_for_size(std::atoi(words[1].c_str()));
      // A second format line is refused even when it is valid, and the first builder stays.
      if (builder) {
        error = "the format is already given";
      } else if (!geometry) {
        error = "format 160K, 180K, 320K or 360K";
      } else {
        builder.emplace(*geometry);
      }
    } else if (!builder) {
      error = "the first line must give the format";
    } else if (directive == "label") {
      error = builder->add_label(rest_of(line));
    } else if (directive == "dir" && words.size() >= 2) {
      if (attributes_of(words, 2, attributes, error))
        error = builder->add_directory(words[1], attributes);
    } else if (directive == "file" && words.size() >= 3) {
      // The source is read before the attributes are checked, so an unreadable file is reported
      // instead of a bad attribute.
      const std::optional<std::string> content = tools::read_file((folder / words[2]).string());
      if (!content) {
        error = "cannot read " + (folder / words[2]).string();
      } else if (attributes_of(words, 3, attributes, error)) {
        error = builder->add_file(words[1], *content, attributes);
      }
    } else {
      error = "expected format, label, dir PATH or file PATH SOURCE";
    }
    if (!error.empty())
      errors.push_back(manifest_path + ":" + std::to_string(line_number) + ": " + error);
  }
  // Only a manifest that produced no other message, such as an empty one, gets this.
  if (!builder && errors.size() == errors_before)
    errors.push_back(manifest_path + ":1: no format given");
  // Counting from errors_before keeps errors the caller already holds from blocking the image.
  // Past this point the builder exists.
  if (errors.size() != errors_before) return std::nullopt;
  std::string error;
  std::optional<std::string> image = builder->build(error);
  if (!image) errors.push_back(manifest_path + ": " + error);
  return image;
}

}  // namespace fat12
