/*
 * Builds raw FAT12 diskette images in four sizes from a tree of files and directories. add_label,
 * add_directory and add_file check names and paths and only record Nodes under root_. Nothing is
 * placed on the diskette until build, which makes a fresh Layout. The Layout writes the boot
 * sector, hands out clusters from 2 upward depth first as it stores each node, then writes the
 * root entries and both FAT copies. Dates, serial and filler are fixed, so the same tree always
 * gives the same bytes.
 */
#include "fat12_image.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace fat12 {

namespace {

// Each row gives enough to derive the whole layout; for example, 360K means 720 sectors of 512
// bytes, clusters of 2 sectors, 2-sector FATs and 112 root entries.
constexpr std::array<Geometry, 4> GEOMETRIES = {{
    // kB  media  sides spt spc fat root
    {160, 0xFE, 1, 8, 1, 1, 64},
    {180, 0xFC, 1, 9, 1, 2, 64},
    {320, 0xFF, 2, 8, 2, 1, 112},
    {360, 0xFD, 2, 9, 2, 2, 112},
}};

constexpr int DIR_ENTRY_SIZE = 32;
// Marks the last cluster of a chain; FAT entry 1 holds it as well.
constexpr uint16_t END_OF_CHAIN = 0xFFF;
// store zero-fills each cluster it hands out, so only clusters left unused keep this byte.
constexpr uint8_t FORMAT_FILLER = 0xF6;  // what FORMAT leaves in the data area
// Every entry is dated 1 June 1988, 10:00, so the images come out the same
// at every build.
constexpr uint16_t DOS_DATE = (1988 - 1980) << 9 | 6 << 5 | 1;
// Hours sit in bits 11 to 15; minutes and seconds are zero, giving 10:00:00.
constexpr uint16_t DOS_TIME = 10 << 11;
// Written at boot sector offset 39, after the 0x29 marker.
constexpr uint32_t VOLUME_SERIAL = 0x19880601;

// Runs at 0000:7C00 if someone boots the diskette: prints the message that
// follows it through the BIOS teletype, waits for a key and asks the BIOS to
// try the next boot device.
constexpr uint8_t BOOT_CODE[] = {
    0x31, 0xC0,        //       xor  ax, ax
    0x8E, 0xD8,        //       mov  ds, ax
    0xBE, 0x00, 0x00,  //       mov  si, 7C00h + message (patched)
    0xAC,              // next: lodsb
    0x84, 0xC0,        //       test al, al
    0x74, 0x09,        //       jz   done
    0xB4, 0x0E,        //       mov  ah, 0Eh
    0xBB, 0x07, 0x00,  //       mov  bx, 0007h
    0xCD, 0x10,        //       int  10h
    0xEB, 0xF2,        //       jmp  next
    0x30, 0xE4,        // done: xor  ah, ah
    0xCD, 0x16,        //       int  16h
    0xCD, 0x19,        //       int  19h
};
// The jump at byte 0 lands here: a short jump counts from its own end at byte 2, so its
// displacement is 0x3E − 2.
constexpr int BOOT_CODE_OFFSET = 0x3E;
// Index inside BOOT_CODE of the 16-bit immediate of `mov si`, the byte after the 0xBE opcode at
// index 4.
constexpr int BOOT_CODE_SI_OPERAND = 5;
// sizeof includes the terminating NUL, which the lodsb loop stops at.
constexpr char BOOT_MESSAGE[] =
    "\r\nThis is not a bootable diskette.\r\n"
    "Insert a system diskette and press any key to try again.\r\n";

// Little-endian, as FAT on-disk fields are stored.
void put16(std::string& image, size_t at, uint16_t value) {
  image[at] = char(value & 0xFF);
  image[at + 1] = char(value >> 8);
}

void put32(std::string& image, size_t at, uint32_t value) {
  put16(image, at, uint16_t(value & 0xFFFF));
  put16(image, at + 2, uint16_t(value >> 16));
}

// Lowercase letters are refused, which is why lowercase names are reported as not being "in
// capitals".
bool is_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// The 11-byte entry name of an 8.3 name; an empty text when it is not one.
std::string short_name(std::string_view name) {
  // Only the first dot splits, so in "A.B.C" the extension "B.C" is rejected because it contains a
  // dot.
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  // Rejects an empty base (".TXT"), more than 8 or 3 characters, and a trailing dot ("A.").
  if (base.empty() || base.size() > 8 || extension.size() > 3 ||
      (dot != std::string_view::npos && extension.empty()))
    return {};
  if (!std::all_of(base.begin(), base.end(), is_name_character) ||
      !std::all_of(extension.begin(), extension.end(), is_name_character))
    return {};
  // Pads to the fixed 8+3 form: "HELLO.BAS" becomes "HELLO   BAS".
  std::string entry(11, ' ');
  entry.replace(0, base.size(), base);
  entry.replace(8, extension.size(), extension);
  return entry;
}

// Splits on either slash: "A/B" gives {"A", "B"}. A trailing slash leaves an empty last part,
// which short_name then rejects.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    const size_t separator = path.find_first_of("/\\");
    parts.push_back(path.substr(0, separator));
    if (separator == std::string_view::npos) return parts;
    path.remove_prefix(separator + 1);
  }
}

}  // namespace

// Returns nullptr for any size outside the table.
const Geometry* geometry_for_size(int size_kb) {
  for (const Geometry& geometry : GEOMETRIES)
    if (geometry.size_kb == size_kb) return &geometry;
  return nullptr;
}

std::string ImageBuilder::add_label(std::string_view label) {
  if (!label_.empty()) return "the diskette already has a label";
  if (label.empty() || label.size() > 11 || label.front() == ' ' ||
      !std::all_of(label.begin(), label.end(),
                   [](char c) { return c == ' ' || is_name_character(c); }))
    return "a label is 1 to 11 capitals, digits, blanks or DOS name punctuation";
  // The label takes up a root entry, so it counts against root_entries like any other root child.
  if (root_.children.size() >= size_t(geometry_.root_entries)) return "the root directory is full";
  label_ = std::string(label);
  // Padded with blanks to 11 characters, the width of both the directory entry and the boot sector
  // field.
  label_.resize(11, ' ');
  // The label is kept as a root child, so its entry is written in insertion order with no
  // clusters, since its content is empty.
  root_.children.push_back({label_, ATTR_VOLUME_LABEL, {}, {}});
  return {};
}

std::string ImageBuilder::add_directory(std::string_view path, uint8_t attributes) {
  // The directory bit is added to whatever the caller passes; files get the archive bit the same
  // way.
  return add(path, {{}, uint8_t(attributes | ATTR_DIRECTORY), {}, {}});
}

std::string ImageBuilder::add_file(std::string_view path, std::string content, uint8_t attributes) {
  return add(path, {{}, uint8_t(attributes | ATTR_ARCHIVE), std::move(content), {}});
}

// Walks every part except the last through directories that already exist, then appends the node
// to the one it reached.
std::string ImageBuilder::add(std::string_view path, Node node) {
  const std::vector<std::string_view> parts = split_path(path);
  Node* directory = &root_;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string name = short_name(parts[i]);
    const auto found = std::find_if(
        directory->children.begin(), directory->children.end(),
        [&](const Node& n) { return n.short_name == name && (n.attributes & ATTR_DIRECTORY); });
    // A file that has the wanted name does not count, because only entries with the directory bit
    // match.
    if (name.empty() || found == directory->children.end())
      return "no directory " + std::string(parts[i]) + " to hold it";
    directory = &*found;
  }
  node.short_name = short_name(parts.back());
  if (node.short_name.empty())
    return std::string("\"").append(parts.back()).append("\" is not a DOS 8.3 name in capitals");
  // The volume label is skipped, so a file may share the label's text.
  for (const Node& sibling : directory->children)
    if (sibling.short_name == node.short_name && !(sibling.attributes & ATTR_VOLUME_LABEL))
      return "the directory already holds " + std::string(parts.back());
  // Only the root has a fixed entry count; subdirectories grow by clusters.
  if (directory == &root_ && root_.children.size() >= size_t(geometry_.root_entries))
    return "the root directory is full";
  // Insertion order becomes the directory order on the diskette.
  directory->children.push_back(std::move(node));
  return {};
}

// Places the tree on the diskette: clusters handed out in order, depth first.
class ImageBuilder::Layout {
 public:
  // The initializers depend on each other and run in member declaration order. For 360K:
  // fat_start_ 512, root_start_ 2560, data_start_ 6144, cluster_bytes_ 1024, highest_cluster_
  // (368640 − 6144) / 1024 + 1 = 355.
  explicit Layout(const Geometry& g)
      : g_(g),
        image_(size_t(g.size_kb) * 1024, '\0'),
        fat_start_(SECTOR_SIZE),
        root_start_(fat_start_ + size_t(2 * g.fat_sectors * SECTOR_SIZE)),
        data_start_(root_start_ + size_t(g.root_entries * DIR_ENTRY_SIZE)),
        cluster_bytes_(size_t(g.sectors_per_cluster * SECTOR_SIZE)),
        highest_cluster_(int((image_.size() - data_start_) / cluster_bytes_) + 1),
        fat_(size_t(highest_cluster_ + 1), 0) {
    // Only the data area gets the filler; the boot sector, FATs and root directory stay zero.
    std::fill(image_.begin() + long(data_start_), image_.end(), char(FORMAT_FILLER));
    fat_[0] = uint16_t(0xF00 | g.media);
    fat_[1] = END_OF_CHAIN;
  }

  // Clusters must all be handed out, by placing the children, before the FATs can be written, so
  // write_fats runs last.
  bool place_root(const Node& root, const std::string& label, std::string& error) {
    write_boot_sector(label);
    std::string entries;
    if (!place_children(root, 0, entries, error)) return false;
    // The root area past the written entries stays zero, which marks those entries as free.
    image_.replace(root_start_, entries.size(), entries);
    write_fats();
    return true;
  }

  // Moves the image out, so each Layout yields its image once.
  std::string take_image() { return std::move(image_); }

 private:
  void write_boot_sector(const std::string& label) {
    const uint8_t jump[] = {0xEB, BOOT_CODE_OFFSET - 2, 0x90};
    image_.replace(0, 3, reinterpret_cast<const char*>(jump), 3);
    image_.replace(3, 8, "VANTREL ");
    put16(image_, 11, SECTOR_SIZE);
    image_[13] = char(g_.sectors_per_cluster);
    put16(image_, 14, 1);  // reserved sectors: the boot sector
    image_[16] = 2;        // FATs
    put16(image_, 17, uint16_t(g_.root_entries));
    // Total sectors at 512 bytes each: 360K gives 720.
    put16(image_, 19, uint16_t(g_.size_kb * 2));
    image_[21] = char(g_.media);
    put16(image_, 22, uint16_t(g_.fat_sectors));
    put16(image_, 24, uint16_t(g_.sectors_per_track));
    put16(image_, 26, uint16_t(g_.sides));
    image_[38] = 0x29;  // the extended fields below are present
    put32(image_, 39, VOLUME_SERIAL);
    // "NO NAME" is used when no label was added.
    image_.replace(43, 11, label.empty() ? "NO NAME    " : label);
    image_.replace(54, 8, "FAT12   ");
    image_.replace(BOOT_CODE_OFFSET, sizeof BOOT_CODE, reinterpret_cast<const char*>(BOOT_CODE),
                   sizeof BOOT_CODE);
    const size_t message = BOOT_CODE_OFFSET + sizeof BOOT_CODE;
    // DS is zero, so SI needs the message's absolute address, 7C00h plus its offset in the sector.
    put16(image_, BOOT_CODE_OFFSET + BOOT_CODE_SI_OPERAND, uint16_t(0x7C00 + message));
    image_.replace(message, sizeof BOOT_MESSAGE, BOOT_MESSAGE, sizeof BOOT_MESSAGE);
    image_[510] = char(0x55);
    image_[511] = char(0xAA);
  }

  // Gives `bytes` a chain of clusters (none for 0 bytes) and copies them in.
  bool store(std::string_view bytes, uint16_t& first_cluster, std::string& error) {
    // Empty content gets no cluster and keeps 0 as its first cluster.
    first_cluster = 0;
    uint16_t previous = 0;
    // Takes ceil(size / cluster_bytes_) clusters: 1500 bytes at 1024 per cluster take two.
    for (size_t done = 0; done < bytes.size(); done += cluster_bytes_) {
      if (next_cluster_ > highest_cluster_) {
        error = "the contents do not fit on the diskette";
        return false;
      }
      const uint16_t cluster = uint16_t(next_cluster_++);
      (previous ? fat_[previous] : first_cluster) = cluster;
      fat_[cluster] = END_OF_CHAIN;
      const std::string_view part = bytes.substr(done, cluster_bytes_);
      const size_t at = data_start_ + size_t(cluster - 2) * cluster_bytes_;
      // Zeroing first makes the tail of a partly filled last cluster zero instead of filler.
      std::fill_n(image_.begin() + long(at), cluster_bytes_, '\0');
      image_.replace(at, part.size(), part);
      previous = cluster;
    }
    return true;
  }

  // Puts the name at 0, attributes at 11, time at 22, date at 24, first cluster at 26 and size at
  // 28; every other byte stays zero.
  static std::string entry(std::string_view name, uint8_t attributes, uint16_t cluster,
                           uint32_t size) {
    std::string e(DIR_ENTRY_SIZE, '\0');
    std::string padded(name);
    padded.resize(11, ' ');
    e.replace(0, 11, padded);
    e[11] = char(attributes);
    put16(e, 22, DOS_TIME);
    put16(e, 24, DOS_DATE);
    put16(e, 26, cluster);
    put32(e, 28, size);
    return e;
  }

  // Stores the children of `directory` and appends their entries.
  bool place_children(const Node& directory, uint16_t directory_cluster, std::string& entries,
                      std::string& error) {
    for (const Node& child : directory.children) {
      uint16_t first = 0;
      if (child.attributes & ATTR_DIRECTORY) {
        // Reserve the directory's clusters before what it holds, then fill them.
        std::string own =
            entry(".", ATTR_DIRECTORY, 0, 0) + entry("..", ATTR_DIRECTORY, directory_cluster, 0);
        // A directory needs 32 bytes for each child plus "." and "..". Reserving that space first
        // gives the directory lower clusters than its contents; three children, for example, need
        // 160 bytes, which is one cluster.
        const std::string placeholder((child.children.size() + 2) * DIR_ENTRY_SIZE, '\0');
        if (!store(placeholder, first, error)) return false;
        put16(own, 26, first);
        // The recursion appends the children's entries after "." and "..", and it takes clusters
        // for them only after this directory's own.
        if (!place_children(child, first, own, error)) return false;
        // Copies the finished entries over the placeholder by following the chain that was
        // reserved.
        rewrite_chain(first, own);
        // Directory entries record size 0; a top-level directory's ".." holds cluster 0, which
        // stands for the root.
        entries += entry(child.short_name, child.attributes, first, 0);
      } else {
        if (!store(child.content, first, error)) return false;
        entries += entry(child.short_name, child.attributes, first, uint32_t(child.content.size()));
      }
    }
    return true;
  }

  void rewrite_chain(uint16_t cluster, std::string_view bytes) {
    // Follows fat_ from cluster to cluster, in step with the cluster-sized slices of `bytes`.
    for (size_t done = 0; done < bytes.size(); done += cluster_bytes_, cluster = fat_[cluster]) {
      const std::string_view part = bytes.substr(done, cluster_bytes_);
      image_.replace(data_start_ + size_t(cluster - 2) * cluster_bytes_, part.size(), part);
    }
  }

  void write_fats() {
    std::string fat(size_t(g_.fat_sectors) * SECTOR_SIZE, '\0');
    for (size_t n = 0; n < fat_.size(); ++n) {
      // Twelve-bit entries share bytes in pairs: entry n starts at byte n*3/2. An even entry fills
      // that byte and the low nibble of the next; an odd entry fills the high nibble and the byte
      // after it.
      const size_t at = n * 3 / 2;
      const uint16_t value = fat_[n];
      if (n % 2 == 0) {
        fat[at] = char(value & 0xFF);
        fat[at + 1] = char((fat[at + 1] & 0xF0) | (value >> 8));
      } else {
        fat[at] = char((fat[at] & 0x0F) | ((value & 0x0F) << 4));
        fat[at + 1] = char(value >> 4);
      }
    }
    image_.replace(fat_start_, fat.size(), fat);
    // The second copy follows the first directly, matching the FAT count of 2 in the boot sector.
    image_.replace(fat_start_ + fat.size(), fat.size(), fat);
  }

  const Geometry& g_;
  std::string image_;
  const size_t fat_start_, root_start_, data_start_, cluster_bytes_;
  const int highest_cluster_;
  std::vector<uint16_t> fat_;
  int next_cluster_ = 2;
};

// Each call lays out a fresh Layout, so build leaves the builder unchanged. It returns nullopt,
// with `error` set, when the contents do not fit.
std::optional<std::string> ImageBuilder::build(std::string& error) const {
  Layout layout(geometry_);
  if (!layout.place_root(root_, label_, error)) return std::nullopt;
  return layout.take_image();
}

}  // namespace fat12
