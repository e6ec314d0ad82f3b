// A small writer of standard FAT12 diskette images for the four 5¼-inch
// DOS formats: a boot sector with its BPB, two FATs, the root directory and
// the data area, as DOS's FORMAT and COPY would leave them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fat12 {

constexpr int SECTOR_SIZE = 512;
constexpr int TRACKS = 40;

struct Geometry {
  int size_kb;
  uint8_t media;  // media descriptor byte, also the first byte of each FAT
  int sides;
  int sectors_per_track;
  int sectors_per_cluster;
  int fat_sectors;   // sectors of each of the two FATs
  int root_entries;  // 32-byte entries of the root directory
};

// 160, 180, 320 or 360; none for other sizes.
const Geometry* geometry_for_size(int size_kb);

constexpr uint8_t ATTR_READ_ONLY = 0x01;
constexpr uint8_t ATTR_HIDDEN = 0x02;
constexpr uint8_t ATTR_SYSTEM = 0x04;
constexpr uint8_t ATTR_VOLUME_LABEL = 0x08;
constexpr uint8_t ATTR_DIRECTORY = 0x10;
constexpr uint8_t ATTR_ARCHIVE = 0x20;

// Collects a volume label, directories and files, in the order their entries
// take in their directories, and lays them out in one go. Paths name DOS
// 8.3 names in capitals, separated by '/' or '\'; a parent must be added
// before what it holds. Each add returns an empty text, or why it refused.
class ImageBuilder {
 public:
  explicit ImageBuilder(const Geometry& geometry) : geometry_(geometry) {}

  std::string add_label(std::string_view label);
  std::string add_directory(std::string_view path, uint8_t attributes);
  std::string add_file(std::string_view path, std::string content, uint8_t attributes);

  // The raw image (size_kb × 1024 bytes); none, with `error` set, when the
  // contents do not fit on the diskette.
  std::optional<std::string> build(std::string& error) const;

 private:
  struct Node {
    std::string short_name;  // the 11 bytes of the entry's name and extension
    uint8_t attributes = 0;
    std::string content;
    std::vector<Node> children;
  };
  class Layout;

  std::string add(std::string_view path, Node node);

  const Geometry& geometry_;
  std::string label_;
  Node root_;
};

}  // namespace fat12
